#pragma once

#include <windows.h>

namespace kargomer::ui::win32 {

// Neither button is the window's default. The dialog manager frames a push
// button as the default while Tab has put the focus on it, and takes the
// frame away only when Tab moves on; so the button drops the frame itself
// whenever it loses the focus, to a click elsewhere, a pick in a combo
// box's list or another window. Holds as long as the button does.
void DropDefaultFrameOnLeaving(HWND button);

}  // namespace kargomer::ui::win32
