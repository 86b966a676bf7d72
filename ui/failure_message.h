#pragma once

#include <string>

#include "calc/entry_conversion.h"

namespace kargomer::ui {

// What the user is told when an entry cannot be calculated with: which box
// and what is wrong with it, in Russian, UTF-8.
std::string FailureMessage(const ConversionFailure& failure, const NumberFormat& format);

}  // namespace kargomer::ui
