#pragma once

#include <QFont>
#include <string_view>

namespace kargomer::ui {

// The designed face is "MS Sans Serif"; where it is missing, Liberation Sans
// stands in: it has Cyrillic, and its metrics keep every caption whole in
// its box. The size is given in pixels, 8.25 pt at the 96 dpi the layout is
// drawn for, so text and control geometry scale together.
inline constexpr std::string_view kDesignedFamily = "MS Sans Serif";
inline constexpr std::string_view kStandInFamily = "Liberation Sans";
inline constexpr double kDesignedPointSize = 8.25;
inline constexpr int kDesignDpi = 96;

QFont ControlFont();

// The headings above the inputs and the results are underlined.
QFont HeadingFont();

}  // namespace kargomer::ui
