// The Win32 window driven by the keyboard: the focus order, typing into the
// combo boxes, pressing the buttons; the user's regional separators;
// the real message box; and the result boxes' tooltips.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tests/ui/win32/window_fixture.h"
#include "ui/layout.h"
#include "ui/texts.h"
#include "ui/win32/message_box.h"
#include "ui/win32/number_format.h"

namespace kargomer::ui::win32::testing {
namespace {

using Form1Input = WindowFixture;

TEST_F(Form1Input, FocusStartsInTheWallAndFollowsTheTabIndexesBothWays) {
  const std::vector<Control> forward = {kWallBox,  kLengthBox,   kPipeCountBox, kCalculateButton, kTonnageBox,
                                        kWagonBox, kDiameterBox, kMetalBox,     kAboutButton,     kWallBox};
  ASSERT_EQ(focusedControl(), control(forward.front()));
  for (std::size_t i = 1; i < forward.size(); ++i) {
    press(VK_TAB);
    EXPECT_EQ(focusedControl(), control(forward[i])) << "Tab to " << FindControl(forward[i]).name;
  }
  for (std::size_t i = forward.size() - 1; i-- > 0;) {
    press(VK_TAB, /*shift=*/true);
    EXPECT_EQ(focusedControl(), control(forward[i])) << "Shift+Tab to " << FindControl(forward[i]).name;
  }
}

// Typed text stays exactly as typed, capital letter and all, whether the
// list was open or not, and nothing joins the list.
TEST_F(Form1Input, TypedComboTextIsKeptExactly) {
  const std::string typed = "Нержавеющая сталь";
  for (const bool listOpen : {false, true}) {
    SCOPED_TRACE(listOpen ? "list open" : "list closed");
    retype(kMetalBox, "");
    if (listOpen) press(VK_F4);
    type(typed);
    press(VK_RETURN);
    press(VK_TAB);
    EXPECT_EQ(ControlText(control(kMetalBox)), typed);
    EXPECT_EQ(SendMessageW(control(kMetalBox), CB_GETCOUNT, 0, 0), 2);
  }
  SetFocus(control(kCalculateButton));
  press(VK_SPACE);
  EXPECT_EQ(ControlText(control(kTonnageBox)), "32");  // carbon steel: only the exact text is stainless
}

TEST_F(Form1Input, KeyboardPressesOnlyTheFocusedButton) {
  retype(kDiameterBox, "57");
  retype(kWallBox, "3");
  retype(kDiameterBox, "57");
  press(VK_RETURN);  // Enter in a box does nothing
  EXPECT_EQ(ControlText(control(kPipeCountBox)), "181");

  SetFocus(control(kCalculateButton));
  press(VK_SPACE);
  EXPECT_EQ(ControlText(control(kPipeCountBox)), "1409");

  retype(kDiameterBox, "159");
  retype(kWallBox, "6");
  SetFocus(control(kCalculateButton));
  press(VK_RETURN);
  EXPECT_EQ(ControlText(control(kPipeCountBox)), "181");
  EXPECT_TRUE(messages.empty());

  SetFocus(control(kAboutButton));
  press(VK_RETURN);
  EXPECT_EQ(messages, std::vector<std::string>{std::string(kAboutMessage)});
  press(VK_ESCAPE);  // Esc closes nothing
  EXPECT_NE(IsWindowVisible(window()), FALSE);
}

TEST_F(Form1Input, ABoxShowsItsTextFromTheStartOnceItLosesTheFocus) {
  retype(kDiameterBox, "1590000000000000000000000000000000000000000000000000000000000000000000000001");
  press(VK_END);
  press(VK_TAB);
  const HWND diameter = control(kDiameterBox);
  EXPECT_LT(LOWORD(SendMessageW(diameter, EM_POSFROMCHAR, 0, 0)), 10);
}

TEST_F(Form1Input, AFailedEntryChangesNothingAndTheFocusGoesToItsBox) {
  retype(kLengthBox, "abc");
  SetFocus(control(kCalculateButton));
  press(VK_SPACE);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages.front().rfind("«Длина, м»", 0), 0U) << messages.front();
  EXPECT_EQ(focusedControl(), control(kLengthBox));
  EXPECT_EQ(ControlText(control(kPipeCountBox)), "181");
  EXPECT_EQ(ControlText(control(kLengthBox)), "abc");
  // Selected whole, so that what is typed next replaces it.
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(control(kLengthBox), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0U);
  EXPECT_EQ(end, 3U);
}

// Whether a combo box's field shows its text from the first letter: the
// first letter stands where the edit part's text starts.
::testing::AssertionResult ShowsFromTheFirstLetter(HWND combo) {
  const HWND edit = EditPart(combo);
  RECT field{};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&field));
  const auto first = static_cast<short>(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)));
  if (first == field.left) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the first letter stands at " << first << " px, the text from " << field.left << " px";
}

