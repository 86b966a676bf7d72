/*
 * Reads text by asking Windows for its length, filling a buffer of that size and converting it to
 * UTF-8.
 */
#include "ui/win32/control_text.h"

#include "ui/win32/utf16.h"

namespace kargomer::ui::win32 {

std::string ControlText(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  // The length asked for may exceed the text; the count copied trims the excess and the
  // terminating null.
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return ToUtf8(text);
}

std::string ListEntry(HWND combo, WPARAM index) {
  std::wstring text(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, index, 0)), L'\0');
  // The terminating null lands on the string's own, just past its size.
  SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  return ToUtf8(text);
}

HWND EditPart(HWND control) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  if (GetComboBoxInfo(control, &info) != FALSE) return info.hwndItem;
  return control;
}

}  // namespace kargomer::ui::win32
