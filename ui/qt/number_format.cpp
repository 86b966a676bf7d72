/*
 * Turns a QLocale's UTF-16 separators into UTF-8, where one character may take several bytes.
 */
#include "ui/qt/number_format.h"

namespace kargomer::ui::qt {

NumberFormat NumberFormatOf(const QLocale& locale) {
  return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

}  // namespace kargomer::ui::qt
