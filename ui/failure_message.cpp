#include "ui/failure_message.h"

#include "ui/layout.h"
#include "ui/texts.h"

namespace kargomer::ui {
namespace {

QString ProblemText(ConversionFailure::Kind kind, const NumberFormat& format) {
  switch (kind) {
    case ConversionFailure::Kind::TypeMismatch:
      return QString::fromUtf8("введено не число. Дробную часть отделяйте знаком «%1».")
          .arg(QString::fromStdString(format.decimalSeparator));
    case ConversionFailure::Kind::Overflow:
      return QString::fromUtf8("число вне допустимого диапазона.");
    case ConversionFailure::Kind::DivisionByZero:
      return QString::fromUtf8("диаметр равен нулю или слишком мал для расчета.");
  }
  return {};
}

}  // namespace

QString FailureMessage(const ConversionFailure& failure, const NumberFormat& format) {
  const QString problem = ProblemText(failure.kind(), format);
  const char* control = EntryControlName(failure.entry());
  if (control == nullptr) return QString::fromUtf8("Расчет невозможен: %1").arg(problem);
  return QString::fromUtf8("«%1»: %2").arg(FromUtf8(FindControl(FindControl(control).caption).text), problem);
}

}  // namespace kargomer::ui
