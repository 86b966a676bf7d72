#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "ui/win32/form1_window.h"
#include "ui/win32/message_loop.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show) {
  // The manifest asks for the visual-styles controls; this loads them.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  kargomer::ui::win32::Form1Window window(instance);
  ShowWindow(window.handle(), show);
  return kargomer::ui::win32::RunMessageLoop(window.handle());
}
