#pragma once

// The window as HTML, and the numbers of its style, made from the layout
// table when the page is built, so that the page shows it before any script
// has run. The style itself, the faces, the colours, the narrow and touch
// screens' rules, is ui/web/style.css.in.

#include <string>
#include <string_view>

namespace kargomer::ui::web {

// Desktop windows up to this many CSS pixels wide get the window scaled to
// their width; wider ones show it at 100%. A touch screen fits it its own
// way, whatever its width.
inline constexpr int kNarrowScreenPixels = 480;

// The window's face in the light and the dark scheme, as the page's style
// mixes it from the system's colours: the colour a browser gives its own
// bars beside the page, and an installed app its title bar.
inline constexpr std::string_view kLightFace = "#f0f0f0";
inline constexpr std::string_view kDarkFace = "#202020";

// The controls, each an element whose id is the control's own name, in the
// order a screen reader meets them: the tab order, each caption just before
// its box and each heading just before the first control it heads, under a
// hidden heading with the program's name; then the live region that says
// what a calculation wrote.
std::string WindowMarkup();

// The data the style places the window by, as custom properties in CSS
// pixels at 100%: the window's size, its font's size and face on :root, and
// each control's --left, --top, --width and --height on its own id (a
// combo's also on its arrow and list).
std::string WindowGeometry();

// The template of one message box, as the desktop's: the program's title,
// the message and one OK button. The message describes the box and is an
// assertive live region, which the page fills anew once the box is shown.
std::string MessageMarkup();

}  // namespace kargomer::ui::web
