#pragma once

#include <windows.h>

#include <string_view>

namespace kargomer::ui::win32 {

// The one form of message the program shows: the text, a single OK button,
// no icon, the application title. Modal to the whole application; returns
// when the user presses OK, Enter, Space or Esc, or closes the box.
void ShowMessageBox(HWND owner, std::string_view text);

}  // namespace kargomer::ui::win32
