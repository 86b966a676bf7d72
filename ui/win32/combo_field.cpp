#include "ui/win32/combo_field.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
// The caret after a text's last letter: an edit part scrolls its text once
// the caret reaches the right edge.
constexpr int kCaretPixels = 1;

// What the edit part keeps room for: its texts, and the left margin of its
// font.
struct Room {
  std::wstring opening;
  std::vector<std::wstring> texts;  // the opening text and the list's
  int fontLeftMargin = 0;
};

// The width of a text in the edit part's font, with the caret after it.
int Needed(HWND edit, const std::wstring& text) {
  const HDC dc = GetDC(edit);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, previous);
  ReleaseDC(edit, dc);
  return static_cast<int>(extent.cx) + kCaretPixels;
}

void SetMargins(HWND edit, int left) {
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(left, 0));
}

// A move of the edit part by its combo box, which sets its place and size
// at once, takes the room for the texts instead.
void TakeRoom(HWND edit, const Room& room, WINDOWPOS& position) {
  if ((position.flags & (SWP_NOMOVE | SWP_NOSIZE)) != 0) return;
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof(parts);
  if (GetComboBoxInfo(GetParent(edit), &parts) == FALSE) return;
  // The button has been placed already; the edit part stands left of it.
  const RECT& button = parts.rcButton;
  if (button.left < position.x + position.cx) return;
  const int furthest = button.left + (button.right - button.left) / kCoverableButtonShare;
  int widest = 0;
  for (const std::wstring& text : room.texts) widest = std::max(widest, Needed(edit, text));
  int left = position.x;
  int margin = room.fontLeftMargin;
  const int right = std::clamp(left + margin + widest, static_cast<int>(button.left), furthest);
  // What the opening text lacks is taken from the margin, then from the
  // padding and the frame's inner line.
  int lacking = Needed(edit, room.opening) - (right - left - margin);
  if (lacking > 0) {
    const int fromMargin = std::min(lacking, margin);
    margin -= fromMargin;
    lacking -= fromMargin;
    left = std::max(kFrameLineKept, left - lacking);
  }
  position.x = left;
  position.cx = right - left;
  SetMargins(edit, margin);
}

LRESULT CALLBACK EditPartProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                   DWORD_PTR data) {
  auto* room = reinterpret_cast<Room*>(data);
  switch (message) {
    case WM_WINDOWPOSCHANGING:
      TakeRoom(edit, *room, *reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_SETFONT: {
      // A new font brings margins of its own.
      const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
      SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                   MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
      room->fontLeftMargin = LOWORD(SendMessageW(edit, EM_GETMARGINS, 0, 0));
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, &EditPartProcedure, kSubclassId);
      delete room;
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

std::wstring ListText(HWND combo, WPARAM index) {
  std::wstring text(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, index, 0)), L'\0');
  SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  return text;
}

}  // namespace

void FitComboField(HWND combo, int height) {
  auto itemHeight = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  for (int attempt = 0; attempt < 2; ++attempt) {
    RECT closed{};
    GetWindowRect(combo, &closed);
    const int error = height - static_cast<int>(closed.bottom - closed.top);
    if (error == 0) return;
    itemHeight += error;
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight);
  }
}

void GiveEditPartRoom(HWND combo) {
  const HWND edit = EditPart(combo);
  if (edit == combo) return;
  auto room = std::make_unique<Room>();
  room->opening = ToUtf16(ControlText(combo));
  room->texts.push_back(room->opening);
  const auto count = static_cast<WPARAM>(std::max<LRESULT>(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0));
  for (WPARAM i = 0; i < count; ++i) room->texts.push_back(ListText(combo, i));
  room->fontLeftMargin = LOWORD(SendMessageW(edit, EM_GETMARGINS, 0, 0));
  if (SetWindowSubclass(edit, &EditPartProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(room.get())) ==
      FALSE) {
    return;
  }
  // The subclass owns the room from here on, until the edit part goes.
  static_cast<void>(room.release());
}

}  // namespace kargomer::ui::win32
