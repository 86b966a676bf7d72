// The Win32 window against its layout table at the resolution of the run:
// the frame, every control's class, text and rectangle, and the fonts. Each
// is laid out as Windows 10, 8.1 and 7 find the resolution, with tables of
// the functions each has.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "tests/ui/win32/window_fixture.h"
#include "ui/layout.h"
#include "ui/texts.h"

namespace kargomer::ui::win32::testing {
namespace {

std::string ExpectedClass(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
    case ControlKind::HeadingLabel:
      return "Static";
    case ControlKind::TextBox:
      return "Edit";
    case ControlKind::ComboBox:
      return "ComboBox";
    case ControlKind::Button:
      return "Button";
  }
  return {};
}

struct Rect {
  long left, top, width, height;
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rect& rect) {
  return out << rect.width << "x" << rect.height << " at " << rect.left << "," << rect.top;
}

Rect Designed(const ControlRow& row, int dpi) {
  return {TwipsToPixels(row.left, dpi), TwipsToPixels(row.top, dpi), TwipsToPixels(row.width, dpi),
          TwipsToPixels(row.height, dpi)};
}

Rect Actual(HWND control) {
  const RECT rect = RectInParent(control);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Stand-ins for the newer functions, at resolutions the run's screen does
// not have, to show which one the window takes: a window at 120 dpi, and a
// monitor at the other of the runs' two resolutions (at which the layout
// is known to fit).
constexpr int kWindowDpi = 120;

int OtherMonitorDpi() { return ExpectedDpi() == 96 ? 192 : 96; }

UINT WINAPI WindowAt120(HWND /*window*/) { return kWindowDpi; }

HRESULT WINAPI MonitorAtOtherDpi(HMONITOR /*monitor*/, MONITOR_DPI_TYPE type, UINT* dpiX, UINT* dpiY) {
  if (type != MDT_EFFECTIVE_DPI) return E_INVALIDARG;
  *dpiX = static_cast<UINT>(OtherMonitorDpi());
  *dpiY = *dpiX;
  return S_OK;
}

HRESULT WINAPI MonitorUnknown(HMONITOR /*monitor*/, MONITOR_DPI_TYPE /*type*/, UINT* /*dpiX*/,
                              UINT* /*dpiY*/) {
  return E_FAIL;
}

// Wine has every newer function, so the first case below is the newest way.
TEST(DpiFunctions, AreFoundWhereWindowsHasThem) {
  const DpiFunctions& found = SystemDpiFunctions();
  EXPECT_NE(found.getDpiForWindow, nullptr);
  EXPECT_NE(found.adjustWindowRectExForDpi, nullptr);
  EXPECT_NE(found.getDpiForMonitor, nullptr);
}

TEST(DpiFunctions, TheNewestOneThereGivesTheResolution) {
  struct Case {
    const char* windows;
    DpiFunctions functions;
    int dpi;
  };
  const Case cases[] = {
      {"10 1607: the window's", {WindowAt120, nullptr, MonitorAtOtherDpi}, kWindowDpi},
      {"8.1: the monitor's", {nullptr, nullptr, MonitorAtOtherDpi}, OtherMonitorDpi()},
      {"8.1, the monitor unknown: the system's", {nullptr, nullptr, MonitorUnknown}, ExpectedDpi()},
      {"7: the system's", {}, ExpectedDpi()},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowDpi(c.functions, GetDesktopWindow()), c.dpi) << c.windows;
}

// A Windows, as the functions it has; dpi 0 is the run's resolution.
struct WindowsCase {
  const char* name;
  DpiFunctions functions;
  int dpi = 0;
};

std::vector<WindowsCase> WindowsCases() {
  const DpiFunctions& found = SystemDpiFunctions();
  return {
      {"Windows10", found},
      {"Windows81", {nullptr, nullptr, found.getDpiForMonitor}},
      // A monitor at another resolution than the system's.
      {"Windows81OnAMonitorOfItsOwnDpi", {nullptr, nullptr, MonitorAtOtherDpi}, OtherMonitorDpi()},
      {"Windows7", {}},
  };
}

class Form1Layout : public WindowFixture, public ::testing::WithParamInterface<WindowsCase> {
 protected:
  Form1Layout() : WindowFixture(GetParam().functions) {}

  // The resolution the window is to be laid out at.
  static int Dpi() { return GetParam().dpi != 0 ? GetParam().dpi : ExpectedDpi(); }
};

INSTANTIATE_TEST_SUITE_P(Windows, Form1Layout, ::testing::ValuesIn(WindowsCases()),
                         [](const ::testing::TestParamInfo<WindowsCase>& info) { return info.param.name; });

TEST_P(Form1Layout, WindowIsFixedTitledAndCentredAtTheRunsResolution) {
  const int dpi = Dpi();
  ASSERT_EQ(WindowDpi(SystemDpiFunctions(), window()), ExpectedDpi());
  RECT client{};
  GetClientRect(window(), &client);
  EXPECT_EQ(client.right, TwipsToPixels(kClientWidthTwips, dpi));
  EXPECT_EQ(client.bottom, TwipsToPixels(kClientHeightTwips, dpi));
  if (dpi == 192) {
    EXPECT_EQ(client.right, 440);
    EXPECT_EQ(client.bottom, 552);
  }

  EXPECT_EQ(ControlText(window()), kWindowTitle);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window(), GWL_STYLE));
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0U);
  EXPECT_NE(style & WS_SYSMENU, 0U);

  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window(), MONITOR_DEFAULTTONEAREST), &monitor);
  RECT frame{};
  GetWindowRect(window(), &frame);
  EXPECT_LE(std::abs((frame.left + frame.right) - (monitor.rcWork.left + monitor.rcWork.right)), 1);
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (monitor.rcWork.top + monitor.rcWork.bottom)), 1);
}

