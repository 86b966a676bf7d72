#pragma once

#include <windows.h>

#include <string>

namespace kargomer::ui::win32 {

// The face and size the window's controls are drawn in at a resolution.
struct ControlFontChoice {
  std::wstring face;
  int emPixels = 0;  // asked for; what a scalable face gives rounds its own way
};

// The designed size at any resolution: an em height within a pixel and a
// half of the designed points, in the Cyrillic character set whatever the
// system's language. The designed face where the system has it in that
// size, a bitmap face in one of its strikes; else a scalable sans-serif
// face with Cyrillic stands in, as the font mapper would take one for it.
// Of the sizes that are near enough, the nearest at which every caption
// stands whole on its designed lines.
ControlFontChoice ChooseControlFont(int dpi);

// The chosen font, underlined for the headings. The caller deletes it.
HFONT MakeControlFont(const ControlFontChoice& choice, bool underlined);

}  // namespace kargomer::ui::win32
