#pragma once

#include <string>
#include <string_view>

#include "calc/entry_conversion.h"
#include "ui/layout.h"

namespace kargomer::ui {

// What the commands need of the window, whatever toolkit shows it. Texts
// are UTF-8.
class Form1View {
 public:
  virtual ~Form1View() = default;

  // The text of a box, or of a combo box's edit part, exactly as it stands.
  [[nodiscard]] virtual std::string text(Control control) const = 0;
  virtual void setText(Control control, std::string_view text) = 0;

  // What a box says of itself when pointed at, and to screen readers; lines
  // are separated by "\n". An empty text takes the tooltip away.
  virtual void setToolTip(Control control, std::string_view text) = 0;

  // Shows one message in the program's message box and returns when the
  // user has dismissed it.
  virtual void showMessage(std::string_view text) = 0;

  virtual void focus(Control control) = 0;

  // Selects the whole text of a box, so that what is typed next replaces it.
  virtual void selectAll(Control control) = 0;

  // Has a screen reader say a sentence now, wherever the focus is: the
  // results of a calculation, which change boxes that the user is not in.
  virtual void announce(std::string_view text) = 0;

  // The user's regional separators, read afresh for every calculation.
  [[nodiscard]] virtual NumberFormat numberFormat() const = 0;

 protected:
  Form1View() = default;
  Form1View(const Form1View&) = default;
  Form1View& operator=(const Form1View&) = default;
};

}  // namespace kargomer::ui
