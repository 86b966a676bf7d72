#include "ui/web/window_markup.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/layout.h"
#include "ui/texts.h"

namespace kargomer::ui::web {
namespace {

// The designed face first, then faces that show Cyrillic about as wide as
// it does, which leave both metal names room in their field: Windows' own,
// Linux's, ChromeOS's (Arimo) and Android's (Roboto); every Apple device
// has Tahoma or Arial. DejaVu Sans, where a Linux has no other, sets
// «нержавеющая сталь» 120 px wide at the designed size, more than the
// field holds, so it stands in as kWideFace.
constexpr std::string_view kFallbackFamilies =
    R"("Microsoft Sans Serif", Tahoma, "Liberation Sans", Arimo, Arial, Roboto, "Kargomer DejaVu Sans", sans-serif)";

// DejaVu Sans drawn a little narrower than Liberation Sans and Arial, at 86%
// of its size: its tall small letters keep it as legible. WebKit sets the
// adjusted size in whole pixels, which a few percent more would round up.
constexpr std::string_view kWideFace =
    R"(@font-face{font-family:"Kargomer DejaVu Sans";src:local("DejaVu Sans"),local("DejaVuSans");)"
    R"(size-adjust:86%})";

// A combo box's text starts as a text box's does; its drop-down button,
// inside its frame on the right, is just as wide as the arrow it shows
// with a pixel either side, so that the longest entry has room to spare.
constexpr int kComboTextPadding = 2;
constexpr int kDropButtonPixels = 7;
constexpr int kArrowWidthPixels = 5;
constexpr int kArrowHeightPixels = 3;

// Desktop windows up to this many CSS pixels wide get the window scaled to
// their width; wider ones show it at 100%. A touch screen fits it its own
// way, whatever its width.
constexpr int kNarrowScreenPixels = 480;

// On a touch screen the window grows until it fills the screen's width or
// height, but its text no larger than this: the largest body text of a
// tablet's apps (iOS's largest standard size, 23 pt), 2.09 times the
// designed size, with the smallest box then 40 px high.
constexpr int kLargestTouchTextPixels = 23;

// WCAG's least target for a pointer (2.5.8), in CSS pixels: a finger's
// every control is at least this large.
constexpr int kLeastTargetPixels = 24;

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

// An edit box that takes any text, with a button for the fixed list and the
// list itself, shown below the box when opened.
std::string ComboBox(const ControlRow& row) {
  const std::string list = std::string(row.name) + "-list";
  std::string markup = "<input" + Attribute("id", row.name) + Attribute("value", row.text) +
                       NamedByCaption(row) +
                       R"( role="combobox" aria-autocomplete="none" aria-expanded="false")" +
                       Attribute("aria-controls", list) + R"( autocomplete="off" spellcheck="false")" +
                       FocusAtStart(row.id) + ">";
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

// A length of so many pixels at 100%.
std::string Units(int pixels) { return "calc(" + std::to_string(pixels) + "*var(--u))"; }

std::string Pixels(int pixels) { return std::to_string(pixels) + "px"; }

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

// The drop-down button of a combo at box, placed from the window's right
// edge: a finger's is widened leftwards, over the end of the field's text.
std::string DropButtonRule(std::string_view selector, const Box& box) {
  const int right = ToPixels(kClientWidthTwips) - (box.left + box.width - 1);
  return std::string(selector) + "{right:" + Units(right) + ";top:" + Units(box.top + 1) +
         ";width:" + Units(kDropButtonPixels) + ";height:" + Units(box.height - 2) + "}\n";
}

// The rules that fit the window to a screen touched by a finger, with the
// unit --u that makes the window as wide as width or as high as height.
std::string TouchRules(std::string_view width, std::string_view height) {
  const std::string least = Pixels(kLeastTargetPixels);
  const std::string unit = "min(" + std::string(width) + " / " + std::to_string(ToPixels(kClientWidthTwips)) +
                           ", " + std::string(height) + " / " + std::to_string(ToPixels(kClientHeightTwips)) +
                           ", " + Pixels(kLargestTouchTextPixels) + " / " +
                           std::to_string(DesignedFontPixels(kDesignDpi)) + ")";
  std::string rules = "html{background:var(--face)}";
  rules += "body{padding:0;min-height:" + std::string(height) +
           ";box-sizing:border-box;display:flex;flex-direction:column;justify-content:center;--u:" + unit +
           "}";
  rules += "#form1{box-shadow:none}";
  // A target too small for a finger reaches further than it shows.
  rules += "#form1 .drop{width:max(" + Units(kDropButtonPixels) + "," + least + ")}";
  rules +=
      "#form1 button:not(.drop)::before{content:\"\";position:absolute;left:50%;top:50%;width:max(100%," +
      least + ");height:max(100%," + least + ");transform:translate(-50%,-50%)}";
  rules += "#form1 [role=option]{display:flex;align-items:center;min-height:" + least + "}";
  return rules;
}

}  // namespace

std::string WindowMarkup() {
  std::string markup = R"(<h1 class="unseen">)" + Escaped(kWindowTitle) + "</h1>\n";
  for (const ControlRow* row : InDocumentOrder()) markup += ControlMarkup(*row) + "\n";
  // What a calculation wrote, said by a screen reader once it is done.
  return markup + R"(<p id="announcement" class="unseen" role="status"></p>)" + "\n";
}

std::string WindowStyle() {
  const std::string windowWidth = std::to_string(ToPixels(kClientWidthTwips));
  std::string style = std::string(kWideFace) + "\n";
  style += "#form1,.message,#tip{font-family:\"" + std::string(kDesignedFamily) + "\", " +
           std::string(kFallbackFamilies) + "}\n";
  style += "#form1{width:" + Units(ToPixels(kClientWidthTwips)) +
           ";height:" + Units(ToPixels(kClientHeightTwips)) +
           ";font-size:" + Units(DesignedFontPixels(kDesignDpi)) + "}\n";
  // The unit is the width available over the window's: the container's
  // width leaves a scroll bar out, the viewport's is the fallback.
  const std::string narrow = "@media (max-width:" + std::to_string(kNarrowScreenPixels) + "px)";
  style += narrow + "{html{background:var(--face)}body{padding:0;--u:calc(100vw / " + windowWidth +
           ")}#form1{box-shadow:none}}\n";
  style += "@supports (width:1cqw){" + narrow + "{html{container-type:inline-size}body{--u:calc(100cqw / " +
           windowWidth + ")}}}\n";
  // A finger's screen, after the narrow one, of any width: where the
  // browser knows the height that its bars leave, the window keeps to it.
  const std::string touch = "@media (pointer:coarse)";
  style += touch + "{" + TouchRules("100vw", "100vh") + "}\n";
  style += "@supports (width:1cqw) and (height:1svh){" + touch + "{html{container-type:inline-size}" +
           TouchRules("100cqw", "100svh") + "}}\n";
  for (const ControlRow& row : kControls) {
    const Box box{ToPixels(row.left), ToPixels(row.top), ToPixels(row.width), ToPixels(row.height)};
    const std::string id = "#" + std::string(row.name);
    style += Rule(id, box);
    if (row.kind != ControlKind::ComboBox) continue;
    style += DropButtonRule(id + "-button", box);
    style += id + "-list{left:" + Units(box.left) + ";top:" + Units(box.top + box.height) +
             ";width:" + Units(box.width) + "}\n";
  }
  // A combo's text stops short of its drop-down button.
  style += "#form1 [role=combobox]{padding:0 " + Units(kDropButtonPixels) + " 0 " + Units(kComboTextPadding) +
           "}\n";
  // The arrow at the drop-down button's right, in the text's colour.
  style += "#form1 .drop::after{content:\"\";position:absolute;top:50%;right:" +
           Units((kDropButtonPixels - kArrowWidthPixels) / 2) + ";width:" + Units(kArrowWidthPixels) +
           ";height:" + Units(kArrowHeightPixels) + ";margin-top:calc(" + std::to_string(kArrowHeightPixels) +
           "*var(--u) / -2);background:currentColor;clip-path:polygon(0 0,100% 0,50% 100%);"
           "forced-color-adjust:none}\n";
  return style;
}

std::string MessageMarkup() {
  return R"(<dialog class="message" aria-labelledby="message-title" aria-describedby="message-text">)"
         R"(<form method="dialog"><p id="message-title" class="message-title">)" +
         Escaped(kApplicationTitle) +
         R"(</p><p id="message-text" class="message-text" aria-live="assertive"></p>)"
         R"(<button class="message-ok" autofocus>OK</button></form></dialog>)";
}

}  // namespace kargomer::ui::web
