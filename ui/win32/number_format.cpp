#include "ui/win32/number_format.h"

#include <windows.h>

#include <array>

#include "ui/win32/utf16.h"

namespace kargomer::ui::win32 {
namespace {

std::string UserSetting(LCTYPE setting) {
  // Windows allows at most four characters for either separator.
  std::array<wchar_t, 8> value{};
  const int length =
      GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, setting, value.data(), static_cast<int>(value.size()));
  if (length <= 1) return {};
  return ToUtf8(std::wstring_view(value.data(), static_cast<std::size_t>(length - 1)));
}

}  // namespace

NumberFormat UserNumberFormat() {
  std::string decimal = UserSetting(LOCALE_SDECIMAL);
  // A locale that names no decimal separator still reads the point.
  return {decimal.empty() ? std::string(1, '.') : std::move(decimal), UserSetting(LOCALE_STHOUSAND)};
}

}  // namespace kargomer::ui::win32
