#pragma once

// The closed field of the window's drop-down combo boxes, fitted to the
// designed size and to their texts.

#include <windows.h>

#include <string>

namespace kargomer::ui::win32 {

// Makes a drop-down combo box's closed field the given height. What the
// field's item height counts differs between Windows versions (and Wine),
// so the field is measured after each setting: the second one is exact.
void FitComboField(HWND combo, int height);

// Gives the edit part of a drop-down combo box all the room left of its
// button, which it never covers. A combo box keeps its frame, a pixel of
// padding on each side of the edit part and a gap before the button, and
// the edit part has margins. So the edit part reaches to the button and
// gives up its right margin; its left one it keeps, setting its text in
// line with the text boxes'. Where the text the box opens with still does
// not fit, the edit part gives what it needs of that margin, then of the
// padding and the frame's inner line. The combo places its edit part again
// whenever it is resized, its font or item height changes or the
// resolution does; the edit part takes its room again each time.
//
// And a text selected whole in the edit part, as the combo box selects one
// picked from its list or when it gets the focus, shows from its first
// letter: the caret stands at its start, not after its end.
//
// Holds as long as the combo box does.
void GiveEditPartRoom(HWND combo);

// How many of the entries of a combo box's list stand whole in its field,
// in the font the field has now, with the text where it starts by design
// (in line with the text boxes').
int WholeEntries(HWND combo);

// Whether a text stands whole in a combo box's field as it is now.
bool ShowsWhole(HWND combo, const std::wstring& text);

}  // namespace kargomer::ui::win32
