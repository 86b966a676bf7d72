#pragma once

#include <QFont>
#include <string_view>

namespace kargomer::ui::qt {

// Where the designed face is missing, Liberation Sans stands in: it has
// Cyrillic, and its metrics keep every caption whole in its box. The size is
// given in pixels, the designed points at the 96 dpi the layout is drawn
// for, so text and control geometry scale together.
inline constexpr std::string_view kStandInFamily = "Liberation Sans";

QFont ControlFont();

// The headings above the inputs and the results are underlined.
QFont HeadingFont();

}  // namespace kargomer::ui::qt
