#pragma once

// The window's controls as data: one row per control, in twips as designed,
// with the font they are drawn in. Every toolkit's window is built from it.

#include <array>
#include <cmath>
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

struct ControlRow {
  const char* name;  // also the toolkit's name of the control
  ControlKind kind;
  std::string_view text;  // caption or initial text, UTF-8
  int left;
  int top;
  int width;
  int height;
  int tabIndex;
  const char* caption = nullptr;  // the label that names an entry or result box
};

// Top to bottom, as they stand on the window.
inline constexpr std::array<ControlRow, 18> kControls = {{
    {"Label9", ControlKind::HeadingLabel, "Исходные данные:", 0, 120, 1455, 255, 17},
    {"Label1", ControlKind::Label, "Диаметр, мм", 0, 600, 1095, 255, 2},
    {"Text1", ControlKind::TextBox, "159", 1440, 600, 1815, 285, 11, "Label1"},
    {"Label2", ControlKind::Label, "Стенка, мм", 0, 960, 975, 255, 3},
    {"Text2", ControlKind::TextBox, "6", 1440, 960, 1815, 285, 0, "Label2"},
    {"Label3", ControlKind::Label, "Длина, м", 0, 1320, 1095, 255, 4},
    {"Text3", ControlKind::TextBox, "8", 1440, 1320, 1815, 285, 1, "Label3"},
    {"Label7", ControlKind::Label, "Тип металла", 0, 1680, 1095, 255, 15},
    {"Combo1", ControlKind::ComboBox, kCarbonSteel, 1440, 1680, 1815, 315, 12, "Label7"},
    {"Label8", ControlKind::Label, "Тип вагона", 0, 2040, 975, 255, 16},
    {"Combo2", ControlKind::ComboBox, kOrdinaryWagon, 1440, 2040, 1815, 315, 10, "Label8"},
    {"Command1", ControlKind::Button, "РАСЧЕТ", 1440, 2520, 1335, 495, 6},
    {"Label6", ControlKind::HeadingLabel, "Результаты:", 0, 2640, 975, 255, 14},
    {"Command2", ControlKind::Button, "?", 3000, 2640, 255, 255, 13},
    {"Label4", ControlKind::Label, "Кол-во труб в вагоне", 0, 3240, 1095, 375, 8},
    {"Text4", ControlKind::TextBox, "181", 1440, 3360, 1815, 285, 5, "Label4"},
    {"Label5", ControlKind::Label, "Кол-во тонн в вагоне", 0, 3720, 975, 495, 9},
    {"Text5", ControlKind::TextBox, "32", 1440, 3840, 1815, 285, 7, "Label5"},
}};

// The boxes the commands read and write.
inline constexpr const char* kDiameterBox = "Text1";
inline constexpr const char* kWallBox = "Text2";
inline constexpr const char* kLengthBox = "Text3";
inline constexpr const char* kMetalBox = "Combo1";
inline constexpr const char* kWagonBox = "Combo2";
inline constexpr const char* kPipeCountBox = "Text4";
inline constexpr const char* kTonnageBox = "Text5";
inline constexpr const char* kCalculateButton = "Command1";
inline constexpr const char* kAboutButton = "Command2";

// The control that has the focus when the window opens.
inline constexpr const char* kFirstFocus = kWallBox;

// Labels never take the focus; everything else does, in tab index order.
constexpr bool TakesFocus(ControlKind kind) {
  return kind != ControlKind::Label && kind != ControlKind::HeadingLabel;
}

// The fixed list of a combo box.
constexpr const std::array<std::string_view, 2>& ComboItems(std::string_view name) {
  return name == kMetalBox ? kMetalTypes : kWagonTypes;
}

// The controls that take the focus, in keyboard order.
std::vector<const ControlRow*> InTabOrder();

// The row of a control by its name; every name asked for is in the table.
constexpr const ControlRow& FindControl(std::string_view name) {
  for (const ControlRow& row : kControls) {
    if (row.name == name) return row;
  }
  return kControls.front();
}

// The box a failing entry was typed into, or nullptr where none is known.
constexpr const char* EntryControlName(Entry entry) {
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
  return nullptr;
}

}  // namespace kargomer::ui
