#include "ui/win32/dpi_functions.h"

#include <array>
#include <string>

namespace kargomer::ui::win32 {
namespace {

// A looked-up address, as the function type it has on the Windows that
// exports it.
template <typename Function>
void LookUp(HMODULE module, const char* name, Function& function) {
  if (module == nullptr) return;
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// shcore.dll comes with Windows 8.1 and later, from the system folder only:
// a DLL of that name beside the program is never loaded instead.
HMODULE LoadShcore() {
  std::array<wchar_t, MAX_PATH> folder{};
  const UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  if (length == 0 || length >= folder.size()) return nullptr;
  const std::wstring path = std::wstring(folder.data(), length) + L"\\shcore.dll";
  return LoadLibraryW(path.c_str());
}

DpiFunctions LookUpDpiFunctions() {
  DpiFunctions functions;
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  LookUp(user32, "GetDpiForWindow", functions.getDpiForWindow);
  LookUp(user32, "AdjustWindowRectExForDpi", functions.adjustWindowRectExForDpi);
  // Loaded for the program's lifetime: the window asks it again on every
  // change of resolution.
  LookUp(LoadShcore(), "GetDpiForMonitor", functions.getDpiForMonitor);
  return functions;
}

int SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

const DpiFunctions& SystemDpiFunctions() {
  static const DpiFunctions functions = LookUpDpiFunctions();
  return functions;
}

int WindowDpi(const DpiFunctions& functions, HWND window) {
  if (functions.getDpiForWindow != nullptr) return static_cast<int>(functions.getDpiForWindow(window));
  if (functions.getDpiForMonitor != nullptr) {
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (SUCCEEDED(functions.getDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
                                             MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) {
      return static_cast<int>(dpiY);
    }
  }
  return SystemDpi();
}

void AdjustFrame(const DpiFunctions& functions, RECT& rect, DWORD style, int dpi) {
  if (functions.adjustWindowRectExForDpi != nullptr) {
    functions.adjustWindowRectExForDpi(&rect, style, FALSE, 0, static_cast<UINT>(dpi));
  } else {
    // Before Windows 10 1607 the frame is drawn at the system's resolution
    // on every monitor, which is what this measures it at.
    AdjustWindowRectEx(&rect, style, FALSE, 0);
  }
}

}  // namespace kargomer::ui::win32
