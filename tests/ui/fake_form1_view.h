#pragma once

// A window without a toolkit: it starts with the layout table's texts and
// no tooltips, records every message with the result texts it found when it
// appeared, and remembers where the focus was sent.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form1_view.h"
#include "ui/layout.h"

namespace kargomer::ui::testing {

struct ShownMessage {
  std::string text;
  std::string pipeCount;  // the pipe count box while the message was up
  std::string tonnage;    // the tonnage box likewise
};

class FakeForm1View : public Form1View {
 public:
  explicit FakeForm1View(NumberFormat format) : format_(std::move(format)) {
    for (const ControlRow& row : kControls) texts_[row.name] = row.text;
  }

  [[nodiscard]] std::string text(std::string_view control) const override {
    return texts_.at(std::string(control));
  }
  void setText(std::string_view control, std::string_view text) override {
    texts_.at(std::string(control)) = text;
  }
  void setToolTip(std::string_view control, std::string_view text) override {
    toolTips[std::string(control)] = text;
  }
  void showMessage(std::string_view text) override {
    messages.push_back({std::string(text), texts_.at(kPipeCountBox), texts_.at(kTonnageBox)});
  }
  void focus(std::string_view control) override { focused = control; }
  [[nodiscard]] NumberFormat numberFormat() const override { return format_; }

  [[nodiscard]] std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const ShownMessage& message : messages) texts.push_back(message.text);
    return texts;
  }
  [[nodiscard]] std::map<std::string, std::string> texts() const { return texts_; }

  std::vector<ShownMessage> messages;
  std::map<std::string, std::string> toolTips;
  std::string focused;

 private:
  NumberFormat format_;
  std::map<std::string, std::string> texts_;
};

}  // namespace kargomer::ui::testing
