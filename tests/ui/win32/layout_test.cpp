// The Win32 window against its layout table at the resolution of the run:
// the frame, every control's class, text and rectangle, and the fonts. Each
// is laid out as Windows 10, 8.1 and 7 find the resolution, with tables of
// the functions each has.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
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

// The em height of the font Windows draws a control's text in: its cell
// less the internal leading.
int EmPixels(HWND control) {
  const ControlFontDc font(control);
  TEXTMETRICW metrics{};
  GetTextMetricsW(font.dc(), &metrics);
  return static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading);
}

// 8.25 points at any resolution, within a pixel and a half.
::testing::AssertionResult AtTheDesignedSize(HWND control, int dpi) {
  const double designed = kDesignedPointSize * dpi / kPointsPerInch;
  const int em = EmPixels(control);
  if (std::abs(em - designed) <= 1.5) return ::testing::AssertionSuccess();
  const ControlFontDc font(control);
  return ::testing::AssertionFailure() << "the em height is " << em << " px in \"" << FaceName(font.dc())
                                       << "\", where " << designed << " px is designed at " << dpi << " dpi";
}

// The face Windows draws a control's text in: scalable, as a stand-in for
// the designed face always is, and above the resolution the layout is
// drawn for even the designed face, never a bitmap strike; and of the
// regular cut, not bold nor italic nor a family's narrow member.
::testing::AssertionResult SmoothInTheRegularCut(HWND control, int dpi) {
  const ControlFontDc font(control);
  TEXTMETRICW metrics{};
  GetTextMetricsW(font.dc(), &metrics);
  const std::string face = FaceName(font.dc());
  const bool scalable = (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
  if (!scalable && (dpi > kDesignDpi || face != kDesignedFamily)) {
    return ::testing::AssertionFailure() << "a bitmap strike of \"" << face << "\" at " << dpi << " dpi";
  }
  const bool narrow = face.find("Narrow") != std::string::npos || face.find("Condensed") != std::string::npos;
  if (narrow || metrics.tmWeight != FW_NORMAL || metrics.tmItalic != 0) {
    return ::testing::AssertionFailure() << "\"" << face << "\" of weight " << metrics.tmWeight
                                         << (metrics.tmItalic != 0 ? ", italic" : "");
  }
  return ::testing::AssertionSuccess();
}

// The window moved to a monitor of another resolution.
void MoveToResolution(HWND window, int dpi) {
  RECT suggested{};
  GetWindowRect(window, &suggested);
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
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
  MoveToResolution(window(), dpi);
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Actual(control(row.id)), Designed(row, dpi));
  }
  EXPECT_TRUE(AtTheDesignedSize(control(kDiameterBox), dpi));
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

// Every control's text, and the tooltips', is drawn at the designed size in
// the Cyrillic character set, in the regular cut: at 96 dpi in the designed
// face where it has a strike of that size, else, and at any higher
// resolution, in a scalable face that stands in.
TEST_P(Form1Layout, FontsAreTheDesignedSizeInCyrillic) {
  const std::string face = FaceName(ControlFontDc(control(kDiameterBox)).dc());
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    const HWND made = control(row.id);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(made, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW logical{};
    GetObjectW(font, sizeof(logical), &logical);
    EXPECT_EQ(logical.lfWeight, FW_NORMAL);
    EXPECT_EQ(logical.lfUnderline != 0, row.kind == ControlKind::HeadingLabel);
    EXPECT_EQ(logical.lfCharSet, RUSSIAN_CHARSET);
    EXPECT_TRUE(AtTheDesignedSize(made, Dpi()));
    EXPECT_EQ(FaceName(ControlFontDc(made).dc()), face) << "one face for every control";
    EXPECT_TRUE(SmoothInTheRegularCut(made, Dpi()));
  }
  // The tooltips are drawn in the boxes' font, of which the tooltip control
  // keeps a copy.
  const HWND toolTips = form().toolTips();
  EXPECT_TRUE(AtTheDesignedSize(toolTips, Dpi()));
  EXPECT_EQ(FaceName(ControlFontDc(toolTips).dc()), face);
  LOGFONTW box{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control(kPipeCountBox), WM_GETFONT, 0, 0)), sizeof(box),
             &box);
  LOGFONTW tips{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(toolTips, WM_GETFONT, 0, 0)), sizeof(tips), &tips);
  EXPECT_EQ(tips.lfHeight, box.lfHeight);
  EXPECT_EQ(tips.lfCharSet, box.lfCharSet);
  EXPECT_EQ(tips.lfUnderline, box.lfUnderline);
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

