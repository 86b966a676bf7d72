#pragma once

#include <windows.h>

namespace kargomer::ui::win32 {

// The font of the window's controls at a resolution: the designed face and
// size, underlined for the headings, in the Cyrillic character set
// whatever the system's language. The font mapper then takes the Cyrillic
// "MS Sans Serif" where Windows has one, and a Cyrillic sans-serif face of
// the same size where it has not; asked for in the default character set,
// a Western Windows maps it to its Western bitmap face, which has no
// Cyrillic letters. The caller deletes it.
HFONT MakeControlFont(int dpi, bool underlined);

}  // namespace kargomer::ui::win32
