#pragma once

// The window's texts are UTF-8; Windows' are UTF-16. Only the Win32 shell
// converts, at the edge of every call into Windows.

#include <string>
#include <string_view>

namespace kargomer::ui::win32 {

std::wstring ToUtf16(std::string_view text);
std::string ToUtf8(std::wstring_view text);

}  // namespace kargomer::ui::win32
