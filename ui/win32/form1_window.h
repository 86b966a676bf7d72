#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/form1_view.h"
#include "ui/layout.h"
#include "ui/win32/dpi_functions.h"
#include "ui/win32/tool_tips.h"

namespace kargomer::ui::win32 {

// The window could not be made; Windows' error code tells why.
class WindowCreationFailure : public std::runtime_error {
 public:
  explicit WindowCreationFailure(DWORD error)
      : std::runtime_error("the window could not be created"), error_(error) {}
  [[nodiscard]] DWORD error() const noexcept { return error_; }

 private:
  DWORD error_;
};

// The program's one window in Win32: the controls of the layout table as
// standard Windows controls, fixed in size, laid out in twips at the DPI of
// its monitor, with the two commands bound to its buttons.
class Form1Window final : private Form1View {
 public:
  // Shows one message and returns when the user has dismissed it.
  using MessagePresenter = std::function<void(std::string_view text)>;

  // Creates the window hidden, centred on the work area of its monitor,
  // laid out at the resolution the given functions find. Throws
  // WindowCreationFailure when Windows cannot make it.
  explicit Form1Window(HINSTANCE instance, const DpiFunctions& dpiFunctions = SystemDpiFunctions());
  ~Form1Window() override;
  Form1Window(const Form1Window&) = delete;
  Form1Window& operator=(const Form1Window&) = delete;

  [[nodiscard]] HWND handle() const { return window_; }

  [[nodiscard]] HWND control(Control id) const { return controls_[IndexOf(id)]; }

  // The tooltip control of the result boxes.
  [[nodiscard]] HWND toolTips() const { return toolTips_->handle(); }

  // Tests replace the message box with a presenter of their own.
  void setMessagePresenter(MessagePresenter presenter);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void createControls(HINSTANCE instance);
  // A control at its designed place at a resolution, and a combo box's
  // field at its height in the font it has.
  void place(const ControlRow& row, int dpi) const;
  void layOut(int dpi);
  // A combo box's field explains a text that it cannot show whole: the
  // tooltip shows it all.
  void explainField(Control box, const std::string& text);
  void centreOnWorkArea();
  // A WM_COMMAND: the control id and its notification.
  void onCommand(WPARAM command);

  [[nodiscard]] std::string text(Control control) const override;
  void setText(Control control, std::string_view text) override;
  void setToolTip(Control control, std::string_view text) override;
  void showMessage(std::string_view text) override;
  void focus(Control control) override;
  void selectAll(Control control) override;
  void announce(std::string_view text) override;
  [[nodiscard]] NumberFormat numberFormat() const override;

  DpiFunctions dpiFunctions_;
  HWND window_ = nullptr;
  std::array<HWND, kControls.size()> controls_{};
  HFONT controlFont_ = nullptr;
  HFONT headingFont_ = nullptr;
  std::optional<ToolTips> toolTips_;  // made once the window exists, which owns it
  HWND lastFocus_ = nullptr;          // given back when the window is activated again
  MessagePresenter presentMessage_;
};

}  // namespace kargomer::ui::win32
