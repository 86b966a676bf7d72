#include "ui/commands.h"

#include "calc/load_calculation.h"
#include "ui/failure_message.h"
#include "ui/layout.h"
#include "ui/texts.h"

namespace kargomer::ui {

void Calculate(Form1View& view) {
  const LoadInput input{view.text(kDiameterBox), view.text(kWallBox), view.text(kLengthBox),
                        view.text(kMetalBox), view.text(kWagonBox)};
  const NumberFormat format = view.numberFormat();
  try {
    const LoadResult result = CalculateLoad(
        input, [&view](LoadWarning warning) { view.showMessage(WarningText(warning)); }, format);
    view.setText(kPipeCountBox, result.pipeCount);
    view.setText(kTonnageBox, result.tonnage);
  } catch (const ConversionFailure& failure) {
    view.showMessage(FailureMessage(failure, format));
    if (const char* entry = EntryControlName(failure.entry())) view.focus(entry);
  }
}

void About(Form1View& view) { view.showMessage(kAboutMessage); }

}  // namespace kargomer::ui
