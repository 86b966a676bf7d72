/*
 * Converts the UTF-8 text and title, then blocks in MessageBoxW until the box closes.
 */
#include "ui/win32/message_box.h"

#include "ui/texts.h"
#include "ui/win32/utf16.h"

namespace kargomer::ui::win32 {

void ShowMessageBox(HWND owner, std::string_view text) {
  MessageBoxW(owner, ToUtf16(text).c_str(), ToUtf16(kApplicationTitle).c_str(), MB_OK | MB_APPLMODAL);
}

}  // namespace kargomer::ui::win32
