#pragma once

#include <QString>

#include "calc/entry_conversion.h"

namespace kargomer::ui {

// What the user is told when an entry cannot be calculated with: which box
// and what is wrong with it, in Russian.
QString FailureMessage(const ConversionFailure& failure, const NumberFormat& format);

}  // namespace kargomer::ui
