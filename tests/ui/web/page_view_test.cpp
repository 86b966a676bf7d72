// The web page's view: it reads the fields the page hands over, and records
// what a command does as steps in the order the command took them, which
// the page then plays back.

#include "ui/web/page_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/commands.h"
#include "ui/layout.h"
#include "ui/texts.h"

namespace kargomer::ui::web {
namespace {

// What the page sends: the separators, then a text for every control.
std::string Fields(std::string_view decimal, std::string_view group,
                   const std::vector<std::pair<Control, std::string>>& changed = {}) {
  // kFieldEnd closes each field and does not merely separate them, so the last control's text is
  // followed by one too.
  std::string fields = std::string(decimal) + kFieldEnd + std::string(group) + kFieldEnd;
  // The fields carry no names: a text belongs to a control by its place in kControls, so controls
  // without text still need their empty field.
  for (const ControlRow& row : kControls) {
    const bool box = row.kind == ControlKind::TextBox || row.kind == ControlKind::ComboBox;
    std::string text(box ? row.text : "");
    // Replaces the table's text for the listed controls. If a control is listed twice, the last
    // text wins.
    for (const auto& [control, typed] : changed) {
      if (control == row.id) text = typed;
    }
    fields += text + kFieldEnd;
  }
  return fields;
}

// One recorded step in decoded form. The control is empty for messages and announcements, which
// concern the page and not a single box.
struct Step {
  char kind;
  std::optional<Control> control;
  std::string text;
  bool operator==(const Step&) const = default;
};
void PrintTo(const Step& step, std::ostream* out) {
  *out << step.kind << " " << (step.control ? FindControl(*step.control).name : "-") << " [" << step.text
       << "]";
}

Step Message(std::string_view text) { return {'m', std::nullopt, std::string(text)}; }
Step Announcement(std::string_view text) { return {'a', std::nullopt, std::string(text)}; }
// Builds an expected step for a control. The text may be left out for steps such as Focus and
// SelectAll, which carry none.
Step Of(PageStep kind, Control control, std::string_view text = {}) {
  return {static_cast<char>(kind), control, std::string(text)};
}

// The steps as shell.js reads them.
std::vector<Step> StepsOf(const PageView& view) {
  std::vector<Step> steps;
  std::string_view rest = view.steps();
  // Takes one ended field per round and drops it together with its end mark, so the loop stops
  // when no mark is left.
  for (std::size_t end = rest.find(kFieldEnd); end != std::string_view::npos; end = rest.find(kFieldEnd)) {
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (field.front() == static_cast<char>(PageStep::Message)) {
      steps.push_back(Message(field.substr(1)));
    } else if (field.front() == static_cast<char>(PageStep::Announce)) {
      steps.push_back(Announcement(field.substr(1)));
    } else {
      // Other steps hold the kind, one letter for the control and then the text. The letter counts
      // up from kFirstControlLetter: if that were 'A', 'C' would mean the control with the value
      // 2.
      steps.push_back(
          {field[0], static_cast<Control>(field[1] - kFirstControlLetter), std::string(field.substr(2))});
    }
  }
  // Whatever remains here lacks its end mark, so a step that was cut short fails the test and is
  // not silently dropped.
  EXPECT_TRUE(rest.empty()) << "an unended step: " << rest;
  return steps;
}

TEST(PageView, ReadsTheTextsAndSeparatorsThePageSends) {
  // The no-break space takes two bytes in UTF-8, so this also shows that a separator is handled as
  // a string and not as one char.
  const PageView view(Fields(",", "\u00A0", {{kWallBox, "3,5"}, {kWagonBox, "полувагон"}}));
  EXPECT_EQ(view.numberFormat().decimalSeparator, ",");
  EXPECT_EQ(view.numberFormat().groupSeparator, "\u00A0");
  EXPECT_EQ(view.text(kDiameterBox), "159");
  EXPECT_EQ(view.text(kWallBox), "3,5");
  EXPECT_EQ(view.text(kWagonBox), "полувагон");
  EXPECT_EQ(view.text(Control::Label1), "");
  // Reading the fields must record nothing, or the page would play back steps that no command
  // took.
  EXPECT_TRUE(view.steps().empty());
}

TEST(PageView, MissingFieldsReadAsEmpty) {
  // Only the first field is sent. The group separator and the control texts after it must read as
  // empty and not fail.
  const PageView view(std::string(".") + kFieldEnd);
  EXPECT_EQ(view.numberFormat().decimalSeparator, ".");
  EXPECT_EQ(view.numberFormat().groupSeparator, "");
  EXPECT_EQ(view.text(kTonnageBox), "");
}

TEST(PageView, WarningsComeFirstThenTheResultsTheirTipsAndTheirSentence) {
  PageView view(Fields(",", " ", {{kDiameterBox, "5"}, {kWallBox, "3"}}));
  Press(view, kCalculateButton);
  const std::vector<Step> steps = StepsOf(view);
  ASSERT_EQ(steps.size(), 7U) << ::testing::PrintToString(steps);
  EXPECT_EQ(steps[0], Message("диаметр меньше допустимого  расчетного"));
  EXPECT_EQ(steps[1], Message("Диаметр меньше 2х стенок"));
  EXPECT_EQ(steps[2], Of(PageStep::Text, kPipeCountBox, "58059"));
  EXPECT_EQ(steps[3], Of(PageStep::Text, kTonnageBox, "69"));
  EXPECT_EQ(steps[4], Of(PageStep::ToolTip, kPipeCountBox, "Ограничение: грузоподъемность вагона, 69 т"));
  EXPECT_EQ(steps[5].control, kTonnageBox);
  EXPECT_EQ(steps[6], Announcement("Кол-во труб в вагоне: 58059. Кол-во тонн в вагоне: 69."));
  EXPECT_EQ(view.text(kPipeCountBox), "58059");
}

// A failure is told by its message alone: the live region is emptied, so
// that it keeps no results that this press did not write.
TEST(PageView, AFailureTellsThenFocusesAndSelectsTheBoxOnly) {
  PageView view(Fields(".", ",", {{kWallBox, "abc"}}));
  // PressInPage adds the announcement at the end; Press, used in the test above, records only the
  // command's own steps.
  PressInPage(view, kCalculateButton);
  const std::vector<Step> steps = StepsOf(view);
  ASSERT_EQ(steps.size(), 4U) << ::testing::PrintToString(steps);
  EXPECT_EQ(steps[0].kind, static_cast<char>(PageStep::Message));
  EXPECT_NE(steps[0].text.find("«Стенка, мм»"), std::string::npos) << steps[0].text;
  EXPECT_EQ(steps[1], Of(PageStep::Focus, kWallBox));
  EXPECT_EQ(steps[2], Of(PageStep::SelectAll, kWallBox));
  EXPECT_EQ(steps[3], Announcement(""));
}

TEST(PageView, OpeningGivesTheResultBoxesTheirTips) {
  PageView view(Fields(",", " "));
  ExplainInitialResults(view);
  const std::vector<Step> steps = StepsOf(view);
  // Two tips and no Text step: the boxes already show the initial results, so opening must not
  // write them again.
  ASSERT_EQ(steps.size(), 2U) << ::testing::PrintToString(steps);
  EXPECT_EQ(steps[0], Of(PageStep::ToolTip, kPipeCountBox, "Ограничение: сечение вагона"));
  EXPECT_EQ(steps[1],
            Of(PageStep::ToolTip, kTonnageBox, "Масса груза: 32,911 т\nМасса одной трубы: 181,8 кг"));
}

// The tip and the accessible description of a tonnage that describes no
// load, for walls wider than the pipe: after both warnings, the figures
// and their tips as the desktop's.
TEST(PageView, APipeThatCannotBeMadeIsSaidToBeNoLoad) {
  PageView view(Fields(",", " ", {{kDiameterBox, "5"}, {kWallBox, "6"}}));
  PressInPage(view, kCalculateButton);
  const std::vector<Step> steps = StepsOf(view);
  const auto has = [&](const Step& step) {
    return std::find(steps.begin(), steps.end(), step) != steps.end();
  };
  EXPECT_TRUE(has(Of(PageStep::Text, kTonnageBox, "-218"))) << ::testing::PrintToString(steps);
  EXPECT_TRUE(has(Of(PageStep::ToolTip, kTonnageBox,
                     "Такой трубы не бывает: диаметр меньше двух стенок\nЭто число не описывает груз")))
      << ::testing::PrintToString(steps);
}

TEST(PageView, OnlyTheButtonsHaveCommands) {
  PageView view(Fields(".", ","));
  PressInPage(view, kAboutButton);
  // The about message stands alone: unlike a press of Calculate, this one records no announcement,
  // not even an empty one.
  EXPECT_EQ(StepsOf(view), std::vector<Step>{Message(kAboutMessage)});
  PageView label(Fields(".", ","));
  Press(label, Control::Label1);
  EXPECT_TRUE(label.steps().empty());
}

// The page's live region after «РАСЧЕТ»: the results with their captions
// once both are written, last, after the warnings and the tips.
TEST(PageView, APressOfCalculateEndsBySayingTheResults) {
  // The length is written with the comma that the page sent as its decimal separator. The 362
  // pipes are twice the 181 of the initial entries.
  PageView view(Fields(",", " ", {{kLengthBox, "6,19"}}));
  PressInPage(view, kCalculateButton);
  const std::vector<Step> steps = StepsOf(view);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), Announcement("Кол-во труб в вагоне: 362. Кол-во тонн в вагоне: 50."));
  EXPECT_EQ(steps[steps.size() - 2].kind, static_cast<char>(PageStep::ToolTip));

  PageView warned(Fields(",", " ", {{kDiameterBox, "5"}, {kWallBox, "3"}}));
  PressInPage(warned, kCalculateButton);
  // Warnings do not stop the results from being announced, unlike the failed entry above, where
  // the announcement is empty.
  EXPECT_EQ(StepsOf(warned).back(), Announcement("Кол-во труб в вагоне: 58059. Кол-во тонн в вагоне: 69."));
}

}  // namespace
}  // namespace kargomer::ui::web
