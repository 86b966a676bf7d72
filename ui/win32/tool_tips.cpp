#include "ui/win32/tool_tips.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <string>

#include "ui/win32/utf16.h"

namespace kargomer::ui::win32 {
namespace {

// A tooltip breaks its lines at "\r\n".
std::wstring WindowsLines(std::string_view text) {
  std::wstring lines;
  for (const wchar_t c : ToUtf16(text)) {
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  return lines;
}

}  // namespace

ToolTips::ToolTips(HWND owner, HINSTANCE instance) : owner_(owner) {
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES};
  InitCommonControlsEx(&classes);
  // Shown also while the window is not the active one; "&" is a letter.
  window_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                            instance, nullptr);
}

void ToolTips::set(HWND control, std::string_view text) {
  // The tool stands for the whole control, subclassed so that the tooltip
  // sees the mouse over it without the window relaying anything.
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = owner_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  SendMessageW(window_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (text.empty()) return;
  std::wstring lines = WindowsLines(text);
  tool.lpszText = lines.data();
  SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void ToolTips::setFont(HFONT font) {
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void ToolTips::setMaxWidth(int pixels) { SendMessageW(window_, TTM_SETMAXTIPWIDTH, 0, pixels); }

}  // namespace kargomer::ui::win32
