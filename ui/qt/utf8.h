#pragma once

// The window's texts are UTF-8; Qt's are UTF-16.

#include <QString>
#include <string_view>

namespace kargomer::ui::qt {

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace kargomer::ui::qt
