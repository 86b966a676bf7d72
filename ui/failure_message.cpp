#include "ui/failure_message.h"

#include "ui/layout.h"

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
  const std::string_view caption = FindControl(FindControl(control).caption).text;
  return QString::fromUtf8("«%1»: %2").arg(QString::fromUtf8(caption.data(), caption.size()), problem);
}

}  // namespace kargomer::ui
