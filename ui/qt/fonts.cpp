#include "ui/qt/fonts.h"

#include <QFontDatabase>

#include "ui/layout.h"
#include "ui/qt/utf8.h"

namespace kargomer::ui::qt {

QFont ControlFont() {
  // Asking for the family first, rather than listing both in the font,
  // spares the system's slow search for fallbacks of a missing face.
  static const QString family = QFontDatabase::hasFamily(FromUtf8(kDesignedFamily))
                                    ? FromUtf8(kDesignedFamily)
                                    : FromUtf8(kStandInFamily);
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(DesignedFontPixels(kDesignDpi));
  return font;
}

QFont HeadingFont() {
  QFont font = ControlFont();
  font.setUnderline(true);
  return font;
}

}  // namespace kargomer::ui::qt
