#include "ui/web/window_markup.h"

#include <optional>
#include <string_view>
#include <vector>

#include "ui/layout.h"
#include "ui/texts.h"

namespace kargomer::ui::web {
namespace {

// The designed face first, then faces of its size and kind that show
// Cyrillic on Windows, Linux, macOS and phones.
constexpr std::string_view kFallbackFamilies =
    R"("Microsoft Sans Serif", Tahoma, "Liberation Sans", Arial, sans-serif)";

// A combo box's drop-down button, inside its frame on the right.
constexpr int kDropButtonPixels = 13;

// Screens up to this many CSS pixels wide, phones, get the window scaled up
// to their width; wider ones show it at 100%.
constexpr int kNarrowScreenPixels = 480;

// Where the mark-up says that a string ends, an escape keeps it text.
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string Attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + Escaped(value) + "\"";
}

// The box a label names, if any.
std::optional<Control> NamedBox(Control label) {
  for (const ControlRow& row : kControls) {
    if (row.caption == label) return row.id;
  }
  return std::nullopt;
}

// Keyboard order as the browser takes it: tabindex 1, 2, ... in the order
// of the table's tab indices.
std::string TabIndex(Control control) {
  const std::vector<Control> order = InTabOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] == control) return Attribute("tabindex", std::to_string(i + 1));
  }
  return {};
}

std::string FocusAtStart(Control control) { return control == kFirstFocus ? " autofocus" : ""; }

std::string Label(const ControlRow& row) {
  const std::optional<Control> box = NamedBox(row.id);
  const bool heading = row.kind == ControlKind::HeadingLabel;
  return "<label" + Attribute("id", row.name) + (box ? Attribute("for", FindControl(*box).name) : "") +
         (heading ? Attribute("class", "heading") : "") + ">" + Escaped(row.text) + "</label>";
}

// Numbers are typed into every box: a phone offers its decimal keypad.
std::string TextBox(const ControlRow& row) {
  return "<input" + Attribute("id", row.name) + Attribute("value", row.text) +
         R"( inputmode="decimal" autocomplete="off" spellcheck="false")" + TabIndex(row.id) +
         FocusAtStart(row.id) + ">";
}

// An edit box that takes any text, with a button for the fixed list and the
// list itself, shown below the box when opened.
std::string ComboBox(const ControlRow& row) {
  const std::string list = std::string(row.name) + "-list";
  std::string markup = "<input" + Attribute("id", row.name) + Attribute("value", row.text) +
                       R"( role="combobox" aria-autocomplete="none" aria-expanded="false")" +
                       Attribute("aria-controls", list) + R"( autocomplete="off" spellcheck="false")" +
                       TabIndex(row.id) + FocusAtStart(row.id) + ">";
  markup += "<button" + Attribute("id", std::string(row.name) + "-button") +
            R"( type="button" class="drop" tabindex="-1" aria-hidden="true"></button>)";
  markup += "<ul" + Attribute("id", list) + R"( role="listbox" hidden>)";
  for (const std::string_view item : ComboItems(row.id)) {
    markup += R"(<li role="option">)" + Escaped(item) + "</li>";
  }
  return markup + "</ul>";
}

std::string Button(const ControlRow& row) {
  const std::string description =
      row.id == kAboutButton ? Attribute("aria-description", kAboutDescription) : std::string();
  return "<button" + Attribute("id", row.name) + R"( type="button")" + description + TabIndex(row.id) +
         FocusAtStart(row.id) + ">" + Escaped(row.text) + "</button>";
}

std::string ControlMarkup(const ControlRow& row) {
  switch (row.kind) {
    case ControlKind::Label:
    case ControlKind::HeadingLabel:
      return Label(row);
    case ControlKind::TextBox:
      return TextBox(row);
    case ControlKind::ComboBox:
      return ComboBox(row);
    case ControlKind::Button:
      return Button(row);
  }
  return {};
}

// A length of so many pixels at 100%.
std::string Units(int pixels) { return "calc(" + std::to_string(pixels) + "*var(--u))"; }

struct Box {
  int left;
  int top;
  int width;
  int height;
};

std::string Rule(std::string_view selector, const Box& box) {
  return std::string(selector) + "{left:" + Units(box.left) + ";top:" + Units(box.top) +
         ";width:" + Units(box.width) + ";height:" + Units(box.height) + "}\n";
}

}  // namespace

std::string WindowMarkup() {
  std::string markup;
  for (const ControlRow& row : kControls) markup += ControlMarkup(row) + "\n";
  return markup;
}

std::string WindowStyle() {
  std::string style = "#form1{width:" + Units(ToPixels(kClientWidthTwips)) +
                      ";height:" + Units(ToPixels(kClientHeightTwips)) +
                      ";font-size:" + Units(DesignedFontPixels(kDesignDpi)) + ";font-family:\"" +
                      std::string(kDesignedFamily) + "\", " + std::string(kFallbackFamilies) + "}\n";
  // The unit is the width available over the window's: the container's
  // width leaves a scroll bar out, the viewport's is the fallback.
  const std::string narrow = "@media (max-width:" + std::to_string(kNarrowScreenPixels) + "px)";
  const std::string window = std::to_string(ToPixels(kClientWidthTwips));
  style += narrow + "{html{background:var(--face)}body{padding:0;--u:calc(100vw / " + window +
           ")}#form1{box-shadow:none}}\n";
  style += "@supports (width:1cqw){" + narrow + "{html{container-type:inline-size}body{--u:calc(100cqw / " +
           window + ")}}}\n";
  for (const ControlRow& row : kControls) {
    const Box box{ToPixels(row.left), ToPixels(row.top), ToPixels(row.width), ToPixels(row.height)};
    const std::string id = "#" + std::string(row.name);
    style += Rule(id, box);
    if (row.kind != ControlKind::ComboBox) continue;
    style += id + "{padding-right:" + Units(kDropButtonPixels + 1) + "}\n";
    style += Rule(id + "-button", {box.left + box.width - 1 - kDropButtonPixels, box.top + 1,
                                   kDropButtonPixels, box.height - 2});
    style += id + "-list{left:" + Units(box.left) + ";top:" + Units(box.top + box.height) +
             ";width:" + Units(box.width) + "}\n";
  }
  return style;
}

std::string MessageMarkup() {
  return R"(<dialog class="message" aria-labelledby="message-title" aria-describedby="message-text">)"
         R"(<form method="dialog"><p id="message-title" class="message-title">)" +
         Escaped(kApplicationTitle) +
         R"(</p><p id="message-text" class="message-text"></p>)"
         R"(<button class="message-ok" autofocus>OK</button></form></dialog>)";
}

}  // namespace kargomer::ui::web
