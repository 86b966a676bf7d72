// The two commands against a window without a toolkit: Calculate with its
// warnings, results and failures, and About. Every case runs under a point
// and under a comma as the decimal separator.

#include "ui/commands.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/ui/fake_form1_view.h"
#include "ui/texts.h"

namespace kargomer {
// Names the separators in test output instead of dumping their bytes.
void PrintTo(const NumberFormat& format, std::ostream* out) {
  *out << "decimal '" << format.decimalSeparator << "', group '" << format.groupSeparator << "'";
}
}  // namespace kargomer

namespace kargomer::ui::testing {
namespace {

// The strings below must match the program's texts byte for byte, since the tests compare them
// whole: kBelowMinimum keeps its doubled space, and the metal and wagon names keep their lower
// case.
const std::string kCarbon = "углеродистая сталь";
const std::string kOrdinary = "обычный";
const std::string kBelowMinimum = "диаметр меньше допустимого  расчетного";
const std::string kBelowTwoWalls = "Диаметр меньше 2х стенок";

// Each test gets a fresh fixture, and so a fresh view holding the layout's texts, once for each
// number format in the list at the end of the file.
class Commands : public ::testing::TestWithParam<NumberFormat> {
 protected:
  Commands() : view(GetParam()) {}

  // A number written with the decimal separator in force.
  [[nodiscard]] std::string regional(std::string number) const {
    // Only the first point is replaced, which is enough for one number. Entries without a point,
    // such as "abc" or "1e10", pass through unchanged.
    const auto point = number.find('.');
    if (point != std::string::npos) number.replace(point, 1, GetParam().decimalSeparator);
    return number;
  }

  // Every "%" written as the decimal separator in force.
  [[nodiscard]] std::string regionalMarks(std::string text) const {
    // The search resumes at the place just replaced, so the loop ends only because no separator in
    // use contains "%" itself.
    for (auto mark = text.find('%'); mark != std::string::npos; mark = text.find('%', mark)) {
      text.replace(mark, 1, GetParam().decimalSeparator);
    }
    return text;
  }

  // Leaves metal and wagon as they stand, so a test that needs particular ones sets them itself or
  // calls the longer form.
  void enter(const std::string& diameter, const std::string& wall, const std::string& length) {
    view.setText(kDiameterBox, regional(diameter));
    view.setText(kWallBox, regional(wall));
    view.setText(kLengthBox, regional(length));
  }
  void enter(const std::string& diameter, const std::string& wall, const std::string& length,
             const std::string& metal, const std::string& wagon) {
    enter(diameter, wall, length);
    view.setText(kMetalBox, metal);
    view.setText(kWagonBox, wagon);
  }

  FakeForm1View view;
};

// The window already starts with 181 and 32 in the result boxes, so both are spoiled first.
// Otherwise the test would pass even if Calculate wrote nothing.
TEST_P(Commands, InitialInputsGiveTheInitialResultsSilently) {
  view.setText(kPipeCountBox, "typed over");
  view.setText(kTonnageBox, "");
  Calculate(view);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.text(kPipeCountBox), "181");
  EXPECT_EQ(view.text(kTonnageBox), "32");
}

struct ResultCase {
  const char* name;
  std::string diameter, wall, length, metal, wagon;
  std::string pipeCount, tonnage;
};

// The tonnage box drops the fraction of a load limited by the wagon's section: 34.729 t shows as
// 34. A load limited by capacity shows the limit itself: 68.985 t shows as 69. Metal is matched
// exactly, so stainless with a capital letter gives carbon steel's 32 instead of 35, and empty
// choices count as carbon steel in an ordinary wagon.
TEST_P(Commands, ResultsFollowEveryEntry) {
  const std::vector<ResultCase> cases = {
      {"stainless", "159", "6", "8", "нержавеющая сталь", kOrdinary, "181", "35"},
      {"high-sided", "159", "6", "8", kCarbon, "высокобортный", "191", "34"},
      {"two rows, capped", "57", "3.5", "6", kCarbon, kOrdinary, "2480", "69"},
      {"stainless typed with a capital", "159", "6", "8", "Нержавеющая сталь", kOrdinary, "181", "32"},
      {"empty choices", "159", "6", "8", "", "", "181", "32"},
  };
  // The rows share one view, so every row sets all five inputs. Its messages are never cleared, so
  // the check for none covers the earlier rows too.
  for (const ResultCase& row : cases) {
    SCOPED_TRACE(row.name);
    enter(row.diameter, row.wall, row.length);
    view.setText(kMetalBox, row.metal);
    view.setText(kWagonBox, row.wagon);
    Calculate(view);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.text(kPipeCountBox), row.pipeCount);
    EXPECT_EQ(view.text(kTonnageBox), row.tonnage);
  }
}