TEST_P(Form1Layout, ControlsStandAsDesigned) {
  const int dpi = Dpi();
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    const HWND made = control(row.id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GetParent(made), window());
    EXPECT_EQ(ClassName(made), ExpectedClass(row.kind));
    EXPECT_EQ(ControlText(made), row.text);
    EXPECT_EQ(Actual(made), Designed(row, dpi));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(made, GWL_STYLE));
    EXPECT_EQ((style & WS_TABSTOP) != 0, TakesFocus(row.kind));
    switch (row.kind) {
      case ControlKind::Label:
      case ControlKind::HeadingLabel:
        EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_LEFT));  // left-aligned, wrapping
        break;
      case ControlKind::TextBox:
        EXPECT_EQ(style & (ES_MULTILINE | ES_READONLY | ES_CENTER | ES_RIGHT), 0U);
        EXPECT_NE(style & ES_AUTOHSCROLL, 0U);
        break;
      case ControlKind::ComboBox:
        EXPECT_EQ(style & 3U, static_cast<DWORD>(CBS_DROPDOWN));
        EXPECT_EQ(style & CBS_SORT, 0U);
        break;
      case ControlKind::Button:
        EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));  // never the default button
        break;
    }
  }
}

// Screen readers name a box by the label made just before it.
TEST_P(Form1Layout, EveryBoxComesRightAfterItsCaption) {
  for (const ControlRow& row : kControls) {
    if (!row.caption) continue;
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GetWindow(control(row.id), GW_HWNDPREV), control(*row.caption));
  }
}

// Moved to a monitor of another resolution, the window lays itself out
// again in twips at the new one, font included.
TEST_P(Form1Layout, LaysOutAgainWhenTheResolutionChanges) {
  const int dpi = Dpi() * 3 / 2;
  RECT suggested{};
  GetWindowRect(window(), &suggested);
  SendMessageW(window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Actual(control(row.id)), Designed(row, dpi));
  }
  LOGFONTW logical{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control(kDiameterBox), WM_GETFONT, 0, 0)), sizeof(logical),
             &logical);
  EXPECT_EQ(logical.lfHeight, -std::lround(kDesignedPointSize * dpi / kPointsPerInch));
}

TEST_P(Form1Layout, ComboListsAreFixedAndInOrder) {
  for (const Control box : {kMetalBox, kWagonBox}) {
    SCOPED_TRACE(FindControl(box).name);
    const HWND combo = control(box);
    const auto& items = ComboItems(box);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
      std::wstring item(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)), L'\0');
      SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
      EXPECT_EQ(ToUtf8(item), items[i]);
    }
  }
}

TEST_P(Form1Layout, FontsAreTheDesignedFaceAndSize) {
  const int pixels = static_cast<int>(std::lround(kDesignedPointSize * Dpi() / kPointsPerInch));
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control(row.id), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW logical{};
    GetObjectW(font, sizeof(logical), &logical);
    EXPECT_EQ(ToUtf8(logical.lfFaceName), kDesignedFamily);
    EXPECT_EQ(logical.lfHeight, -pixels);
    EXPECT_EQ(logical.lfWeight, FW_NORMAL);
    EXPECT_EQ(logical.lfUnderline != 0, row.kind == ControlKind::HeadingLabel);
  }
}

// The room a text needs in a control's font: on one line, or wrapped at
// words within the given width.
SIZE TextSize(HWND control, const std::string& text, int wrapWidth = 0) {
  const HDC dc = GetDC(control);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const std::wstring wide = ToUtf16(text);
  RECT bounds{0, 0, wrapWidth, 0};
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &bounds,
            DT_CALCRECT | DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// Every caption and every entry box's first text shows whole, measured in
// the font Windows draws it with. Only the last label reaches past the
// window's bottom edge, and both its lines still show above it. (A combo
// box's edit part is what Windows leaves beside its system-sized button:
// 92 px at 96 dpi, where "углеродистая сталь" needs 101 px in Wine's
// stand-in face, so its last letter is cut there.)
TEST_P(Form1Layout, TextsFitTheirBoxes) {
  RECT client{};
  GetClientRect(window(), &client);
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    const HWND made = control(row.id);
    if (row.kind == ControlKind::TextBox) {
      const HWND edit = EditPart(made);
      RECT area{};
      SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
      const SIZE needed = TextSize(edit, std::string(row.text));
      EXPECT_LE(needed.cx, area.right - area.left);
      EXPECT_LE(needed.cy, area.bottom - area.top);
    } else if (row.kind == ControlKind::Label || row.kind == ControlKind::HeadingLabel) {
      const RECT box = RectInParent(made);
      const SIZE needed = TextSize(made, std::string(row.text), box.right - box.left);
      EXPECT_LE(needed.cx, box.right - box.left);
      EXPECT_LE(needed.cy, std::min(box.bottom, client.bottom) - box.top);
    }
  }
}

// Whatever face Windows maps the designed one to must draw Cyrillic.
TEST_P(Form1Layout, TheFontInUseHasCyrillic) {
  const HDC screen = GetDC(window());
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control(Control::Label1), WM_GETFONT, 0, 0));
  const HGDIOBJ previous = SelectObject(screen, font);
  const std::wstring cyrillic = L"Диаметр";
  std::vector<WORD> glyphs(cyrillic.size());
  GetGlyphIndicesW(screen, cyrillic.c_str(), static_cast<int>(cyrillic.size()), glyphs.data(),
                   GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(screen, previous);
  ReleaseDC(window(), screen);
  for (WORD glyph : glyphs) EXPECT_NE(glyph, 0xFFFF);
}

}  // namespace
}  // namespace kargomer::ui::win32::testing
