#pragma once

// A shown Win32 window driven as a user drives it: keys go in through
// SendInput and come out of the program's own message loop. Messages are
// recorded instead of shown.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/win32/control_text.h"
#include "ui/win32/dpi_functions.h"
#include "ui/win32/form1_window.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/utf16.h"

namespace kargomer::ui::win32::testing {

// The resolution the run was started at (scripts/wine-run.sh).
inline int ExpectedDpi() {
  const char* dpi = std::getenv("KARGOMER_WINE_DPI");
  return dpi != nullptr ? std::atoi(dpi) : 96;
}

inline std::string ClassName(HWND window) {
  std::wstring name(64, L'\0');
  name.resize(static_cast<std::size_t>(GetClassNameW(window, name.data(), static_cast<int>(name.size()))));
  return ToUtf8(name);
}

// A control's rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// One key going down or up, as the keyboard sends it.
inline void SendKey(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
}

class WindowFixture : public ::testing::Test {
 protected:
  // The window as this Windows lays it out, or with the resolution
  // functions of another.
  explicit WindowFixture(const DpiFunctions& dpiFunctions = SystemDpiFunctions())
      : form_(std::make_unique<Form1Window>(GetModuleHandleW(nullptr), dpiFunctions)) {
    form_->setMessagePresenter([this](std::string_view text) { messages.emplace_back(text); });
    ShowWindow(window(), SW_SHOWNORMAL);
    SetForegroundWindow(window());
    pump();
  }

  [[nodiscard]] const Form1Window& form() const { return *form_; }
  [[nodiscard]] HWND window() const { return form_->handle(); }
  [[nodiscard]] HWND control(Control id) const { return form_->control(id); }

  // The control that has the focus; a combo box for its edit part.
  [[nodiscard]] HWND focusedControl() const {
    HWND focused = GetFocus();
    if (focused != nullptr && GetParent(focused) != window()) focused = GetParent(focused);
    return focused;
  }

  // Delivers what is waiting, then what the delivery itself queued, until
  // the window has nothing left to do.
  void pump() {
    for (int idle = 0; idle < 2;) {
      MSG message{};
      if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        Deliver(window(), message);
        idle = 0;
      } else {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        ++idle;
      }
    }
  }

  // Presses and releases a key, with Shift held if asked.
  void press(WORD key, bool shift = false) {
    if (shift) SendKey(VK_SHIFT, false);
    SendKey(key, false);
    SendKey(key, true);
    if (shift) SendKey(VK_SHIFT, true);
    pump();
  }

  // Types any text, Cyrillic included, character by character.
  void type(std::string_view text) {
    for (wchar_t c : ToUtf16(text)) {
      INPUT input[2]{};
      for (INPUT& event : input) {
        event.type = INPUT_KEYBOARD;
        event.ki.wScan = c;
        event.ki.dwFlags = KEYEVENTF_UNICODE;
      }
      input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
      SendInput(2, input, sizeof(INPUT));
    }
    pump();
  }

  // Replaces a box's text the way a user would: focus, select all, type.
  void retype(Control box, std::string_view text) {
    SetFocus(control(box));
    pump();
    SendMessageW(GetFocus(), EM_SETSEL, 0, -1);
    type(text);
  }

  std::vector<std::string> messages;

 private:
  std::unique_ptr<Form1Window> form_;
};

}  // namespace kargomer::ui::win32::testing
