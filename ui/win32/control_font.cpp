#include "ui/win32/control_font.h"

#include "ui/layout.h"
#include "ui/win32/utf16.h"

namespace kargomer::ui::win32 {

HFONT MakeControlFont(int dpi, bool underlined) {
  return CreateFontW(-DesignedFontPixels(dpi), 0, 0, 0, FW_NORMAL, FALSE, underlined ? TRUE : FALSE, FALSE,
                     RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, ToUtf16(kDesignedFamily).c_str());
}

}  // namespace kargomer::ui::win32
