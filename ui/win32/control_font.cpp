#include "ui/win32/control_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "ui/layout.h"
#include "ui/win32/font_faces.h"
#include "ui/win32/utf16.h"

namespace kargomer::ui::win32 {
namespace {

// How far a size may be from the designed one, in pixels of em height.
constexpr double kEmTolerance = 1.5;

// Above the layout's resolution, and where the designed face is missing or
// has no strike of the size, these stand in, in this order: its own
// scalable cut, drawn to its metrics, on every Windows since 2000; Arial,
// which the font mapper takes for a sans-serif face it lacks; Liberation
// Sans, Arial's metric twin, which Wine takes for it; Tahoma, Windows'
// dialog face. Failing them all, any other sans-serif face of the regular
// cut.
constexpr std::array kStandInFaces = {L"Microsoft Sans Serif", L"Arial", L"Liberation Sans", L"Tahoma"};

double DesignedEmPixels(int dpi) { return kDesignedPointSize * dpi / kPointsPerInch; }

// A face at a size, asked for by its em height, and the em height Windows
// gives it: a scalable face's rounds its own way.
struct Candidate {
  ControlFontChoice choice;
  int givenEmPixels;
};

int GivenEmPixels(HDC dc, const ControlFontChoice& choice) {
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
              std::vector<Candidate>& candidates) {
  for (const int em : ems) {
    const ControlFontChoice choice{face, em};
    const int given = GivenEmPixels(dc, choice);
    if (std::abs(given - DesignedEmPixels(dpi)) <= kEmTolerance) candidates.push_back({choice, given});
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
void NearestFirst(std::vector<Candidate>& candidates, int dpi) {
  const double designed = DesignedEmPixels(dpi);
  std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
    const double da = std::abs(a.givenEmPixels - designed);
    const double db = std::abs(b.givenEmPixels - designed);
    return da != db ? da < db : a.givenEmPixels > b.givenEmPixels;
  });
}

// The designed face in the sizes it has near enough.
std::vector<Candidate> DesignedSizes(HDC dc, int dpi) {
  const std::wstring designed = ToUtf16(kDesignedFamily);
  const CyrillicFace found = FindCyrillicFace(dc, designed);
  std::vector<Candidate> candidates;
  AddSizes(dc, designed, found.scalable ? ScalableSizes(dpi) : found.strikeEmPixels, dpi, candidates);
  NearestFirst(candidates, dpi);
  return candidates;
}

// The faces that stand in, in the sizes near enough.
std::vector<Candidate> StandInSizes(HDC dc, int dpi) {
  std::vector<Candidate> candidates;
  for (const wchar_t* face : kStandInFaces) {
    if (FindCyrillicFace(dc, face).scalable) AddSizes(dc, face, ScalableSizes(dpi), dpi, candidates);
  }
  if (candidates.empty()) {
    for (const std::wstring& face : CyrillicScalableSansFaces(dc)) {
      AddSizes(dc, face, ScalableSizes(dpi), dpi, candidates);
    }
  }
  NearestFirst(candidates, dpi);
  return candidates;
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
std::optional<ControlFontChoice> FirstWhoseCaptionsFit(HDC dc, const std::vector<Candidate>& candidates,
                                                       int dpi) {
  for (const Candidate& candidate : candidates) {
    if (CaptionsFit(dc, candidate.choice, dpi)) return candidate.choice;
  }
  return std::nullopt;
}

// The first size at which every caption fits and the most list entries
// stand whole; where no size keeps the captions whole, the first at which
// the most entries do.
std::optional<ControlFontChoice> BestFit(HDC dc, const std::vector<Candidate>& candidates, int dpi,
                                         const WholeEntriesIn& wholeEntries) {
  std::optional<ControlFontChoice> best;
  std::pair<bool, int> bestFit{false, -1};
  for (const Candidate& candidate : candidates) {
    const HFONT font = MakeControlFont(candidate.choice, false);
    const std::pair<bool, int> fit{CaptionsFit(dc, candidate.choice, dpi), wholeEntries(font)};
    DeleteObject(font);
    if (fit > bestFit) {
      best = candidate.choice;
      bestFit = fit;
    }
  }
  return best;
}

}  // namespace

ControlFontChoice ChooseControlFont(int dpi, const WholeEntriesIn& wholeEntries) {
  const HDC dc = GetDC(nullptr);
  // The designed face's strikes are drawn for the layout's resolution;
  // above it, its larger strikes are jagged.
  const std::vector<Candidate> designed =
      dpi <= kDesignDpi ? DesignedSizes(dc, dpi) : std::vector<Candidate>{};
  std::optional<ControlFontChoice> choice = FirstWhoseCaptionsFit(dc, designed, dpi);
  if (!choice) choice = BestFit(dc, StandInSizes(dc, dpi), dpi, wholeEntries);
  // Where nothing stands in, the designed face at its nearest size.
  if (!choice && !designed.empty()) choice = designed.front().choice;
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
