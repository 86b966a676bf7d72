#pragma once

#include "calc/entry_conversion.h"

namespace kargomer::ui::win32 {

// The decimal and digit-group separators of the user's regional settings.
NumberFormat UserNumberFormat();

}  // namespace kargomer::ui::win32