struct TipCase {
  const char* name;
  std::string diameter, wall, length, metal, wagon;
  std::string pipeCountTip, tonnageTip;  // "%" stands for the decimal separator
};

// The count's tip names the limit that decided the result, the tonnage's tip the exact masses. For
// 57 by 3.5 by 6 the load is 2480 pipes of about 27.8 kg, 68.985 t; one more would pass 69 t, so
// capacity binds. At 6.19 m the two rows double the count, 362 pipes of 140.7 kg making 50.930 t.
// Sizes that make no pipe still get a limit, but the masses give way to a note that the number
// describes no load.
TEST_P(Commands, ResultTipsTellTheBindingLimitAndTheMass) {
  const std::string section = "Ограничение: сечение вагона";
  const std::string twoRows = "\nТрубы короче 6%2 м лежат в два ряда по длине вагона";
  const std::string capacity = "Ограничение: грузоподъемность вагона, ";
  const std::string noLoad = "\nЭто число не описывает груз";
  const std::string twoWalls = "Такой трубы не бывает: диаметр меньше двух стенок" + noLoad;
  const std::string noSize = "Такой трубы не бывает: размеры должны быть больше нуля" + noLoad;
  const std::vector<TipCase> cases = {
      {"initial", "159", "6", "8", kCarbon, kOrdinary, section,
       "Масса груза: 32%911 т\nМасса одной трубы: 181%8 кг"},
      {"stainless", "159", "6", "8", "нержавеющая сталь", kOrdinary, section,
       "Масса груза: 35%478 т\nМасса одной трубы: 196%0 кг"},
      {"high-sided", "159", "6", "8", kCarbon, "высокобортный", section,
       "Масса груза: 34%729 т\nМасса одной трубы: 181%8 кг"},
      {"two rows", "159", "6", "6.19", kCarbon, kOrdinary, section + twoRows,
       "Масса груза: 50%930 т\nМасса одной трубы: 140%7 кг"},
      {"two rows, then capped", "57", "3.5", "6", kCarbon, kOrdinary, capacity + "69 т",
       "Масса груза: 68%985 т\nМасса одной трубы: 27%8 кг"},
      {"capped", "32", "3", "12", kCarbon, kOrdinary, capacity + "69 т",
       "Масса груза: 68%989 т\nМасса одной трубы: 25%8 кг"},
      {"capped, high-sided", "32", "3", "12", kCarbon, "высокобортный", capacity + "71 т",
       "Масса груза: 70%979 т\nМасса одной трубы: 25%8 кг"},
      {"walls wider than the pipe", "5", "6", "8", kCarbon, kOrdinary, section, twoWalls},
      {"wall above the diameter", "159", "200", "8", kCarbon, kOrdinary, section, twoWalls},
      {"no length", "159", "6", "0", kCarbon, kOrdinary, section + twoRows, noSize},
      {"a tiny pipe, yet a pipe", "0.002", "0.001", "0.001", kCarbon, kOrdinary, section + twoRows,
       "Масса груза: 0%057 т\nМасса одной трубы: 0%0 кг"},
  };
  // Some rows, such as those with a 5 mm pipe, also raise warnings. These pile up in the shared
  // view and are not looked at here.
  for (const TipCase& row : cases) {
    SCOPED_TRACE(row.name);
    enter(row.diameter, row.wall, row.length, row.metal, row.wagon);
    Calculate(view);
    EXPECT_EQ(view.toolTips.at(kPipeCountBox), regionalMarks(row.pipeCountTip));
    EXPECT_EQ(view.toolTips.at(kTonnageBox), regionalMarks(row.tonnageTip));
  }
}