// Each entry of each list, picked with the mouse, stands in the field and
// shows from its first letter, however long it is: while the field has
// the focus, and once the focus has moved on. An entry that the field
// holds whole stays so with the caret after its end, and has no tooltip;
// one that it cannot hold with its button whole is noted with what it
// lacks, and the field's tooltip shows it whole, over the text and over
// the button.
TEST_F(Form1Input, APickedEntryShowsFromItsFirstLetterFocusedAndAfter) {
  const HWND toolTips = form().toolTips();
  for (const Control box : {kMetalBox, kWagonBox}) {
    const auto& items = ComboItems(box);
    for (std::size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(items[i]);
      pick(box, static_cast<int>(i));
      EXPECT_EQ(SendMessageW(control(box), CB_GETDROPPEDSTATE, 0, 0), FALSE);
      EXPECT_EQ(ControlText(control(box)), items[i]);
      EXPECT_EQ(focusedControl(), control(box));
      EXPECT_TRUE(ShowsFromTheFirstLetter(control(box))) << "while focused";
      const ComboField field = FieldOf(control(box));
      const long lacking = TextWidth(field.editPart, items[i]) - field.room();
      if (lacking > 0) {
        std::cout << "[   NOTE   ] «" << items[i] << "» lacks " << lacking << " px at " << ExpectedDpi()
                  << " dpi, " << field.describe() << "\n";
      } else {
        press(VK_END);
        EXPECT_TRUE(ShowsFromTheFirstLetter(control(box))) << "with the caret after its end";
      }
      const std::string tip = lacking > 0 ? std::string(items[i]) : std::string();
      EXPECT_EQ(ToolTipText(toolTips, window(), field.editPart), tip) << "over the text";
      EXPECT_EQ(ToolTipText(toolTips, window(), control(box)), tip) << "over the button";
      press(VK_TAB);
      ASSERT_NE(focusedControl(), control(box));
      EXPECT_TRUE(ShowsFromTheFirstLetter(control(box))) << "once the focus has moved on";
    }
  }
}

// Pointing at a field that cannot show its entry whole shows the tooltip
// with the entry, as a user sees it.
TEST_F(Form1Input, PointingAtAFieldShowsTheEntryItCannotHoldWhole) {
  pick(kMetalBox, 0);
  const ComboField field = FieldOf(control(kMetalBox));
  if (TextWidth(field.editPart, kStainlessSteel) <= field.room()) GTEST_SKIP() << "the field holds it whole";
  press(VK_TAB);
  RECT edit{};
  GetClientRect(field.editPart, &edit);
  POINT middle = Middle(edit);
  ClientToScreen(field.editPart, &middle);
  SendMouseTo(middle);
  const HWND toolTips = form().toolTips();
  constexpr ULONGLONG kLongestWait = 5000;  // ms
  const ULONGLONG start = GetTickCount64();
  while (IsWindowVisible(toolTips) == FALSE && GetTickCount64() - start < kLongestWait) pump();
  ASSERT_NE(IsWindowVisible(toolTips), FALSE) << "no tooltip within " << kLongestWait << " ms";
  EXPECT_EQ(ControlText(toolTips), kStainlessSteel);
}

