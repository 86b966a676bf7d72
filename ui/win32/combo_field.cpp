#include "ui/win32/combo_field.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ui/win32/control_text.h"
#include "ui/win32/utf16.h"

namespace kargomer::ui::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;
// The frame keeps its outer line, the one that outlines the field; the
// edit part covers the rest of it beside the text: with visual styles that
// is the field's own background, in the classic look the frame's inner,
// darker line.
constexpr int kFrameLineKept = 1;
// The edit part covers at most this share of the button, from its left
// edge: a quarter, clear of the arrow in the button's middle.
constexpr int kCoverableButtonShare = 4;  // one part in four

// The width of a text in the edit part's font.
int TextWidth(HWND edit, const std::wstring& text) {
  const HDC dc = GetDC(edit);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, previous);
  ReleaseDC(edit, dc);
  return static_cast<int>(extent.cx);
}

// A move of the edit part by its combo box, which sets its place and size
// at once, takes the room for the text instead.
void TakeRoom(HWND edit, const std::wstring& text, WINDOWPOS& position) {
  if ((position.flags & (SWP_NOMOVE | SWP_NOSIZE)) != 0) return;
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof(parts);
  if (GetComboBoxInfo(GetParent(edit), &parts) == FALSE) return;
  // The button has been placed already; the edit part stands left of it.
  const RECT& button = parts.rcButton;
  if (button.left < position.x + position.cx) return;
  const int furthest = button.left + (button.right - button.left) / kCoverableButtonShare;
  const int needed = kFrameLineKept + TextWidth(edit, text);
  position.x = kFrameLineKept;
  position.cx = std::clamp(needed, static_cast<int>(button.left), furthest) - kFrameLineKept;
}

void RemoveMargins(HWND edit) { SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0); }

LRESULT CALLBACK EditPartProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                   DWORD_PTR data) {
  auto* text = reinterpret_cast<std::wstring*>(data);
  switch (message) {
    case WM_WINDOWPOSCHANGING:
      TakeRoom(edit, *text, *reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_SETFONT: {
      // A new font brings margins of its own.
      const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
      RemoveMargins(edit);
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, &EditPartProcedure, kSubclassId);
      delete text;
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

void GiveEditPartRoomFor(HWND combo, std::string_view text) {
  const HWND edit = EditPart(combo);
  if (edit == combo) return;
  auto kept = std::make_unique<std::wstring>(ToUtf16(text));
  if (SetWindowSubclass(edit, &EditPartProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(kept.get())) ==
      FALSE) {
    return;
  }
  // The subclass owns the copy from here on, until the edit part goes.
  static_cast<void>(kept.release());
  RemoveMargins(edit);
}

}  // namespace kargomer::ui::win32