// The view starts without tips, so the two found here come from ExplainInitialResults alone. The
// copy is needed because Calculate then writes its own tips over them, and the two sets must be
// equal.
TEST_P(Commands, TheWindowOpensWithTheTipsOfItsInitialResults) {
  ExplainInitialResults(view);
  EXPECT_TRUE(view.messages.empty());
  const auto initialTips = view.toolTips;
  EXPECT_EQ(initialTips.size(), 2U);
  Calculate(view);
  EXPECT_EQ(view.toolTips, initialTips);
}

// The tips explain the last calculation that succeeded, so neither text typed into a result box
// nor a failed entry may change them.
TEST_P(Commands, AFailedCalculationKeepsTheTips) {
  enter("57", "3.5", "6");
  Calculate(view);
  const auto tips = view.toolTips;
  view.setText(kPipeCountBox, "typed over");
  enter("159", "abc", "8");
  Calculate(view);
  EXPECT_EQ(view.messages.size(), 1U);
  EXPECT_EQ(view.toolTips, tips);
}

// A warning does not stop the calculation. 5 mm is under the minimum and also under two walls of 3
// mm, so both messages appear, and each must find the old 181 and 32 still in the boxes: results
// are written only after the last warning.
TEST_P(Commands, WarningsComeInOrderBeforeTheResults) {
  enter("5", "3", "8");
  Calculate(view);
  EXPECT_EQ(view.messageTexts(), (std::vector<std::string>{kBelowMinimum, kBelowTwoWalls}));
  for (const ShownMessage& message : view.messages) {
    EXPECT_EQ(message.pipeCount, "181");
    EXPECT_EQ(message.tonnage, "32");
  }
  EXPECT_EQ(view.text(kPipeCountBox), "58059");
  EXPECT_EQ(view.text(kTonnageBox), "69");
}

// A screen reader hears the results that now stand in the boxes, with their
// captions, once per calculation; a failure is heard in its message alone,
// and so is «?».
TEST_P(Commands, ACalculationAnnouncesItsResultsAndNothingElseDoes) {
  // Two warnings come up on the way, yet there must be exactly one announcement, holding the new
  // results.
  enter("5", "3", "8");
  Calculate(view);
  EXPECT_EQ(view.announcements,
            std::vector<std::string>{"Кол-во труб в вагоне: 58059. Кол-во тонн в вагоне: 69."});
  view.announcements.clear();
  enter("159", "abc", "8");
  Calculate(view);
  About(view);
  EXPECT_TRUE(view.announcements.empty()) << ::testing::PrintToString(view.announcements);
}

// The messages include any warnings shown before the failure; the failure comes last, and its box
// is the one in focused.
struct FailureCase {
  const char* name;
  std::string diameter, wall, length;
  std::vector<std::string> messages;  // "%" stands for the decimal separator
  Control focused;
};

