#include "ui/win32/form1_window.h"

#include <array>
#include <string>

#include "ui/commands.h"
#include "ui/texts.h"
#include "ui/win32/combo_field.h"
#include "ui/win32/control_font.h"
#include "ui/win32/control_text.h"
#include "ui/win32/message_box.h"
#include "ui/win32/number_format.h"
#include "ui/win32/push_button.h"
#include "ui/win32/resource.h"
#include "ui/win32/utf16.h"

namespace kargomer::ui::win32 {
namespace {

constexpr const wchar_t* kWindowClass = L"Kargomer.Form1";
// Fixed single border: a caption, the system menu and minimising only.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Control ids start above IDOK and IDCANCEL, which the dialog manager sends
// for Enter and Esc.
constexpr int kFirstControlId = 100;
// The boxes whose fields are fitted to their lists.
constexpr std::array kComboBoxes = {kMetalBox, kWagonBox};
// Wider than any line of a result's tooltip, so only the text breaks them.
constexpr int kToolTipWidthTwips = 2 * kClientWidthTwips;

// The index plus 100, so index 3 becomes id 103; RowOfId turns it back.
int ControlId(Control control) { return kFirstControlId + static_cast<int>(IndexOf(control)); }

// Null for an id that is no control's, such as IDCANCEL: 2 - 100 is negative. The row found is the
// right one only while kControls stands in the order IndexOf gives.
const ControlRow* RowOfId(int id) {
  const int index = id - kFirstControlId;
  if (index < 0 || index >= static_cast<int>(kControls.size())) return nullptr;
  return &kControls[static_cast<std::size_t>(index)];
}

// What CreateWindowExW needs for one kind; createControls adds WS_CHILD and WS_VISIBLE to the
// style.
struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD extendedStyle;
};

ControlClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
    case ControlKind::HeadingLabel:
      // SS_LEFT wraps at word boundaries.
      return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::TextBox:
      return {L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::ComboBox:
      // Editable and unsorted; nothing typed is completed or added.
      return {L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0};
    case ControlKind::Button:
      // Never a default button: Enter in a box presses nothing.
      return {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
  }
  return {};
}

// The entry picked in a combo box's list.
std::string PickedEntry(HWND combo) {
  const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? ControlText(combo) : ListEntry(combo, static_cast<WPARAM>(index));
}

// A box without focus shows its text from the first letter.
void ShowFromStart(HWND control) {
  const HWND edit = EditPart(control);
  // The caret moves first, because EM_SCROLLCARET scrolls to wherever it stands.
  SendMessageW(edit, EM_SETSEL, 0, 0);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

// The result of registering is not checked: with no class to use, CreateWindowExW fails and the
// constructor throws.
void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The system's colour for dialogs.
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kWindowClass;
  // Shared icons belong to the system and must not be destroyed here.
  windowClass.hIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(KARGOMER_ICON), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  windowClass.hIconSm =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(KARGOMER_ICON), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  // A second window of the class finds it registered already.
  RegisterClassExW(&windowClass);
}

}  // namespace

// The lambda reads window_ only when a message is shown, so it can be made before the window
// exists.
Form1Window::Form1Window(HINSTANCE instance, const DpiFunctions& dpiFunctions)
    : dpiFunctions_(dpiFunctions),
      presentMessage_([this](std::string_view text) { ShowMessageBox(window_, text); }) {
  RegisterWindowClass(instance, &Form1Window::Procedure);
  if (CreateWindowExW(0, kWindowClass, ToUtf16(kWindowTitle).c_str(), kWindowStyle, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                      this) == nullptr) {
    throw WindowCreationFailure(GetLastError());
  }
  // Must precede everything below: setToolTip and layOut both dereference toolTips_.
  toolTips_.emplace(window_, instance);
  createControls(instance);
  ExplainInitialResults(*this);
  // The window still has its default size; centring needs the final one, so the layout comes
  // first.
  layOut(WindowDpi(dpiFunctions_, window_));
  centreOnWorkArea();
  // The first activation takes the focus from here.
  lastFocus_ = control(kFirstFocus);
}

