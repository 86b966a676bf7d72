#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "ui/win32/form1_window.h"
#include "ui/win32/message_loop.h"

// Named as Windows' own header declares it.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/, int nShowCmd) {
  // The manifest asks for the visual-styles controls; this loads them.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  kargomer::ui::win32::Form1Window window(hInstance);
  ShowWindow(window.handle(), nShowCmd);
  return kargomer::ui::win32::RunMessageLoop(window.handle());
}
