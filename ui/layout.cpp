/*
 * Scans kControls to answer two questions: the keyboard order of the focusable controls, and the
 * heading a control stands under.
 */
#include "ui/layout.h"

#include <algorithm>

namespace kargomer::ui {

std::vector<Control> InTabOrder() {
  std::vector<Control> order;
  for (const ControlRow& row : kControls) {
    if (TakesFocus(row.kind)) order.push_back(row.id);
  }
  std::sort(order.begin(), order.end(),
            [](Control a, Control b) { return FindControl(a).tabIndex < FindControl(b).tabIndex; });
  return order;
}

std::optional<Control> HeadingOf(Control control) {
  const ControlRow& own = FindControl(control);
  if (own.kind == ControlKind::HeadingLabel) return std::nullopt;
  std::optional<Control> heading;
  for (const ControlRow& row : kControls) {
    // Command1, top 2520, gets Label9 (120), since Label6 at 2640 starts lower; Text4, top 3360,
    // moves on to Label6.
    if (row.kind != ControlKind::HeadingLabel || row.top > own.top) continue;
    if (!heading || row.top >= FindControl(*heading).top) heading = row.id;
  }
  return heading;
}

}  // namespace kargomer::ui
