#include "ui/win32/font_faces.h"

#include <algorithm>
#include <string_view>

namespace kargomer::ui::win32 {
namespace {

bool Scalable(DWORD fontType) { return (fontType & RASTER_FONTTYPE) == 0; }

// A family's narrow members are faces of their own, named so: "Arial
// Narrow", "Liberation Sans Narrow", "DejaVu Sans Condensed".
bool Condensed(std::wstring_view face) {
  return face.find(L"Narrow") != std::wstring_view::npos ||
         face.find(L"Condensed") != std::wstring_view::npos;
}

// The two callbacks have the signature EnumFontFamiliesExW calls them by.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int CALLBACK AddToFace(const LOGFONTW* /*font*/, const TEXTMETRICW* metrics, DWORD fontType, LPARAM found) {
  auto& face = *reinterpret_cast<CyrillicFace*>(found);
  if (Scalable(fontType)) {
    face.scalable = true;
  } else {
    // The em height is the cell height without its internal leading: 16 less 3 gives a strike of
    // 13.
    face.strikeEmPixels.push_back(static_cast<int>(metrics->tmHeight - metrics->tmInternalLeading));
  }
  return TRUE;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int CALLBACK AddSansFace(const LOGFONTW* font, const TEXTMETRICW* /*metrics*/, DWORD fontType, LPARAM found) {
  auto& faces = *reinterpret_cast<std::vector<std::wstring>*>(found);
  const bool sans = (font->lfPitchAndFamily & 0xF0) == FF_SWISS;
  const bool variable = (font->lfPitchAndFamily & 0x03) == VARIABLE_PITCH;
  // A name that starts with "@" is a face turned for vertical writing.
  const bool vertical = font->lfFaceName[0] == L'@';
  if (Scalable(fontType) && sans && variable && !vertical && !Condensed(font->lfFaceName)) {
    faces.emplace_back(font->lfFaceName);
  }
  return TRUE;
}

LOGFONTW CyrillicQuery(const std::wstring& face) {
  LOGFONTW query{};
  query.lfCharSet = RUSSIAN_CHARSET;
  // Copies at most 31 characters, so the zeroed query keeps its terminator.
  face.copy(query.lfFaceName, LF_FACESIZE - 1);
  return query;
}

}  // namespace

CyrillicFace FindCyrillicFace(HDC dc, const std::wstring& face) {
  CyrillicFace found;
  LOGFONTW query = CyrillicQuery(face);
  EnumFontFamiliesExW(dc, &query, &AddToFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

std::vector<std::wstring> CyrillicScalableSansFaces(HDC dc) {
  std::vector<std::wstring> faces;
  LOGFONTW query = CyrillicQuery({});
  EnumFontFamiliesExW(dc, &query, &AddSansFace, reinterpret_cast<LPARAM>(&faces), 0);
  std::sort(faces.begin(), faces.end());
  faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
  return faces;
}

}  // namespace kargomer::ui::win32
