// Writes the layout table as JSON for the browser checks, in CSS pixels at
// 100% as the page places the controls, with the tab order, the titles, the
// heading each control stands under, and the messages that the
// screen-reader check opens:
//   kargomer_layout_json OUTPUT
// Run at build time under node, so the checks never restate the window.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/commands.h"
#include "ui/form1_view.h"
#include "ui/layout.h"
#include "ui/texts.h"

namespace {

namespace ui = kargomer::ui;

// Only a quote and a backslash need escaping in the table's texts.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string_view KindName(ui::ControlKind kind) {
  switch (kind) {
    case ui::ControlKind::Label:
      return "Label";
    case ui::ControlKind::HeadingLabel:
      return "HeadingLabel";
    case ui::ControlKind::TextBox:
      return "TextBox";
    case ui::ControlKind::ComboBox:
      return "ComboBox";
    case ui::ControlKind::Button:
      return "Button";
  }
  return {};
}

// A control's name, or null for none.
std::string Name(std::optional<ui::Control> control) {
  return control ? Quoted(ui::FindControl(*control).name) : std::string("null");
}

std::string Row(const ui::ControlRow& row) {
  std::string json = "{\"name\": " + Quoted(row.name) + ", \"kind\": " + Quoted(KindName(row.kind)) +
                     ", \"text\": " + Quoted(row.text) +
                     ", \"left\": " + std::to_string(ui::ToPixels(row.left)) +
                     ", \"top\": " + std::to_string(ui::ToPixels(row.top)) +
                     ", \"width\": " + std::to_string(ui::ToPixels(row.width)) +
                     ", \"height\": " + std::to_string(ui::ToPixels(row.height)) +
                     ", \"tabIndex\": " + std::to_string(row.tabIndex) +
                     ", \"caption\": " + Name(row.caption) + ", \"heading\": " + Name(ui::HeadingOf(row.id));
  if (row.kind == ui::ControlKind::ComboBox) {
    std::string items;
    for (const std::string_view item : ui::ComboItems(row.id))
      items += (items.empty() ? "" : ", ") + Quoted(item);
    json += ", \"items\": [" + items + "]";
  }
  return json + "}";
}

// The controls that take the focus, by their tab indexes.
std::string TabOrder() {
  std::vector<const ui::ControlRow*> rows;
  for (const ui::ControlRow& row : ui::kControls)
    if (ui::TakesFocus(row.kind)) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(), [](const ui::ControlRow* a, const ui::ControlRow* b) {
    return a->tabIndex < b->tabIndex;
  });
  std::string order;
  for (const ui::ControlRow* row : rows) order += (order.empty() ? "" : ", ") + Quoted(row->name);
  return "[" + order + "]";
}

// A window that keeps only the messages that its commands show, its boxes
// holding what they open with but the one typed into, if any. Its numbers are
// written as Qt's C locale and an English browser alike write them, with a
// decimal point: the one separator that a message names.
class MessageRecorder final : public ui::Form1View {
 public:
  MessageRecorder(std::optional<ui::Control> box, std::string_view typed) : box_(box), typed_(typed) {}

  [[nodiscard]] std::string text(ui::Control control) const override {
    return std::string(control == box_ ? typed_ : ui::FindControl(control).text);
  }
  void setText(ui::Control /*control*/, std::string_view /*text*/) override {}
  void setToolTip(ui::Control /*control*/, std::string_view /*text*/) override {}
  void showMessage(std::string_view text) override {
    messages_ += (messages_.empty() ? "" : ", ") + Quoted(text);
  }
  void focus(ui::Control /*control*/) override {}
  void selectAll(ui::Control /*control*/) override {}
  void announce(std::string_view /*text*/) override {}
  [[nodiscard]] kargomer::NumberFormat numberFormat() const override { return {".", ","}; }

  // The messages shown so far, as a JSON array.
  [[nodiscard]] std::string messages() const { return "[" + messages_ + "]"; }

 private:
  std::optional<ui::Control> box_;
  std::string_view typed_;
  std::string messages_;
};

// The messages that the button pressed shows, the box given the text typed.
std::string MessagesOf(ui::Control button, std::optional<ui::Control> box = {}, std::string_view typed = {}) {
  MessageRecorder window(box, typed);
  ui::Press(window, button);
  return window.messages();
}

std::string Messages() {
  return "{\"diameter 5\": " + MessagesOf(ui::kCalculateButton, ui::kDiameterBox, "5") +
         ", \"length abc\": " + MessagesOf(ui::kCalculateButton, ui::kLengthBox, "abc") +
         ", \"about\": " + MessagesOf(ui::kAboutButton) + "}";
}

std::string Layout() {
  std::string controls;
  for (const ui::ControlRow& row : ui::kControls)
    controls += (controls.empty() ? "\n  " : ",\n  ") + Row(row);
  return "{\"width\": " + std::to_string(ui::ToPixels(ui::kClientWidthTwips)) +
         ", \"height\": " + std::to_string(ui::ToPixels(ui::kClientHeightTwips)) +
         ", \"windowTitle\": " + Quoted(ui::kWindowTitle) +
         ", \"messageTitle\": " + Quoted(ui::kApplicationTitle) +
         ", \"firstFocus\": " + Quoted(ui::FindControl(ui::kFirstFocus).name) +
         ", \"tabOrder\": " + TabOrder() + ", \"results\": [" +
         Quoted(ui::FindControl(ui::kPipeCountBox).name) + ", " +
         Quoted(ui::FindControl(ui::kTonnageBox).name) + "], \"messages\": " + Messages() +
         ", \"controls\": [" + controls + "\n]}\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kargomer_layout_json OUTPUT\n", stderr);
    return 2;
  }
  std::ofstream output(argv[1], std::ios::binary);
  output << Layout();
  if (!output.flush()) {
    std::fprintf(stderr, "kargomer_layout_json: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
