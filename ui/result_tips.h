#pragma once

// What the two result boxes say of themselves: the limit that bound the
// count, and what the load and one pipe weigh.

#include <string>

#include "calc/load_calculation.h"

namespace kargomer::ui {

// The tooltips of the pipe count and tonnage boxes, UTF-8; lines are
// separated by "\n". An empty text means the box has no tooltip.
struct ResultTips {
  std::string pipeCount;
  std::string tonnage;
};

// Numbers are written with the format's decimal separator, without groups.
ResultTips ExplainResult(const LoadBreakdown& breakdown, const NumberFormat& format);

}  // namespace kargomer::ui