TEST_P(Commands, AFailedEntryChangesNothingAndNamesItsBox) {
  const std::string notANumber = "введено не число. Дробную часть отделяйте знаком «%».";
  // The second row fixes the order of reading: the diameter is checked against the minimum before
  // the wall is read, so its warning comes before the wall's failure. "1e10" is read as a number
  // and refused for its size, and a zero diameter passes through both warnings before it fails.
  const std::vector<FailureCase> cases = {
      {"letters", "abc", "6", "8", {"«Диаметр, мм»: " + notANumber}, kDiameterBox},
      {"empty wall after a warning", "5", "", "8", {kBelowMinimum, "«Стенка, мм»: " + notANumber}, kWallBox},
      {"huge length", "159", "6", "1e10", {"«Длина, м»: число вне допустимого диапазона."}, kLengthBox},
      {"zero diameter",
       "0",
       "6",
       "8",
       {kBelowMinimum, kBelowTwoWalls, "«Диаметр, мм»: диаметр равен нулю или слишком мал для расчета."},
       kDiameterBox},
  };
  for (const FailureCase& row : cases) {
    SCOPED_TRACE(row.name);
    // A new view for each row, so that no message, focus or selection is left from the row before.
    FakeForm1View failing(GetParam());
    failing.setText(kDiameterBox, row.diameter);
    failing.setText(kWallBox, row.wall);
    failing.setText(kLengthBox, row.length);
    failing.setText(kPipeCountBox, "previous");
    const auto before = failing.texts();
    Calculate(failing);

    std::vector<std::string> expected = row.messages;
    for (std::string& message : expected) {
      // Replacing one mark is enough, as no expected message has more than one.
      if (const auto mark = message.find('%'); mark != std::string::npos) {
        message.replace(mark, 1, GetParam().decimalSeparator);
      }
    }
    EXPECT_EQ(failing.messageTexts(), expected);
    EXPECT_EQ(failing.texts(), before);
    // Both start empty in the fake view, so they match only if Calculate itself moved the focus
    // and selected the text.
    EXPECT_EQ(failing.focused, row.focused);
    EXPECT_EQ(failing.selected, row.focused);

    // Nothing is left over: a mended entry calculates.
    failing.setText(kDiameterBox, "159");
    failing.setText(kWallBox, "6");
    failing.setText(kLengthBox, "8");
    Calculate(failing);
    EXPECT_EQ(failing.text(kPipeCountBox), "181");
  }
}

// The scope text ends in two spaces, which belong to it. It is asserted before the cut, because
// the rest is taken from its length onwards. The count still at 181 shows that About leaves the
// results alone.
TEST_P(Commands, AboutNamesTheScopeAndWhoMadeIt) {
  About(view);
  ASSERT_EQ(view.messages.size(), 1U);
  const std::string& about = view.messages.front().text;
  const std::string scope = "Каргомер полувагонов трубами диаметром от 32 до 219 без упаковки.  ";
  ASSERT_TRUE(about.starts_with(scope)) << about;
  const std::string notice = about.substr(scope.size());
  EXPECT_EQ(notice, std::string("© 2026 ") + KARGOMER_PUBLISHER + ".");
  EXPECT_EQ(about.find('\n'), std::string::npos);
  EXPECT_EQ(view.text(kPipeCountBox), "181");
}

// The entries would give 58059, so a count still at 181 after the first press shows that About did
// not calculate.
TEST_P(Commands, EachButtonRunsItsOwnCommand) {
  const std::string about(kAboutMessage);
  enter("5", "3", "8");
  Press(view, kAboutButton);
  ASSERT_EQ(view.messages.size(), 1U);
  EXPECT_EQ(view.messages.front().text, about);
  EXPECT_EQ(view.text(kPipeCountBox), "181");

  Press(view, kCalculateButton);
  EXPECT_EQ(view.messageTexts(), (std::vector<std::string>{about, kBelowMinimum, kBelowTwoWalls}));
  EXPECT_EQ(view.text(kPipeCountBox), "58059");

  // Nothing else on the window is a command.
  const auto before = view.texts();
  // Presses every other control in the layout table. The three messages counted afterwards are the
  // about text and the two warnings from before.
  for (const ControlRow& row : kControls) {
    if (row.id != kCalculateButton && row.id != kAboutButton) Press(view, row.id);
  }
  EXPECT_EQ(view.messages.size(), 3U);
  EXPECT_EQ(view.texts(), before);
}

INSTANTIATE_TEST_SUITE_P(Separators, Commands,
                         ::testing::Values(NumberFormat{".", ","}, NumberFormat{",", "\u00A0"}),
                         [](const auto& info) {
                           // Test names may hold only ASCII letters, digits and underscores, so
                           // the separators are spelled as words.
                           return info.param.decimalSeparator == "." ? "Point" : "Comma";
                         });

}  // namespace
}  // namespace kargomer::ui::testing
