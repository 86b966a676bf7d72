#pragma once

// A shown Win32 window driven as a user drives it: keys go in through
// SendInput and come out of the program's own message loop. Messages are
// recorded instead of shown.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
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

// Whether the user's locale is Russian, as Wine takes it from LC_ALL.
inline bool RussianUser() {
  std::wstring name(LOCALE_NAME_MAX_LENGTH, L'\0');
  name.resize(static_cast<std::size_t>(
      std::max(GetUserDefaultLocaleName(name.data(), LOCALE_NAME_MAX_LENGTH) - 1, 0)));
  return name.rfind(L"ru", 0) == 0;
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

// The text a control's tooltip shows, as the tooltip control holds it;
// empty where the control has none.
inline std::string ToolTipText(HWND toolTips, HWND owner, HWND control) {
  std::wstring text(512, L'\0');
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text.data();
  SendMessageW(toolTips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
  text.resize(text.find(L'\0'));
  return ToUtf8(text);
}

// The font a control is drawn in, selected into a device context of its
// own for as long as the object lives.
class ControlFontDc {
 public:
  explicit ControlFontDc(HWND control)
      : control_(control),
        dc_(GetDC(control)),
        previous_(SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)))) {}
  ControlFontDc(const ControlFontDc&) = delete;
  ControlFontDc& operator=(const ControlFontDc&) = delete;
  ~ControlFontDc() {
    SelectObject(dc_, previous_);
    ReleaseDC(control_, dc_);
  }
  [[nodiscard]] HDC dc() const { return dc_; }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ previous_;
};

inline std::string FaceName(HDC dc) {
  std::wstring face(LF_FACESIZE, L'\0');
  face.resize(static_cast<std::size_t>(std::max(GetTextFaceW(dc, LF_FACESIZE, face.data()) - 1, 0)));
  return ToUtf8(face);
}

// The width of a text in the font a control draws it in.
inline long TextWidth(HWND control, std::string_view text) {
  const ControlFontDc font(control);
  const std::wstring wide = ToUtf16(text);
  SIZE extent{};
  GetTextExtentPoint32W(font.dc(), wide.c_str(), static_cast<int>(wide.size()), &extent);
  return extent.cx;
}

// A combo box's closed field as it stands, in the combo box's client
// coordinates: its edit part, where the edit part's text starts and ends,
// and the button.
struct ComboField {
  HWND editPart = nullptr;
  RECT edit{};
  long textStart = 0;
  long textEnd = 0;
  RECT button{};

  // From where the text starts to the button.
  [[nodiscard]] long room() const { return button.left - textStart; }

  [[nodiscard]] std::string describe() const {
    const ControlFontDc font(editPart);
    return "in the face \"" + FaceName(font.dc()) + "\", the edit part from " + std::to_string(edit.left) +
           " to " + std::to_string(edit.right) + " px, its text from " + std::to_string(textStart) + " to " +
           std::to_string(textEnd) + ", the button from " + std::to_string(button.left) + " to " +
           std::to_string(button.right);
  }
};

inline ComboField FieldOf(HWND combo) {
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof(parts);
  GetComboBoxInfo(combo, &parts);
  ComboField field;
  field.editPart = parts.hwndItem;
  field.edit = RectInParent(parts.hwndItem);
  RECT text{};
  SendMessageW(parts.hwndItem, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  field.textStart = field.edit.left + text.left;
  field.textEnd = field.edit.left + text.right;
  field.button = parts.rcButton;
  return field;
}

// One key going down or up, as the keyboard sends it.
inline void SendKey(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
}

// The mouse moved to a point of the screen, as the mouse moves.
inline void SendMouseTo(POINT point) {
  constexpr int kAbsoluteRange = 65536;
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(point.x, kAbsoluteRange, GetSystemMetrics(SM_CXSCREEN));
  input.mi.dy = MulDiv(point.y, kAbsoluteRange, GetSystemMetrics(SM_CYSCREEN));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(input));
}

// The mouse moved to a point of a window's client area, then its left
// button pressed and released there.
inline void SendClick(HWND window, POINT point) {
  ClientToScreen(window, &point);
  SendMouseTo(point);
  INPUT input[2]{};
  for (INPUT& event : input) event.type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

inline POINT Middle(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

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

  // The mouse goes back to the screen's corner. Under Wine, the next run's
  // window, opening under the pointer where a test had clicked, kept that
  // run from going on.
  ~WindowFixture() override {
    form_.reset();
    SendMouseTo({0, 0});
  }
  WindowFixture(const WindowFixture&) = delete;
  WindowFixture& operator=(const WindowFixture&) = delete;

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
  // the window has nothing left to do. A window that never has fails the
  // test, naming what kept it busy, rather than hanging the run.
  void pump() {
    constexpr ULONGLONG kBusiest = 10000;  // ms
    const ULONGLONG start = GetTickCount64();
    for (int idle = 0; idle < 2;) {
      MSG message{};
      if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        Deliver(window(), message);
        idle = 0;
        if (GetTickCount64() - start > kBusiest) {
          ADD_FAILURE() << "the window is still busy after " << kBusiest << " ms: message 0x" << std::hex
                        << message.message << " to a "
                        << (message.hwnd != nullptr ? ClassName(message.hwnd) : "thread");
          return;
        }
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

  // Clicks a point of a window's client area, its middle unless told.
  void click(HWND target, std::optional<POINT> point = std::nullopt) {
    RECT client{};
    GetClientRect(target, &client);
    SendClick(target, point.value_or(Middle(client)));
    pump();
  }

  // Picks an entry of a combo box's list as the mouse does: a click on the
  // button drops the list, a click on the entry picks it.
  void pick(Control box, int index) {
    COMBOBOXINFO combo{};
    combo.cbSize = sizeof(combo);
    GetComboBoxInfo(control(box), &combo);
    click(control(box), Middle(combo.rcButton));
    if (SendMessageW(control(box), CB_GETDROPPEDSTATE, 0, 0) == FALSE ||
        IsWindowVisible(combo.hwndList) == FALSE) {
      ADD_FAILURE() << "a click on the button did not drop the list";
      return;
    }
    RECT item{};
    SendMessageW(combo.hwndList, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    click(combo.hwndList, Middle(item));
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
