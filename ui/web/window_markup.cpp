#include "ui/web/window_markup.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layout.h"
#include "ui/texts.h"

namespace kargomer::ui::web {
namespace {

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

// The controls in the order a screen reader meets them, the order Windows
// takes from the tab indices: so the keyboard's order needs no tabindex.
// A caption comes just before the box it names, as Windows finds it, and
// a heading, which takes no focus, just before the first it heads.
std::vector<const ControlRow*> InDocumentOrder() {
  std::vector<const ControlRow*> rows;
  for (const ControlRow& row : kControls) {
    if (!NamedBox(row.id) && row.kind != ControlKind::HeadingLabel) rows.push_back(&row);
  }
  std::sort(rows.begin(), rows.end(),
            [](const ControlRow* a, const ControlRow* b) { return a->tabIndex < b->tabIndex; });
  std::vector<const ControlRow*> order;
  for (const ControlRow* row : rows) {
    const ControlRow* first = row->caption ? &FindControl(*row->caption) : row;
    const std::optional<Control> heading = HeadingOf(first->id);
    if (heading && std::find(order.begin(), order.end(), &FindControl(*heading)) == order.end()) {
      order.push_back(&FindControl(*heading));
    }
    if (first != row) order.push_back(first);
    order.push_back(row);
  }
  return order;
}

std::string FocusAtStart(Control control) { return control == kFirstFocus ? " autofocus" : ""; }

std::string Label(const ControlRow& row) {
  if (row.kind == ControlKind::HeadingLabel) {
    return "<h2" + Attribute("id", row.name) + R"( class="heading">)" + Escaped(row.text) + "</h2>";
  }
  const std::optional<Control> box = NamedBox(row.id);
  // A screen reader hears a caption as its box's name alone, not as text
  // too: reading by lines, Orca leaves out a label on its box's line and,
  // just after the label's first line, the box's name, so the end of a
  // caption wrapped beside its box would go unheard.
  return "<label" + Attribute("id", row.name) +
         (box ? Attribute("for", FindControl(*box).name) + R"( aria-hidden="true")" : "") + ">" +
         Escaped(row.text) + "</label>";
}

// A box is named by its caption, which the accessibility tree leaves out.
std::string NamedByCaption(const ControlRow& row) {
  return row.caption ? Attribute("aria-labelledby", FindControl(*row.caption).name) : std::string();
}

// Numbers are typed into the entry boxes: a phone offers its decimal
// keypad. A result is read, not typed: a tap shows its tooltip and brings
// up no keyboard, while a real keyboard types into it as on the desktop.
std::string TextBox(const ControlRow& row) {
  const bool result = row.id == kPipeCountBox || row.id == kTonnageBox;
  return "<input" + Attribute("id", row.name) + Attribute("value", row.text) + NamedByCaption(row) +
         Attribute("inputmode", result ? "none" : "decimal") + R"( autocomplete="off" spellcheck="false")" +
         FocusAtStart(row.id) + ">";
}

// An edit box that takes any text, with an arrow for the fixed list and the
// list itself, shown below the box when opened. The arrow is drawn over the
// box, which takes the presses on it: the field is one target, as a desktop
// combo box is. A list of fixed entries is picked by a finger, not typed: a
// tap opens it and brings up no keyboard, while a real keyboard types into
// the box as on the desktop.
std::string ComboBox(const ControlRow& row) {
  const std::string list = std::string(row.name) + "-list";
  std::string markup =
      "<input" + Attribute("id", row.name) + Attribute("value", row.text) + NamedByCaption(row) +
      R"( role="combobox" aria-autocomplete="none" aria-expanded="false")" +
      Attribute("aria-controls", list) + R"( inputmode="none" autocomplete="off" spellcheck="false")" +
      FocusAtStart(row.id) + ">";
  markup += "<span" + Attribute("id", std::string(row.name) + "-arrow") +
            R"( class="arrow" aria-hidden="true"></span>)";
  markup += "<ul" + Attribute("id", list) + R"( role="listbox" hidden>)";
  for (const std::string_view item : ComboItems(row.id)) {
    markup += R"(<li role="option">)" + Escaped(item) + "</li>";
  }
  return markup + "</ul>";
}

std::string Button(const ControlRow& row) {
  const std::string description =
      row.id == kAboutButton ? Attribute("aria-description", kAboutDescription) : std::string();
  return "<button" + Attribute("id", row.name) + R"( type="button")" + description + FocusAtStart(row.id) +
         ">" + Escaped(row.text) + "</button>";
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

}  // namespace

std::string WindowMarkup() {
  std::string markup = R"(<h1 class="unseen">)" + Escaped(kWindowTitle) + "</h1>\n";
  for (const ControlRow* row : InDocumentOrder()) markup += ControlMarkup(*row) + "\n";
  // What a calculation wrote, said by a screen reader once it is done.
  return markup + R"(<p id="announcement" class="unseen" role="status"></p>)" + "\n";
}

std::string WindowGeometry() {
  std::string data = "--window-width:" + std::to_string(ToPixels(kClientWidthTwips)) +
                     ";--window-height:" + std::to_string(ToPixels(kClientHeightTwips)) +
                     ";--font-pixels:" + std::to_string(DesignedFontPixels(kDesignDpi)) +
                     ";--designed-family:\"" + std::string(kDesignedFamily) + "\"";
  std::string geometry = ":root{" + data + "}\n";
  for (const ControlRow& row : kControls) {
    // A combo's arrow and list are placed from its box.
    const std::string id = "#" + std::string(row.name);
    std::string selector = id;
    if (row.kind == ControlKind::ComboBox) {
      selector.append(",").append(id).append("-arrow,").append(id).append("-list");
    }
    geometry += selector + "{--left:" + std::to_string(ToPixels(row.left)) +
                ";--top:" + std::to_string(ToPixels(row.top)) +
                ";--width:" + std::to_string(ToPixels(row.width)) +
                ";--height:" + std::to_string(ToPixels(row.height)) + "}\n";
  }
  return geometry;
}

std::string MessageMarkup() {
  return R"(<dialog class="message" aria-labelledby="message-title" aria-describedby="message-text">)"
         R"(<form method="dialog"><p id="message-title" class="message-title">)" +
         Escaped(kApplicationTitle) +
         R"(</p><p id="message-text" class="message-text" aria-live="assertive"></p>)"
         R"(<button class="message-ok" autofocus>OK</button></form></dialog>)";
}

}  // namespace kargomer::ui::web
