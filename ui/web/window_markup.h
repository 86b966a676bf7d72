#pragma once

// The window as HTML and CSS, made from the layout table when the page is
// built, so that the page shows it before any script has run.

#include <string>

namespace kargomer::ui::web {

// The controls, each an element whose id is the control's own name, in the
// layout table's order.
std::string WindowMarkup();

// Where each control stands and how large it is, in units of --u: one CSS
// pixel at 100%, more where the page scales the window up to fit.
std::string WindowStyle();

// The template of one message box, as the desktop's: the program's title,
// the message and one OK button. The message describes the box and is an
// assertive live region, which the page fills anew once the box is shown.
std::string MessageMarkup();

}  // namespace kargomer::ui::web
