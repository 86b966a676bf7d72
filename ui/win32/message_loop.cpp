/*
 * Pumps the thread's messages until WM_QUIT, whose wParam becomes the exit code.
 */
#include "ui/win32/message_loop.h"

namespace kargomer::ui::win32 {

void Deliver(HWND window, MSG& message) {
  // TRUE means already processed; dispatching again would repeat it.
  if (IsDialogMessageW(window, &message) != FALSE) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

int RunMessageLoop(HWND window) {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Deliver(window, message);
  return static_cast<int>(message.wParam);
}

}  // namespace kargomer::ui::win32
