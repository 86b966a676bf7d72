#include "ui/commands.h"

#include "calc/load_calculation.h"
#include "ui/failure_message.h"
#include "ui/layout.h"
#include "ui/result_tips.h"
#include "ui/texts.h"

namespace kargomer::ui {
namespace {

void ShowTips(Form1View& view, const LoadResult& result, const NumberFormat& format) {
  const ResultTips tips = ExplainResult(result.breakdown, format);
  view.setToolTip(kPipeCountBox, tips.pipeCount);
  view.setToolTip(kTonnageBox, tips.tonnage);
}

// The five entries, each as textOf(its box) gives it.
template <typename TextOf>
LoadInput InputOf(TextOf textOf) {
  return {textOf(kDiameterBox), textOf(kWallBox), textOf(kLengthBox), textOf(kMetalBox), textOf(kWagonBox)};
}

std::string InitialText(Control control) { return std::string(FindControl(control).text); }

// A result as a screen reader hears it: «Кол-во труб в вагоне: 362.»
std::string SpokenResult(Control box, std::string_view text) {
  const std::string_view caption = FindControl(*FindControl(box).caption).text;
  return std::string(caption).append(kSpokenCaptionEnd).append(text).append(kSpokenResultEnd);
}

}  // namespace

void Calculate(Form1View& view) {
  const LoadInput input = InputOf([&view](Control control) { return view.text(control); });
  const NumberFormat format = view.numberFormat();
  try {
    const LoadResult result = CalculateLoad(
        input, [&view](LoadWarning warning) { view.showMessage(WarningText(warning)); }, format);
    view.setText(kPipeCountBox, result.pipeCount);
    view.setText(kTonnageBox, result.tonnage);
    ShowTips(view, result, format);
    view.announce(SpokenResult(kPipeCountBox, result.pipeCount) + " " +
                  SpokenResult(kTonnageBox, result.tonnage));
  } catch (const ConversionFailure& failure) {
    view.showMessage(FailureMessage(failure, format));
    if (const std::optional<Control> entry = EntryControl(failure.entry())) {
      view.focus(*entry);
      view.selectAll(*entry);
    }
  }
}

void ExplainInitialResults(Form1View& view) {
  // The initial results are what the initial inputs give, and those raise
  // no warning; the texts are whole numbers, read alike under any format.
  const NumberFormat format = view.numberFormat();
  const LoadResult initial = CalculateLoad(
      InputOf(InitialText), [](LoadWarning /*none*/) {}, format);
  ShowTips(view, initial, format);
}

void About(Form1View& view) { view.showMessage(kAboutMessage); }

void Press(Form1View& view, Control button) {
  switch (button) {
    case kCalculateButton:
      Calculate(view);
      break;
    case kAboutButton:
      About(view);
      break;
    default:
      break;
  }
}

}  // namespace kargomer::ui
