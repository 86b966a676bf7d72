/*
 * Subclasses a push button so that losing the focus turns a default style back into a plain one.
 */
#include "ui/win32/push_button.h"

// After windows.h, which it needs.
#include <commctrl.h>

namespace kargomer::ui::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;

LRESULT CALLBACK ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                 DWORD_PTR /*data*/) {
  switch (message) {
    case WM_KILLFOCUS: {
      // The button handles the loss first; its style is read afterwards.
      const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
      const auto style = static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE));
      // The type is a value in the low bits, so it is masked before comparing.
      if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      return result;
    }
    case WM_NCDESTROY:
      // The last message a window gets, so the subclass ends here.
      RemoveWindowSubclass(button, &ButtonProcedure, kSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

}  // namespace

void DropDefaultFrameOnLeaving(HWND button) { SetWindowSubclass(button, &ButtonProcedure, kSubclassId, 0); }

}  // namespace kargomer::ui::win32
