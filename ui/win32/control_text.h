#pragma once

// Reading Windows controls in the window's own terms.

#include <windows.h>

#include <string>

namespace kargomer::ui::win32 {

// A window's or control's text, UTF-8; a combo box's is its edit part's.
std::string ControlText(HWND control);

// An entry of a combo box's list, UTF-8.
std::string ListEntry(HWND combo, WPARAM index);

// The edit part of a combo box; any other control is its own.
HWND EditPart(HWND control);

}  // namespace kargomer::ui::win32
