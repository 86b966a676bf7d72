#pragma once

// The window's controls as data: one row per control, in twips as designed,
// with the font they are drawn in. Every toolkit's window is built from it.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "calc/load_calculation.h"

namespace kargomer::ui {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kDesignDpi = 96;  // the layout is drawn for it: 15 twips a pixel

// Whole pixels at a screen resolution, rounded to the nearest.
constexpr int TwipsToPixels(int twips, int dpi) { return (twips * dpi + kTwipsPerInch / 2) / kTwipsPerInch; }

constexpr int ToPixels(int twips) { return TwipsToPixels(twips, kDesignDpi); }

inline constexpr int kClientWidthTwips = 3300;
inline constexpr int kClientHeightTwips = 4140;

// Every control's font; the headings use it underlined.
inline constexpr std::string_view kDesignedFamily = "MS Sans Serif";
inline constexpr double kDesignedPointSize = 8.25;
inline constexpr int kPointsPerInch = 72;

// The designed font's height in whole pixels at a screen resolution.
inline int DesignedFontPixels(int dpi) {
  return static_cast<int>(std::lround(kDesignedPointSize * dpi / kPointsPerInch));
}

enum class ControlKind { Label, HeadingLabel, TextBox, ComboBox, Button };

inline constexpr std::string_view kCarbonSteel = "углеродистая сталь";
inline constexpr std::string_view kOrdinaryWagon = "обычный";

// The fixed lists of the two combo boxes, in the order shown.
inline constexpr std::array<std::string_view, 2> kMetalTypes = {kStainlessSteel, kCarbonSteel};
inline constexpr std::array<std::string_view, 2> kWagonTypes = {kOrdinaryWagon, kHighSidedWagon};

// Every control of the window, in the layout table's order: the way the
// commands, the port and the shells name a control. A name that is not
// here does not compile.
enum class Control : std::uint8_t {
  Label9,
  Label1,
  Text1,
  Label2,
  Text2,
  Label3,
  Text3,
  Label7,
  Combo1,
  Label8,
  Combo2,
  Command1,
  Label6,
  Command2,
  Label4,
  Text4,
  Label5,
  Text5,
};

// A control's place in the layout table, and in each shell's array of them.
constexpr std::size_t IndexOf(Control control) { return static_cast<std::size_t>(control); }

struct ControlRow {
  Control id;
  const char* name;  // its own name: the toolkit's object name, found from outside
  ControlKind kind;
  std::string_view text;  // caption or initial text, UTF-8
  int left;
  int top;
  int width;
  int height;
  int tabIndex;
  std::optional<Control> caption = std::nullopt;  // the label that names an entry or result box
};

// Top to bottom, as they stand on the window.
inline constexpr std::array<ControlRow, 18> kControls = {{
    {Control::Label9, "Label9", ControlKind::HeadingLabel, "Исходные данные:", 0, 120, 1455, 255, 17},
    {Control::Label1, "Label1", ControlKind::Label, "Диаметр, мм", 0, 600, 1095, 255, 2},
    {Control::Text1, "Text1", ControlKind::TextBox, "159", 1440, 600, 1815, 285, 11, Control::Label1},
    {Control::Label2, "Label2", ControlKind::Label, "Стенка, мм", 0, 960, 975, 255, 3},
    {Control::Text2, "Text2", ControlKind::TextBox, "6", 1440, 960, 1815, 285, 0, Control::Label2},
    {Control::Label3, "Label3", ControlKind::Label, "Длина, м", 0, 1320, 1095, 255, 4},
    {Control::Text3, "Text3", ControlKind::TextBox, "8", 1440, 1320, 1815, 285, 1, Control::Label3},
    {Control::Label7, "Label7", ControlKind::Label, "Тип металла", 0, 1680, 1095, 255, 15},
    {Control::Combo1, "Combo1", ControlKind::ComboBox, kCarbonSteel, 1440, 1680, 1815, 315, 12,
     Control::Label7},
    {Control::Label8, "Label8", ControlKind::Label, "Тип вагона", 0, 2040, 975, 255, 16},
    {Control::Combo2, "Combo2", ControlKind::ComboBox, kOrdinaryWagon, 1440, 2040, 1815, 315, 10,
     Control::Label8},
    {Control::Command1, "Command1", ControlKind::Button, "РАСЧЕТ", 1440, 2520, 1335, 495, 6},
    {Control::Label6, "Label6", ControlKind::HeadingLabel, "Результаты:", 0, 2640, 975, 255, 14},
    {Control::Command2, "Command2", ControlKind::Button, "?", 3000, 2640, 255, 255, 13},
    {Control::Label4, "Label4", ControlKind::Label, "Кол-во труб в вагоне", 0, 3240, 1095, 375, 8},
    {Control::Text4, "Text4", ControlKind::TextBox, "181", 1440, 3360, 1815, 285, 5, Control::Label4},
    {Control::Label5, "Label5", ControlKind::Label, "Кол-во тонн в вагоне", 0, 3720, 975, 495, 9},
    {Control::Text5, "Text5", ControlKind::TextBox, "32", 1440, 3840, 1815, 285, 7, Control::Label5},
}};

// Each row stands at the index of its id, so an id finds its row directly.
static_assert(
    [] {
      for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (IndexOf(kControls[i].id) != i) return false;
      }
      return true;
    }(),
    "the rows of kControls follow the order of Control");
static_assert(IndexOf(Control::Text5) + 1 == kControls.size(), "every control has a row");

constexpr const ControlRow& FindControl(Control control) { return kControls[IndexOf(control)]; }

// The boxes the commands read and write.
inline constexpr Control kDiameterBox = Control::Text1;
inline constexpr Control kWallBox = Control::Text2;
inline constexpr Control kLengthBox = Control::Text3;
inline constexpr Control kMetalBox = Control::Combo1;
inline constexpr Control kWagonBox = Control::Combo2;
inline constexpr Control kPipeCountBox = Control::Text4;
inline constexpr Control kTonnageBox = Control::Text5;
inline constexpr Control kCalculateButton = Control::Command1;
inline constexpr Control kAboutButton = Control::Command2;

// The control that has the focus when the window opens.
inline constexpr Control kFirstFocus = kWallBox;

// Labels never take the focus; everything else does, in tab index order.
constexpr bool TakesFocus(ControlKind kind) {
  return kind != ControlKind::Label && kind != ControlKind::HeadingLabel;
}

// The lines a label's caption stands on: two for the results' captions,
// which wrap inside their boxes, one for every other.
constexpr int CaptionLines(Control label) {
  return label == Control::Label4 || label == Control::Label5 ? 2 : 1;
}

// The fixed list of a combo box.
constexpr const std::array<std::string_view, 2>& ComboItems(Control combo) {
  return combo == kMetalBox ? kMetalTypes : kWagonTypes;
}

// The controls that take the focus, in keyboard order.
std::vector<Control> InTabOrder();

// The heading a control stands under on the window: the lowest heading
// label whose top is not below the control's own. None for a heading, or
// for a control above them all.
std::optional<Control> HeadingOf(Control control);

// The box a failing entry was typed into, where one is known.
constexpr std::optional<Control> EntryControl(Entry entry) {
  switch (entry) {
    case Entry::Diameter:
      return kDiameterBox;
    case Entry::Wall:
      return kWallBox;
    case Entry::Length:
      return kLengthBox;
    case Entry::Unknown:
      break;
  }
  return std::nullopt;
}

}  // namespace kargomer::ui
