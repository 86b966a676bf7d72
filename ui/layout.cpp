/*
 * Lists the controls that take the focus by ascending tab index.
 */
#include "ui/layout.h"

#include <algorithm>

namespace kargomer::ui {

std::vector<Control> InTabOrder() {
  std::vector<Control> order;
  for (const ControlRow& row : kControls) {
    if (TakesFocus(row.kind)) order.push_back(row.id);
  }
  // The table's tab indexes are distinct, so the order is unique: Text2 (0), then Text3 (1).
  std::sort(order.begin(), order.end(),
            [](Control a, Control b) { return FindControl(a).tabIndex < FindControl(b).tabIndex; });
  return order;
}

}  // namespace kargomer::ui