// How far down a text, drawn as TextSize measures it, leaves ink: a line's
// cell ends in the font's descent, which only some letters reach into.
int InkHeight(HWND control, const std::string& text, int wrapWidth = 0) {
  const SIZE size = TextSize(control, text, wrapWidth);
  if (size.cx <= 0 || size.cy <= 0) return 0;
  const HDC screen = GetDC(control);
  const HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
  const HGDIOBJ previousFont =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  PatBlt(dc, 0, 0, size.cx, size.cy, WHITENESS);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  const std::wstring wide = ToUtf16(text);
  RECT bounds{0, 0, size.cx, size.cy};
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &bounds,
            DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  int height = 0;
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      if ((pixels[(y * size.cx) + x] & 0xFFFFFFU) != 0xFFFFFFU) height = y + 1;
    }
  }
  SelectObject(dc, previousFont);
  SelectObject(dc, previousBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(control, screen);
  return height;
}

// Every caption and every entry box's first text shows whole, measured in
// the font Windows draws it with: as wide as the font says, as deep as it
// leaves ink. Only the last label reaches past the window's bottom edge,
// and both its lines still show above it. (The combo boxes' texts are
// measured below, EachComboBoxShowsItsTextWhole.)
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
      const std::string text(row.text);
      EXPECT_LE(TextSize(edit, text).cx, area.right - area.left);
      EXPECT_LE(InkHeight(edit, text), area.bottom - area.top);
    } else if (row.kind == ControlKind::Label || row.kind == ControlKind::HeadingLabel) {
      const RECT box = RectInParent(made);
      const std::string text(row.text);
      const int width = box.right - box.left;
      EXPECT_LE(TextSize(made, text, width).cx, width);
      EXPECT_LE(InkHeight(made, text, width), std::min(box.bottom, client.bottom) - box.top);
    }
  }
}

// Whether the face that Windows found for the font in the device context
// draws every letter of a text: the code page of its character set holds
// them all (a bitmap face has no others), or it has a glyph for each.
::testing::AssertionResult FaceDraws(HDC dc, std::string_view text) {
  std::wstring letters;
  for (const wchar_t c : ToUtf16(text)) {
    if (c != L'\r' && c != L'\n') letters += c;
  }
  const int length = static_cast<int>(letters.size());
  const int charset = GetTextCharsetInfo(dc, nullptr, 0);
  CHARSETINFO charsetInfo{};
  BOOL unmapped = TRUE;
  if (TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(charset)), &charsetInfo,
                           TCI_SRCCHARSET) != FALSE) {
    WideCharToMultiByte(charsetInfo.ciACP, WC_NO_BEST_FIT_CHARS, letters.c_str(), length, nullptr, 0, nullptr,
                        &unmapped);
  }
  if (unmapped == FALSE) return ::testing::AssertionSuccess();
  std::vector<WORD> glyphs(letters.size());
  const DWORD found =
      GetGlyphIndicesW(dc, letters.c_str(), length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  std::wstring missing;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    if (found == GDI_ERROR || glyphs[i] == 0xFFFF) missing += letters[i];
  }
  if (missing.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the face \"" << FaceName(dc) << "\" of character set " << charset
                                       << " has no \"" << ToUtf8(missing) << "\" of \"" << text << "\"";
}

// Every text the window shows, in the face Windows draws it with, has all
// its letters, whatever the system's language: the captions, the buttons,
// the boxes, the combo boxes' fields and lists, and the result boxes'
// tooltips.
TEST_P(Form1Layout, EveryTextIsDrawnInAFaceThatHasItsLetters) {
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    const ControlFontDc font(control(row.id));
    EXPECT_TRUE(FaceDraws(font.dc(), ControlText(control(row.id))));
    if (row.kind != ControlKind::ComboBox) continue;
    COMBOBOXINFO combo{};
    combo.cbSize = sizeof(combo);
    ASSERT_NE(GetComboBoxInfo(control(row.id), &combo), FALSE);
    const ControlFontDc list(combo.hwndList);
    for (std::string_view item : ComboItems(row.id)) EXPECT_TRUE(FaceDraws(list.dc(), item));
  }
  const HWND toolTips = form().toolTips();
  const ControlFontDc tips(toolTips);
  for (const Control box : {kPipeCountBox, kTonnageBox}) {
    const std::string tip = ToolTipText(toolTips, window(), control(box));
    SCOPED_TRACE(tip);
    ASSERT_FALSE(tip.empty());
    EXPECT_TRUE(FaceDraws(tips.dc(), tip));
  }
}

// Where a box's text starts, from the box's left edge: an edit part's
// formatting rectangle in its combo box, or a text box's in itself.
long TextStart(HWND control) {
  const HWND edit = EditPart(control);
  RECT field{};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&field));
  POINT start{field.left, 0};
  MapWindowPoints(edit, GetParent(control), &start, 1);
  return start.x - RectInParent(control).left;
}

