#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace kargomer::ui::win32 {

// The face and size the window's controls are drawn in at a resolution.
struct ControlFontChoice {
  std::wstring face;
  int emPixels = 0;  // asked for; what a scalable face gives rounds its own way
};

// How many entries of the combo boxes' lists stand whole in their fields
// when drawn in a font.
using WholeEntriesIn = std::function<int(HFONT font)>;

// The designed size at any resolution: an em height within a pixel and a
// half of the designed points, in the Cyrillic character set whatever the
// system's language. At the resolution the layout is drawn for, the
// designed face where the system has it in that size, a bitmap face in one
// of its strikes: every caption whole on its designed lines, at the
// nearest of its sizes that keeps them so. Above it, and where the designed
// face is missing, a scalable sans-serif face of the regular cut with
// Cyrillic stands in, as the font mapper would take one for it, never a
// bitmap strike, jagged at those sizes: of the sizes near enough, the
// nearest at which every caption stands whole and the most entries of the
// lists do.
ControlFontChoice ChooseControlFont(int dpi, const WholeEntriesIn& wholeEntries);

// The chosen font, underlined for the headings. The caller deletes it.
HFONT MakeControlFont(const ControlFontChoice& choice, bool underlined);

}  // namespace kargomer::ui::win32
