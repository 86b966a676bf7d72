#include "ui/win32/control_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "ui/layout.h"
#include "ui/win32/font_faces.h"
#include "ui/win32/utf16.h"

namespace kargomer::ui::win32 {
namespace {

// How far a size may be from the designed one, in pixels of em height.
constexpr double kEmTolerance = 1.5;

// Where the designed face is missing, or has no strike of the size, these
// stand in, in this order: its own scalable cut on every Windows since
// 2000; Arial, which the font mapper takes for a sans-serif face it lacks;
// Liberation Sans, Arial's metric twin, which Wine takes for it; Tahoma,
// Windows' dialog face. Failing them all, any other sans-serif face.
constexpr std::array kStandInFaces = {L"Microsoft Sans Serif", L"Arial", L"Liberation Sans", L"Tahoma"};

double DesignedEmPixels(int dpi) { return kDesignedPointSize * dpi / kPointsPerInch; }

// A face at a size, asked for by its em height, and the em height Windows
// gives it: a scalable face's rounds its own way.
struct Sized {
  ControlFontChoice choice;
  int emPixels;
};

int EmPixels(HDC dc, const ControlFontChoice& choice) {
  const HFONT font = MakeControlFont(choice, false);
  const HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  DeleteObject(font);
  return static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading);
}

// A face in the sizes asked for, those near enough the designed size.
void AddSizes(HDC dc, const std::wstring& face, const std::vector<int>& ems, int dpi,
              std::vector<Sized>& sizes) {
  for (const int em : ems) {
    const ControlFontChoice choice{face, em};
    const int given = EmPixels(dc, choice);
    if (std::abs(given - DesignedEmPixels(dpi)) <= kEmTolerance) sizes.push_back({choice, given});
  }
}

std::vector<int> ScalableSizes(int dpi) {
  const double designed = DesignedEmPixels(dpi);
  std::vector<int> ems;
  // One more on either side: what is asked for and what is given differ.
  for (auto em = static_cast<int>(std::floor(designed - kEmTolerance));
       em <= static_cast<int>(std::ceil(designed + kEmTolerance)); ++em) {
    ems.push_back(em);
  }
  return ems;
}

// The nearest to the designed size first; of two as near, the larger, then
// the face that came first.
void NearestFirst(std::vector<Sized>& sizes, int dpi) {
  const double designed = DesignedEmPixels(dpi);
  std::stable_sort(sizes.begin(), sizes.end(), [&](const Sized& a, const Sized& b) {
    const double da = std::abs(a.emPixels - designed);
    const double db = std::abs(b.emPixels - designed);
    return da != db ? da < db : a.emPixels > b.emPixels;
  });
}

// The designed face in the sizes it has near enough.
std::vector<Sized> DesignedSizes(HDC dc, int dpi) {
  const std::wstring designed = ToUtf16(kDesignedFamily);
  const CyrillicFace found = FindCyrillicFace(dc, designed);
  std::vector<Sized> sizes;
  AddSizes(dc, designed, found.scalable ? ScalableSizes(dpi) : found.strikeEmPixels, dpi, sizes);
  NearestFirst(sizes, dpi);
  return sizes;
}

// The faces that stand in, in the sizes near enough.
std::vector<Sized> StandInSizes(HDC dc, int dpi) {
  std::vector<Sized> sizes;
  for (const wchar_t* face : kStandInFaces) {
    if (FindCyrillicFace(dc, face).scalable) AddSizes(dc, face, ScalableSizes(dpi), dpi, sizes);
  }
  if (sizes.empty()) {
    for (const std::wstring& face : CyrillicScalableSansFaces(dc)) {
      AddSizes(dc, face, ScalableSizes(dpi), dpi, sizes);
    }
  }
  NearestFirst(sizes, dpi);
  return sizes;
}

// Whether each label's caption, in its font at this size, stands on its
// designed lines within its width, as the label wraps it.
bool CaptionsFit(HDC dc, const ControlFontChoice& choice, int dpi) {
  bool fit = true;
  for (const bool underlined : {false, true}) {
    const HFONT font = MakeControlFont(choice, underlined);
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    for (const ControlRow& row : kControls) {
      const bool heading = row.kind == ControlKind::HeadingLabel;
      if ((row.kind != ControlKind::Label && !heading) || heading != underlined) continue;
      const int width = TwipsToPixels(row.width, dpi);
      const std::wstring text = ToUtf16(row.text);
      RECT bounds{0, 0, width, 0};
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      if (bounds.right > width || bounds.bottom > CaptionLines(row.id) * metrics.tmHeight) fit = false;
    }
    SelectObject(dc, previous);
    DeleteObject(font);
  }
  return fit;
}

// The first size at which every caption fits.
std::optional<ControlFontChoice> FirstThatFits(HDC dc, const std::vector<Sized>& sizes, int dpi) {
  for (const Sized& size : sizes) {
    if (CaptionsFit(dc, size.choice, dpi)) return size.choice;
  }
  return std::nullopt;
}

}  // namespace

ControlFontChoice ChooseControlFont(int dpi) {
  const HDC dc = GetDC(nullptr);
  const std::vector<Sized> designed = DesignedSizes(dc, dpi);
  std::optional<ControlFontChoice> choice = FirstThatFits(dc, designed, dpi);
  if (!choice) {
    const std::vector<Sized> standIns = StandInSizes(dc, dpi);
    choice = FirstThatFits(dc, standIns, dpi);
    // Where no size keeps every caption whole, the nearest.
    if (!choice && !designed.empty()) choice = designed.front().choice;
    if (!choice && !standIns.empty()) choice = standIns.front().choice;
  }
  ReleaseDC(nullptr, dc);
  // With no face of Cyrillic in a size near enough, the font mapper's own.
  return choice.value_or(ControlFontChoice{ToUtf16(kDesignedFamily), DesignedFontPixels(dpi)});
}

HFONT MakeControlFont(const ControlFontChoice& choice, bool underlined) {
  return CreateFontW(-choice.emPixels, 0, 0, 0, FW_NORMAL, FALSE, underlined ? TRUE : FALSE, FALSE,
                     RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, choice.face.c_str());
}

}  // namespace kargomer::ui::win32