// Each combo box's field keeps its button whole and has the room left of
// it for its texts, measured in the font the field is drawn in: the edit
// part keeps clear of the frame's outer line and reaches to the button,
// never over it. The opening texts, «углеродистая сталь» and «обычный»,
// and «высокобортный» show whole, and at 144 dpi «нержавеющая сталь» too
// (at other resolutions the input suite tells what it lacks). Under a
// Russian locale the fields' texts stand in line with the boxes', within
// 2 px; elsewhere a field may give its margin for the room. At the run's
// resolution, and again once the window has moved to a monitor of one and
// a half times that. (Where the system's resolution is not the window's,
// Windows 8.1 sizes the button for the system's: that case is left out.)
TEST_P(Form1Layout, EachComboBoxKeepsItsButtonWholeWithItsTextsLeftOfIt) {
  if (Dpi() != ExpectedDpi()) GTEST_SKIP() << "the button is sized for another resolution";
  const auto check = [&](int dpi) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    for (const Control box : {kMetalBox, kWagonBox}) {
      SCOPED_TRACE(FindControl(box).name);
      const ComboField field = FieldOf(control(box));
      RECT overlap{};
      EXPECT_EQ(IntersectRect(&overlap, &field.edit, &field.button), FALSE) << field.describe();
      EXPECT_GE(field.edit.left, 1) << field.describe();
      EXPECT_EQ(field.edit.right, field.button.left) << field.describe();
      EXPECT_EQ(field.textEnd, field.button.left)
          << "the edit part keeps a right margin, " << field.describe();
      std::vector<std::string_view> whole = {FindControl(box).text};
      if (box == kWagonBox) whole.assign(kWagonTypes.begin(), kWagonTypes.end());
      if (box == kMetalBox && dpi == 144) whole.push_back(kStainlessSteel);
      for (const std::string_view text : whole) {
        EXPECT_LE(TextWidth(field.editPart, text), field.room()) << text << ", " << field.describe();
      }
      if (RussianUser()) {
        EXPECT_LE(std::abs(TextStart(control(box)) - TextStart(control(kDiameterBox))), 2)
            << field.describe();
      }
    }
  };
  check(Dpi());
  MoveToResolution(window(), Dpi() * 3 / 2);
  check(Dpi() * 3 / 2);
}

// At every resolution, each control's text is drawn at the designed size,
// the tooltips' too, smooth above the layout's own resolution, in the
// regular cut, and every caption stands whole on its designed lines,
// as its label wraps it at its width: the headings on one.
class Form1Resolutions : public WindowFixture {};

TEST_F(Form1Resolutions, EachHasTheDesignedSizeAndEveryCaptionWhole) {
  for (const int dpi : {96, 120, 144, 168, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    MoveToResolution(window(), dpi);
    for (const ControlRow& row : kControls) {
      SCOPED_TRACE(row.name);
      const HWND made = control(row.id);
      EXPECT_TRUE(AtTheDesignedSize(made, dpi));
      EXPECT_TRUE(SmoothInTheRegularCut(made, dpi));
      if (row.kind != ControlKind::Label && row.kind != ControlKind::HeadingLabel) continue;
      const ControlFontDc font(made);
      TEXTMETRICW metrics{};
      GetTextMetricsW(font.dc(), &metrics);
      const std::wstring text = ToUtf16(row.text);
      const int width = TwipsToPixels(row.width, dpi);
      RECT bounds{0, 0, width, 0};
      DrawTextW(font.dc(), text.c_str(), static_cast<int>(text.size()), &bounds,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      EXPECT_LE(bounds.right, width) << "in \"" << FaceName(font.dc()) << "\"";
      EXPECT_EQ(bounds.bottom / metrics.tmHeight, CaptionLines(row.id))
          << bounds.right << " px wide in " << width << ", in \"" << FaceName(font.dc()) << "\"";
    }
    EXPECT_TRUE(AtTheDesignedSize(form().toolTips(), dpi));
  }
}

// The program runs with the rights of whoever starts it, and its header says
// that it knows Remote Desktop sessions. (The window tests are linked with
// the program's manifest and options.)
TEST(ProgramImage, AsksForTheInvokersRightsAndIsTerminalServerAware) {
  const HMODULE image = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(image, found))),
                             SizeofResource(image, found));
  const std::size_t level = manifest.find("<requestedExecutionLevel ");
  ASSERT_NE(level, std::string::npos) << manifest;
  const std::string element = manifest.substr(level, manifest.find('>', level) - level);
  EXPECT_NE(element.find(R"(level="asInvoker")"), std::string::npos) << element;
  EXPECT_NE(element.find(R"(uiAccess="false")"), std::string::npos) << element;

  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(image) + dos->e_lfanew);
  EXPECT_NE(nt->OptionalHeader.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE, 0);
}

}  // namespace
}  // namespace kargomer::ui::win32::testing
