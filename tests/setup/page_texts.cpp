// Reads what a setup's window shows, for scripts/check-windows.sh:
//
//   page_texts.exe TITLE SECONDS
//
// Waits up to SECONDS for a window whose title begins with TITLE, then,
// until that window is gone, looks at it every few milliseconds and prints
// each text it shows the first time it shows it, one a line in UTF-8:
//   page                          (another page has come)
//   title<TAB>the window's title
//   <class><TAB>a visible control's text, such as Static or Button
//   item<TAB>a line of the list of details on the progress page
//   icon<TAB>on the page's background, or on RRGGBB, the page RRGGBB
//                                 (an icon's background, as the screen shows it)
//   shown                         (all the page shows at first is printed)
// Line breaks inside a text are printed as \n. Ends with 0 once the window
// has gone, 1 if it never came.
//
// The texts of another process's controls come by WM_GETTEXT, which Windows
// carries across; the list's lines by LVM_GETITEMTEXTW into memory taken in
// that process, in the layout of its processor: this program is built as a
// 32-bit one, as the setup is.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPollMs = 10;
constexpr UINT kMessageTimeoutMs = 1000;
constexpr int kMaxText = 4096;

void Print(const std::wstring& line) {
  std::wstring escaped;
  for (wchar_t c : line) {
    if (c == L'\r') continue;
    if (c == L'\n') {
      escaped += L"\\n";
    } else {
      escaped += c;
    }
  }
  escaped += L'\n';
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, escaped.data(), static_cast<int>(escaped.size()), nullptr,
                                        0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, escaped.data(), static_cast<int>(escaped.size()), utf8.data(), bytes,
                      nullptr, nullptr);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

struct Search {
  std::wstring title_start;
  HWND found = nullptr;
};

BOOL CALLBACK FindByTitle(HWND window, LPARAM lparam) {
  auto& search = *reinterpret_cast<Search*>(lparam);
  wchar_t title[kMaxText];
  if (IsWindowVisible(window) && GetWindowTextW(window, title, kMaxText) > 0 &&
      std::wstring(title).rfind(search.title_start, 0) == 0) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// False where the window did not answer in time.
bool TextOf(HWND window, std::wstring& text) {
  wchar_t buffer[kMaxText] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, kMaxText, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                           kMessageTimeoutMs, &length)) {
    return false;
  }
  text.assign(buffer, length);
  return true;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// Memory in the setup's process for one line of its list: an LVITEMW and
// the text after it.
class RemoteItem {
 public:
  explicit RemoteItem(HWND list) {
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_ != nullptr) {
      memory_ = VirtualAllocEx(process_, nullptr, sizeof(LVITEMW) + kMaxText * sizeof(wchar_t),
                               MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
  }
  ~RemoteItem() {
    if (memory_ != nullptr) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    if (process_ != nullptr) CloseHandle(process_);
  }
  RemoteItem(const RemoteItem&) = delete;
  RemoteItem& operator=(const RemoteItem&) = delete;

  bool Read(HWND list, int index, std::wstring& text) const {
    if (memory_ == nullptr) return false;
    auto* remote_text = reinterpret_cast<wchar_t*>(static_cast<char*>(memory_) + sizeof(LVITEMW));
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = remote_text;
    item.cchTextMax = kMaxText;
    if (!WriteProcessMemory(process_, memory_, &item, sizeof item, nullptr)) return false;
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(memory_), SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                             &length)) {
      return false;
    }
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    if (!ReadProcessMemory(process_, remote_text, buffer.data(), length * sizeof(wchar_t), nullptr))
      return false;
    text.assign(buffer.data(), length);
    return true;
  }

 private:
  HANDLE process_ = nullptr;
  void* memory_ = nullptr;
};

