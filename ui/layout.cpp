#include "ui/layout.h"

#include <algorithm>

namespace kargomer::ui {

std::vector<const ControlRow*> InTabOrder() {
  std::vector<const ControlRow*> order;
  for (const ControlRow& row : kControls) {
    if (TakesFocus(row.kind)) order.push_back(&row);
  }
  std::ranges::sort(order, {}, &ControlRow::tabIndex);
  return order;
}

}  // namespace kargomer::ui
