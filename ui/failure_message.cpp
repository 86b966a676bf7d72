/*
 * Words a failed conversion for the user: the caption of the box at fault, then the problem.
 */
#include "ui/failure_message.h"

#include "ui/layout.h"

namespace kargomer::ui {
namespace {

std::string ProblemText(ConversionFailure::Kind kind, const NumberFormat& format) {
  switch (kind) {
    case ConversionFailure::Kind::TypeMismatch:
      return "введено не число. Дробную часть отделяйте знаком «" + format.decimalSeparator + "».";
    case ConversionFailure::Kind::Overflow:
      return "число вне допустимого диапазона.";
    case ConversionFailure::Kind::DivisionByZero:
      return "диаметр равен нулю или слишком мал для расчета.";
  }
  return {};
}

}  // namespace

std::string FailureMessage(const ConversionFailure& failure, const NumberFormat& format) {
  const std::string problem = ProblemText(failure.kind(), format);
  // For example, Entry::Wall gives Text2, whose caption is Label2, so the message opens with
  // «Стенка, мм».
  const std::optional<Control> box = EntryControl(failure.entry());
  // Returning here also keeps *box below from reading an empty optional.
  if (!box) return "Расчет невозможен: " + problem;
  // Every entry box has its caption.
  return "«" + std::string(FindControl(FindControl(*box).caption.value()).text) + "»: " + problem;
}

}  // namespace kargomer::ui