// Once the user has closed the window its handle is dead and only the fonts are left to delete.
Form1Window::~Form1Window() {
  if (IsWindow(window_) != FALSE) {
    // With the pointer cleared, Procedure leaves the remaining messages to DefWindowProcW, so
    // destroying the window from here posts no WM_QUIT and calls nothing on an object being
    // destroyed.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  // Controls do not own a font given by WM_SETFONT, so the fonts go after the window that used
  // them.
  DeleteObject(controlFont_);
  DeleteObject(headingFont_);
}

// The presenter must not be empty, or showMessage throws std::bad_function_call.
void Form1Window::setMessagePresenter(MessagePresenter presenter) { presentMessage_ = std::move(presenter); }

void Form1Window::createControls(HINSTANCE instance) {
  // Windows moves the focus in the order controls were made, and screen
  // readers name a box by the label made just before it. So the controls
  // that take the focus come in tab order, each after its caption; the
  // headings, which caption nothing, come last.
  const auto make = [&](const ControlRow& row) {
    const ControlClass kind = ClassOf(row.kind);
    const std::wstring text = row.kind == ControlKind::ComboBox ? std::wstring() : ToUtf16(row.text);
    // Made at 0 by 0 pixels; layOut gives the place and size.
    const HWND made = CreateWindowExW(
        kind.extendedStyle, kind.name, text.c_str(), WS_CHILD | WS_VISIBLE | kind.style, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(row.id))), instance, nullptr);
    controls_[IndexOf(row.id)] = made;
    if (row.kind == ControlKind::ComboBox) {
      for (std::string_view item : ComboItems(row.id)) {
        // The combo box copies the string, so the temporary need only last for the call.
        SendMessageW(made, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToUtf16(item).c_str()));
      }
      SetWindowTextW(made, ToUtf16(row.text).c_str());
      // «углеродистая сталь» only just fits its field, and «нержавеющая
      // сталь» not at every resolution.
      GiveEditPartRoom(made);
    }
    if (row.kind == ControlKind::Button) DropDefaultFrameOnLeaving(made);
  };
  for (const Control focusable : InTabOrder()) {
    const ControlRow& row = FindControl(focusable);
    if (row.caption) make(FindControl(*row.caption));
    make(row);
  }
  // A null handle marks the rows that are neither in the tab order nor the caption of one that is.
  for (const ControlRow& row : kControls) {
    if (control(row.id) == nullptr) make(row);
  }
}

