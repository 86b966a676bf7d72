// The module's entries, which shell.js calls. A command reads the fields
// the page wrote into the buffer that kargomer_fields gave (page_view.h), and
// returns its steps, ended by a zero byte and kept until the next command.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>

#include "ui/commands.h"
#include "ui/layout.h"
#include "ui/web/page_view.h"

namespace {

using kargomer::ui::Control;
using kargomer::ui::web::PageView;

std::string& Fields() {
  static std::string fields;
  return fields;
}

template <typename Command>
const char* Run(Command command) {
  static std::string steps;
  PageView view(Fields());
  command(view);
  steps = view.steps();
  return steps.c_str();
}

}  // namespace

extern "C" {

// Room for the page's fields, size bytes.
EMSCRIPTEN_KEEPALIVE char* kargomer_fields(std::size_t size) {
  Fields().resize(size);
  return Fields().data();
}

// The controls' own names in the layout table's order, each field ended
// as the steps' are: the page finds the elements by them.
EMSCRIPTEN_KEEPALIVE const char* kargomer_controls() {
  static const std::string names = [] {
    std::string joined;
    for (const kargomer::ui::ControlRow& row : kargomer::ui::kControls) {
      joined += row.name;
      joined += kargomer::ui::web::kFieldEnd;
    }
    return joined;
  }();
  return names.c_str();
}

// What the window does as it opens: the result boxes' tooltips.
EMSCRIPTEN_KEEPALIVE const char* kargomer_open() { return Run(kargomer::ui::ExplainInitialResults); }

// A press of the control at that index of the layout table.
EMSCRIPTEN_KEEPALIVE const char* kargomer_press(std::size_t index) {
  return Run([index](PageView& view) {
    if (index < kargomer::ui::kControls.size()) {
      kargomer::ui::web::PressInPage(view, static_cast<Control>(index));
    }
  });
}

}  // extern "C"
