#pragma once

#include <windows.h>

#include <string_view>

namespace kargomer::ui::win32 {

// Gives the edit part of a drop-down combo box room for a text that only
// just fits its field, or does not quite. A combo box keeps its frame and
// a pixel of padding on each side of the edit part, and the edit part has
// margins: a few pixels that such a text loses its last letter to. So the
// edit part loses its margins and spans the field from the frame's outer
// line to the button; where the text needs still more, the edit part
// reaches over the button's left edge as far as the text needs, never into
// the arrow. The combo places its edit part again whenever it is resized,
// its font or item height changes or the resolution does; the edit part
// takes its room again each time. Holds as long as the combo box does.
void GiveEditPartRoomFor(HWND combo, std::string_view text);

}  // namespace kargomer::ui::win32
