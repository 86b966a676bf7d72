#pragma once

#include <windows.h>

#include <string_view>

namespace kargomer::ui::win32 {

// One tooltip control for the controls of a window: each control given a
// text shows it, on as many lines as the text has, while the mouse rests on
// it. Destroyed with its owner.
class ToolTips {
 public:
  ToolTips(HWND owner, HINSTANCE instance);
  ToolTips(const ToolTips&) = delete;
  ToolTips& operator=(const ToolTips&) = delete;
  ~ToolTips() = default;

  [[nodiscard]] HWND handle() const { return window_; }

  // UTF-8, lines separated by "\n"; an empty text takes the tip away.
  void set(HWND control, std::string_view text);

  // The font the tips are drawn in, as the window's controls are: the
  // tooltip's own, the system's, may lack Cyrillic. Kept by the caller.
  void setFont(HFONT font);

  // Lines are broken only where the text breaks them, as long as none is
  // wider than this.
  void setMaxWidth(int pixels);

 private:
  HWND owner_;
  HWND window_;
};

}  // namespace kargomer::ui::win32
