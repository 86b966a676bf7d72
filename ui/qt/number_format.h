#pragma once

#include <QLocale>

#include "calc/entry_conversion.h"

namespace kargomer::ui::qt {

// The decimal and group separators of a locale, as the calculation reads them.
NumberFormat NumberFormatOf(const QLocale& locale);

}  // namespace kargomer::ui::qt