// Neither button is left framed as the default once the focus has left it,
// however it came and went: by Tab, or by a click, onto a button; then by a
// click in a box, a pick in a combo box's list or a click on the other
// button.
TEST_F(Form1Input, NoButtonKeepsADefaultFrameOnceTheFocusLeavesIt) {
  const auto framed = [&](Control button) {
    return (GetWindowLongPtrW(control(button), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };
  struct Arrival {
    const char* name;
    Control button;
    std::function<void()> arrive;
  };
  struct Departure {
    const char* name;
    std::function<void()> leave;
  };
  const Arrival arrivals[] = {
      {"Tab onto «?»", kAboutButton,
       [&] {
         SetFocus(control(kMetalBox));
         pump();
         press(VK_TAB);
       }},
      {"Tab onto «РАСЧЕТ»", kCalculateButton,
       [&] {
         SetFocus(control(kPipeCountBox));
         pump();
         press(VK_TAB);
       }},
  };
  const Departure departures[] = {
      {"a click in a box", [&] { click(control(kLengthBox)); }},
      {"a pick in the metal's list", [&] { pick(kMetalBox, 0); }},
      {"a pick in the wagon's list", [&] { pick(kWagonBox, 1); }},
  };
  for (const Arrival& arrival : arrivals) {
    for (const Departure& departure : departures) {
      SCOPED_TRACE(std::string(arrival.name) + ", then " + departure.name);
      arrival.arrive();
      ASSERT_EQ(focusedControl(), control(arrival.button));
      departure.leave();
      EXPECT_NE(focusedControl(), control(arrival.button));
      EXPECT_FALSE(framed(kCalculateButton));
      EXPECT_FALSE(framed(kAboutButton));
    }
  }
  // A click from one button onto the other: the one left loses its frame.
  SetFocus(control(kMetalBox));
  pump();
  press(VK_TAB);
  click(control(kCalculateButton));
  EXPECT_FALSE(framed(kAboutButton));
  EXPECT_TRUE(messages.empty());
}

// The separators come from the user's locale, which Wine takes from LC_ALL.
TEST_F(Form1Input, NumbersAreReadWithTheUsersSeparators) {
  const std::string locale = std::getenv("LC_ALL") != nullptr ? std::getenv("LC_ALL") : "";
  const bool russian = locale.rfind("ru_RU", 0) == 0;
  const NumberFormat format = UserNumberFormat();
  EXPECT_EQ(format.decimalSeparator, russian ? "," : ".");
  EXPECT_EQ(format.groupSeparator, russian ? "\u00A0" : ",");

  retype(kDiameterBox, "57");
  retype(kWallBox, russian ? "3,5" : "3.5");
  retype(kLengthBox, "6");
  SetFocus(control(kCalculateButton));
  press(VK_SPACE);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ControlText(control(kPipeCountBox)), "2480");

  retype(kWallBox, russian ? "3.5" : "3,5");
  SetFocus(control(kCalculateButton));
  press(VK_SPACE);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_NE(messages.front().find(std::string("«") + format.decimalSeparator + "»"), std::string::npos);
}

TEST_F(Form1Input, ResultTipsFollowACalculateAndStayAfterAFailure) {
  const std::string separator = UserNumberFormat().decimalSeparator;
  const HWND toolTips = form().toolTips();
  const auto tipOf = [&](Control box) { return ToolTipText(toolTips, window(), control(box)); };
  const auto calculate = [&] {
    SetFocus(control(kCalculateButton));
    press(VK_SPACE);
  };
  // Without a maximum width a tooltip is one line, whatever its text says.
  EXPECT_GT(SendMessageW(toolTips, TTM_GETMAXTIPWIDTH, 0, 0), 0);

  EXPECT_EQ(tipOf(kPipeCountBox), "Ограничение: сечение вагона");
  EXPECT_EQ(tipOf(kTonnageBox),
            "Масса груза: 32" + separator + "911 т\r\nМасса одной трубы: 181" + separator + "8 кг");

  retype(kDiameterBox, "57");
  retype(kWallBox, "3" + separator + "5");
  retype(kLengthBox, "6");
  calculate();
  const std::string capped = "Ограничение: грузоподъемность вагона, 69 т";
  const std::string cappedMass =
      "Масса груза: 68" + separator + "985 т\r\nМасса одной трубы: 27" + separator + "8 кг";
  EXPECT_EQ(tipOf(kPipeCountBox), capped);
  EXPECT_EQ(tipOf(kTonnageBox), cappedMass);

  retype(kPipeCountBox, "1");
  retype(kDiameterBox, "abc");
  calculate();
  EXPECT_EQ(messages.size(), 1U);
  EXPECT_EQ(tipOf(kPipeCountBox), capped);
  EXPECT_EQ(tipOf(kTonnageBox), cappedMass);

  // A pipe of no length weighs nothing: its tonnage is said to be no load.
  retype(kDiameterBox, "159");
  retype(kLengthBox, "0");
  calculate();
  EXPECT_EQ(tipOf(kTonnageBox),
            "Такой трубы не бывает: размеры должны быть больше нуля\r\n"
            "Это число не описывает груз");
}

// What the real message box shows, read while it is up, then dismissed
// with Enter as a user would.
struct SeenMessageBox {
  std::string title;
  std::string text;
  int buttons = 0;
  int icons = 0;
  bool ownerEnabled = true;
};

SeenMessageBox seen;
HWND owner = nullptr;

BOOL CALLBACK CountChild(HWND child, LPARAM) {
  if (IsWindowVisible(child) == FALSE) return TRUE;
  const std::string kind = ClassName(child);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
  if (kind == "Button") ++seen.buttons;
  if (kind == "Static" && (style & SS_TYPEMASK) == SS_ICON && SendMessageW(child, STM_GETICON, 0, 0) != 0) {
    ++seen.icons;
  }
  if (kind == "Static" && (style & SS_TYPEMASK) != SS_ICON) seen.text += ControlText(child);
  return TRUE;
}

void CALLBACK InspectMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND box = GetActiveWindow();
  if (box == nullptr || box == owner) return;
  KillTimer(nullptr, timer);
  seen.title = ControlText(box);
  seen.ownerEnabled = IsWindowEnabled(owner) != FALSE;
  EnumChildWindows(box, CountChild, 0);
  SendKey(VK_RETURN, false);
  SendKey(VK_RETURN, true);
}

TEST_F(Form1Input, TheRealMessageBoxHasTheTitleTheTextAndOneOkButton) {
  owner = window();
  SetTimer(nullptr, 0, 50, InspectMessageBox);
  ShowMessageBox(window(), "Диаметр меньше 2х стенок");
  EXPECT_EQ(seen.title, kApplicationTitle);
  EXPECT_EQ(seen.text, "Диаметр меньше 2х стенок");
  EXPECT_EQ(seen.buttons, 1);
  EXPECT_EQ(seen.icons, 0);
  EXPECT_FALSE(seen.ownerEnabled);
  EXPECT_NE(IsWindowEnabled(window()), FALSE);
}

}  // namespace
}  // namespace kargomer::ui::win32::testing
