#pragma once

// A window without a toolkit: it starts with the layout table's texts and
// no tooltips, records every message with the result texts it found when it
// appeared, and remembers where the focus was sent and what was selected.

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form1_view.h"
#include "ui/layout.h"

namespace kargomer::ui {
// Names a control in test output by its own name.
inline void PrintTo(Control control, std::ostream* out) { *out << FindControl(control).name; }
}  // namespace kargomer::ui

namespace kargomer::ui::testing {

struct ShownMessage {
  std::string text;
  std::string pipeCount;  // the pipe count box while the message was up
  std::string tonnage;    // the tonnage box likewise
};

class FakeForm1View : public Form1View {
 public:
  explicit FakeForm1View(NumberFormat format) : format_(std::move(format)) {
    for (const ControlRow& row : kControls) texts_[row.id] = row.text;
  }

  [[nodiscard]] std::string text(Control control) const override { return texts_.at(control); }
  void setText(Control control, std::string_view text) override { texts_.at(control) = text; }
  void setToolTip(Control control, std::string_view text) override { toolTips[control] = text; }
  void showMessage(std::string_view text) override {
    messages.push_back({std::string(text), texts_.at(kPipeCountBox), texts_.at(kTonnageBox)});
  }
  void focus(Control control) override { focused = control; }
  void selectAll(Control control) override { selected = control; }
  void announce(std::string_view text) override { announcements.emplace_back(text); }
  [[nodiscard]] NumberFormat numberFormat() const override { return format_; }

  [[nodiscard]] std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const ShownMessage& message : messages) texts.push_back(message.text);
    return texts;
  }
  [[nodiscard]] std::map<Control, std::string> texts() const { return texts_; }

  std::vector<ShownMessage> messages;
  std::map<Control, std::string> toolTips;
  std::optional<Control> focused;
  std::optional<Control> selected;
  std::vector<std::string> announcements;

 private:
  NumberFormat format_;
  std::map<Control, std::string> texts_;
};

}  // namespace kargomer::ui::testing
