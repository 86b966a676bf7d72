#pragma once

// The resolution functions that only newer Windows has. The program is
// built for Windows 7, so it finds them at run time: each is null where
// this Windows lacks it, and the window falls back on what it has.
//   Windows 10 1607 and later: the window's own resolution (per-monitor v2).
//   Windows 8.1: its monitor's resolution, from shcore.dll.
//   Windows 7 and 8: the system's resolution, the same on every monitor.
// Tests lay the window out with tables of their own, as each Windows has it.

#include <windows.h>
// After windows.h, which it needs.
#include <shellscalingapi.h>

namespace kargomer::ui::win32 {

struct DpiFunctions {
  UINT(WINAPI* getDpiForWindow)(HWND window) = nullptr;
  BOOL(WINAPI* adjustWindowRectExForDpi)
  (RECT* rect, DWORD style, BOOL menu, DWORD extendedStyle, UINT dpi) = nullptr;
  HRESULT(WINAPI* getDpiForMonitor)
  (HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* dpiX, UINT* dpiY) = nullptr;
};

// What this Windows has, looked up once.
const DpiFunctions& SystemDpiFunctions();

// The resolution the window is to be laid out at.
int WindowDpi(const DpiFunctions& functions, HWND window);

// Grows a client rectangle to the window's outer one, with a frame of the
// given style at the given resolution.
void AdjustFrame(const DpiFunctions& functions, RECT& rect, DWORD style, int dpi);

}  // namespace kargomer::ui::win32
