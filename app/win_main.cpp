#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "ui/texts.h"
#include "ui/win32/form1_window.h"
#include "ui/win32/message_box.h"
#include "ui/win32/message_loop.h"

// Named as Windows' own header declares it.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/, int nShowCmd) {
  using namespace kargomer::ui;
  // The manifest asks for the visual-styles controls; this loads them.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  try {
    win32::Form1Window window(hInstance);
    ShowWindow(window.handle(), nShowCmd);
    return win32::RunMessageLoop(window.handle());
  } catch (const win32::WindowCreationFailure& failure) {
    win32::ShowMessageBox(nullptr, std::string(kWindowCreationFailed) + " " + std::string(kWindowsErrorCode) +
                                       " " + std::to_string(failure.error()) + ".");
    return EXIT_FAILURE;
  }
}
