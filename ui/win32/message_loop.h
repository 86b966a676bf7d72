#pragma once

#include <windows.h>

namespace kargomer::ui::win32 {

// Hands one message to the window: keys that move between controls or press
// buttons (Tab, Shift+Tab, Enter, Esc) go through the dialog manager first.
void Deliver(HWND window, MSG& message);

// Runs until the window is closed; returns the program's exit code.
int RunMessageLoop(HWND window);

}  // namespace kargomer::ui::win32