std::wstring Hex(COLORREF colour) {
  wchar_t text[8] = {};
  std::swprintf(text, 8, L"%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}

// An icon's background against the page's, as the screen shows them: the
// icon's top left corner, where the program's icon leaves its square
// clear, and the page just left of it. False where the screen did not
// tell, or the icon has gone meanwhile.
bool IconBackground(HWND icon, std::wstring& seen) {
  RECT place{};
  GetWindowRect(icon, &place);
  const HDC screen = GetDC(nullptr);
  const COLORREF own = GetPixel(screen, place.left + 1, place.top + 1);
  const COLORREF page = GetPixel(screen, place.left - 2, place.top + 1);
  ReleaseDC(nullptr, screen);
  if (own == CLR_INVALID || page == CLR_INVALID || !IsWindowVisible(icon)) return false;
  seen = own == page ? L"on the page's background" : L"on " + Hex(own) + L", the page " + Hex(page);
  return true;
}

// What a page has shown so far, and whether the last look read all of it.
struct Look {
  std::set<std::wstring> seen;
  bool whole = true;
};

void Report(Look& look, const std::wstring& line) {
  if (look.seen.insert(line).second) Print(line);
}

// Each page is a dialog of its own inside the window.
HWND PageOf(HWND window) {
  for (HWND child = FindWindowExW(window, nullptr, L"#32770", nullptr); child != nullptr;
       child = FindWindowExW(window, child, L"#32770", nullptr)) {
    if (IsWindowVisible(child)) return child;
  }
  return nullptr;
}

BOOL CALLBACK LookAtControl(HWND control, LPARAM lparam) {
  auto& look = *reinterpret_cast<Look*>(lparam);
  if (!IsWindowVisible(control)) return TRUE;
  const std::wstring name = ClassOf(control);
  std::wstring text;
  if (name == WC_LISTVIEWW) {
    const auto count = SendMessageW(control, LVM_GETITEMCOUNT, 0, 0);
    const RemoteItem item(control);
    for (int i = 0; i < count; ++i) {
      if (item.Read(control, i, text)) {
        Report(look, L"item\t" + text);
      } else {
        look.whole = false;
      }
    }
    return TRUE;
  }
  // A picture's text is only the number of its resource.
  const auto style = GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK;
  if (name == WC_STATICW && style == SS_ICON) {
    if (IconBackground(control, text)) {
      Report(look, L"icon\t" + text);
    } else {
      look.whole = false;
    }
    return TRUE;
  }
  if (name == WC_STATICW && style == SS_BITMAP) return TRUE;
  if (!TextOf(control, text)) {
    look.whole = false;
  } else if (!text.empty()) {
    Report(look, name + L"\t" + text);
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: page_texts.exe TITLE SECONDS\n", stderr);
    return 2;
  }
  // Lines end in \n alone, as the script that reads them expects.
  _setmode(_fileno(stdout), _O_BINARY);
  Search search{argv[1]};
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(_wtoi(argv[2])) * 1000;
  while (search.found == nullptr) {
    if (static_cast<LONG>(GetTickCount() - deadline) > 0) return 1;
    EnumWindows(FindByTitle, reinterpret_cast<LPARAM>(&search));
    Sleep(kPollMs);
  }
  Look look;
  HWND page = nullptr;
  bool shown = false;
  while (IsWindow(search.found)) {
    // Between two pages there may be none.
    const HWND now = PageOf(search.found);
    if (now != nullptr && now != page) {
      page = now;
      shown = false;
      // A page shows again what another showed: its texts count anew.
      look.seen.clear();
      Print(L"page");
    }
    look.whole = true;
    std::wstring title;
    if (TextOf(search.found, title)) {
      Report(look, L"title\t" + title);
    } else {
      look.whole = false;
    }
    EnumChildWindows(search.found, LookAtControl, reinterpret_cast<LPARAM>(&look));
    if (page != nullptr && look.whole && !shown) {
      shown = true;
      Print(L"shown");
    }
    Sleep(kPollMs);
  }
  return 0;
}
