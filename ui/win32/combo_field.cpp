#include "ui/win32/combo_field.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "ui/win32/control_text.h"
#include "ui/win32/utf16.h"

namespace kargomer::ui::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;
// Asks the edit part for its room (a Room*). A private message of the
// subclass: WM_APP and above is the program's own.
constexpr UINT kRoomQuery = WM_APP;
// The frame keeps its outer line, the one that outlines the field; the
// edit part covers the rest of it beside the text: with visual styles that
// is the field's own background, in the classic look the frame's inner,
// darker line.
constexpr int kFrameLineKept = 1;

// What the edit part keeps room for, and where the combo box puts it.
struct Room {
  std::wstring opening;    // the text the box opens with, which is to show whole
  int fontLeftMargin = 0;  // the left margin of the edit part's font
  int designedLeft = 0;    // where the combo box places the edit part
};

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

// The left edge of the combo box's button, in the combo box's client
// coordinates, as the edit part's are.
bool ButtonLeft(HWND combo, int& left) {
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof(parts);
  if (GetComboBoxInfo(combo, &parts) == FALSE) return false;
  left = static_cast<int>(parts.rcButton.left);
  return true;
}

// A move of the edit part by its combo box, which sets its place and size
// at once, takes the room left of the button instead.
void TakeRoom(HWND edit, Room& room, WINDOWPOS& position) {
  if ((position.flags & (SWP_NOMOVE | SWP_NOSIZE)) != 0) return;
  int right = 0;
  // The button has been placed already; the edit part stands left of it.
  if (!ButtonLeft(GetParent(edit), right) || right < position.x + position.cx) return;
  room.designedLeft = position.x;
  int left = position.x;
  int margin = room.fontLeftMargin;
  // What the opening text lacks is taken from the margin, then from the
  // padding and the frame's inner line.
  int lacking = TextWidth(edit, room.opening) - (right - left - margin);
  if (lacking > 0) {
    const int fromMargin = std::min(lacking, margin);
    margin -= fromMargin;
    lacking -= fromMargin;
    left = std::max(kFrameLineKept, left - lacking);
  }
  position.x = left;
  position.cx = right - left;
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, 0));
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
    case EM_SETSEL: {
      // The whole text, from the start to -1 or past the end (which the
      // combo box of Common Controls 6 asks for), is selected from its end
      // back to its start instead, so that the scroll to the caret shows
      // its first letter.
      const auto length = static_cast<LPARAM>(GetWindowTextLengthW(edit));
      if (wParam == 0 && (lParam < 0 || lParam >= length)) {
        const LRESULT result = DefSubclassProc(edit, EM_SETSEL, static_cast<WPARAM>(length), 0);
        DefSubclassProc(edit, EM_SCROLLCARET, 0, 0);
        return result;
      }
      break;
    }
    case kRoomQuery:
      return reinterpret_cast<LRESULT>(room);
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, &EditPartProcedure, kSubclassId);
      delete room;
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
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
  room->fontLeftMargin = LOWORD(SendMessageW(edit, EM_GETMARGINS, 0, 0));
  if (SetWindowSubclass(edit, &EditPartProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(room.get())) ==
      FALSE) {
    return;
  }
  // The subclass owns the room from here on, until the edit part goes.
  static_cast<void>(room.release());
}

int WholeEntries(HWND combo) {
  const HWND edit = EditPart(combo);
  // An edit part without the subclass answers 0.
  const auto* room = reinterpret_cast<const Room*>(SendMessageW(edit, kRoomQuery, 0, 0));
  int buttonLeft = 0;
  if (room == nullptr || !ButtonLeft(combo, buttonLeft)) return 0;
  const int width = buttonLeft - room->designedLeft - room->fontLeftMargin;
  const auto count = static_cast<WPARAM>(std::max<LRESULT>(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0));
  int whole = 0;
  for (WPARAM i = 0; i < count; ++i) {
    if (TextWidth(edit, ToUtf16(ListEntry(combo, i))) <= width) ++whole;
  }
  return whole;
}

bool ShowsWhole(HWND combo, const std::wstring& text) {
  const HWND edit = EditPart(combo);
  RECT field{};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&field));
  return TextWidth(edit, text) <= field.right - field.left;
}

}  // namespace kargomer::ui::win32