void Form1Window::place(const ControlRow& row, int dpi) const {
  const HWND made = control(row.id);
  int height = TwipsToPixels(row.height, dpi);
  if (row.kind == ControlKind::ComboBox) {
    // The height a drop-down combo box is given is its field with the
    // list below; the field itself follows the item height.
    const auto itemHeight = static_cast<int>(SendMessageW(made, CB_GETITEMHEIGHT, 0, 0));
    height += itemHeight * static_cast<int>(ComboItems(row.id).size()) + 2 * GetSystemMetrics(SM_CYEDGE);
  }
  SetWindowPos(made, nullptr, TwipsToPixels(row.left, dpi), TwipsToPixels(row.top, dpi),
               TwipsToPixels(row.width, dpi), height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (row.kind == ControlKind::ComboBox) FitComboField(made, TwipsToPixels(row.height, dpi));
}

void Form1Window::layOut(int dpi) {
  const HFONT oldControlFont = controlFont_;
  const HFONT oldHeadingFont = headingFont_;
  // The font is chosen for the room the combo boxes' fields have at this
  // resolution, in their designed width.
  for (const Control box : kComboBoxes) place(FindControl(box), dpi);
  const ControlFontChoice choice = ChooseControlFont(dpi, [this](HFONT font) {
    int whole = 0;
    for (const Control box : kComboBoxes) {
      SendMessageW(control(box), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      whole += WholeEntries(control(box));
    }
    return whole;
  });
  controlFont_ = MakeControlFont(choice, false);
  headingFont_ = MakeControlFont(choice, true);

  for (const ControlRow& row : kControls) {
    const HFONT font = row.kind == ControlKind::HeadingLabel ? headingFont_ : controlFont_;
    SendMessageW(control(row.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    place(row, dpi);
  }
  toolTips_->setFont(controlFont_);
  toolTips_->setMaxWidth(TwipsToPixels(kToolTipWidthTwips, dpi));
  for (const Control box : kComboBoxes) explainField(box, ControlText(control(box)));
  InvalidateRect(window_, nullptr, TRUE);
  DeleteObject(oldControlFont);
  DeleteObject(oldHeadingFont);

  RECT frame{0, 0, TwipsToPixels(kClientWidthTwips, dpi), TwipsToPixels(kClientHeightTwips, dpi)};
  AdjustFrame(dpiFunctions_, frame, kWindowStyle, dpi);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

void Form1Window::explainField(Control box, const std::string& text) {
  const HWND combo = control(box);
  const std::string tip = ShowsWhole(combo, ToUtf16(text)) ? std::string() : text;
  // The edit part takes the mouse over the text, the combo box over the
  // button.
  toolTips_->set(combo, tip);
  toolTips_->set(EditPart(combo), tip);
}

void Form1Window::centreOnWorkArea() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT frame{};
  GetWindowRect(window_, &frame);
  const RECT& work = monitor.rcWork;
  // In a work area from 0 to 1920 a window 600 wide goes to 660. Adding work.left keeps this right
  // on a monitor that does not start at 0.
  const int left = work.left + ((work.right - work.left) - (frame.right - frame.left)) / 2;
  const int top = work.top + ((work.bottom - work.top) - (frame.bottom - frame.top)) / 2;
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

LRESULT CALLBACK Form1Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Sets window_ before CreateWindowExW returns, because handle already needs it for the messages
  // sent during creation.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Form1Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Form1Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Taken by messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, and by those after
  // the destructor has cleared the pointer.
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT Form1Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      onCommand(wParam);
      return 0;
    case WM_ACTIVATE:
      // The window keeps its focused control while another window is active.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focused = GetFocus();
        // With the focus nowhere or outside the window, the control remembered earlier stays.
        if (focused != nullptr && IsChild(window_, focused) != FALSE) lastFocus_ = focused;
      } else if (lastFocus_ != nullptr) {
        SetFocus(lastFocus_);
      }
      // DefWindowProcW is left out, as it would put the focus on the window itself.
      return 0;
    case WM_SETFOCUS:
      if (lastFocus_ != nullptr) SetFocus(lastFocus_);
      return 0;
    case WM_DPICHANGED: {
      layOut(HIWORD(wParam));
      // Only the position is taken from the suggested rectangle; layOut has already set the size.
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
      return 0;
    }
    case WM_DESTROY:
      // Ends the message loop with exit code 0.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void Form1Window::onCommand(WPARAM command) {
  const int id = LOWORD(command);
  const int notification = HIWORD(command);
  if (id == IDOK) {
    // Enter, sent on by the dialog manager: it presses a focused button
    // and nothing else.
    const HWND focused = GetFocus();
    if (focused == control(kCalculateButton) || focused == control(kAboutButton)) {
      onCommand(MAKEWPARAM(GetDlgCtrlID(focused), BN_CLICKED));
    }
    return;
  }
  const ControlRow* row = RowOfId(id);
  if (row == nullptr) return;
  switch (notification) {
    case BN_CLICKED:
      if (row->kind == ControlKind::Button) Press(*this, row->id);
      break;
    case EN_KILLFOCUS:
      if (row->kind == ControlKind::TextBox) ShowFromStart(control(row->id));
      break;
    case CBN_KILLFOCUS:
      if (row->kind == ControlKind::ComboBox) ShowFromStart(control(row->id));
      break;
    case CBN_SELCHANGE:
      // The field may not show the entry picked yet.
      if (row->kind == ControlKind::ComboBox) explainField(row->id, PickedEntry(control(row->id)));
      break;
    case CBN_EDITCHANGE:
      if (row->kind == ControlKind::ComboBox) explainField(row->id, ControlText(control(row->id)));
      break;
    default:
      break;
  }
}

std::string Form1Window::text(Control control) const { return ControlText(this->control(control)); }

void Form1Window::setText(Control control, std::string_view text) {
  SetWindowTextW(this->control(control), ToUtf16(text).c_str());
  if (FindControl(control).kind == ControlKind::ComboBox) explainField(control, std::string(text));
}

void Form1Window::setToolTip(Control control, std::string_view text) {
  toolTips_->set(this->control(control), text);
}

void Form1Window::showMessage(std::string_view text) { presentMessage_(text); }

void Form1Window::focus(Control control) { SetFocus(this->control(control)); }

void Form1Window::selectAll(Control control) {
  // From 0 to -1 selects the whole text.
  SendMessageW(EditPart(this->control(control)), EM_SETSEL, 0, -1);
}

// Windows 7's accessibility has no way to have a sentence said: the edit
// controls report their new texts themselves (EVENT_OBJECT_VALUECHANGE),
// which screen readers read in the box once it has the focus.
void Form1Window::announce(std::string_view /*text*/) {}

// Asks Windows at each call; nothing is cached here.
NumberFormat Form1Window::numberFormat() const { return UserNumberFormat(); }

}  // namespace kargomer::ui::win32
