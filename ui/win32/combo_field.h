#pragma once

// The closed field of the window's drop-down combo boxes, fitted to the
// designed size and to their texts.

#include <windows.h>

namespace kargomer::ui::win32 {

// Makes a drop-down combo box's closed field the given height. What the
// field's item height counts differs between Windows versions (and Wine),
// so the field is measured after each setting: the second one is exact.
void FitComboField(HWND combo, int height);

// Gives the edit part of a drop-down combo box the room its texts need:
// the one it opens with and those of its list, as they are now. A combo box
// keeps its frame and a pixel of padding on each side of the edit part, and
// the edit part has margins, a few pixels that a long text loses its last
// letters to. So the edit part keeps its left margin, which sets its text
// in line with the text boxes', gives up its right one, and reaches over
// the button's left edge as far as its widest text needs, never into the
// arrow. Where the opening text still does not fit, the edit part gives
// what it needs of its left margin, then of the padding and the frame's
// inner line. The combo places its edit part again whenever it is resized,
// its font or item height changes or the resolution does; the edit part
// takes its room again each time. Holds as long as the combo box does.
void GiveEditPartRoom(HWND combo);

}  // namespace kargomer::ui::win32
