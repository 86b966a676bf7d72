// The pointer types in DpiFunctions are written by hand: the Windows 7
// headers that the program is built with do not declare these functions.
// Compiled for Windows 10, whose headers do, this holds each one to the
// SDK's type, calling convention included (which counts on x86).

#include <type_traits>

#include "ui/win32/dpi_functions.h"

namespace kargomer::ui::win32 {

static_assert(std::is_same_v<decltype(DpiFunctions::getDpiForWindow), decltype(&GetDpiForWindow)>);
static_assert(
    std::is_same_v<decltype(DpiFunctions::adjustWindowRectExForDpi), decltype(&AdjustWindowRectExForDpi)>);
static_assert(std::is_same_v<decltype(DpiFunctions::getDpiForMonitor), decltype(&GetDpiForMonitor)>);

}  // namespace kargomer::ui::win32
