/*
 * Builds the window's fonts; the heading font is the control font underlined, so both share
 * families and size.
 */
#include "ui/fonts.h"

#include <QStringList>
#include <cmath>

namespace kargomer::ui {

QFont ControlFont() {
  QFont font;
  font.setFamilies({QString::fromUtf8(kDesignedFamily), QString::fromUtf8(kStandInFamily)});
  font.setStyleHint(QFont::SansSerif);
  constexpr double kPointsPerInch = 72.0;
  // 8.25 * 96 / 72 gives exactly 11 pixels.
  font.setPixelSize(static_cast<int>(std::lround(kDesignedPointSize * kDesignDpi / kPointsPerInch)));
  return font;
}

QFont HeadingFont() {
  QFont font = ControlFont();
  font.setUnderline(true);
  return font;
}

}  // namespace kargomer::ui
