/*
 * Checks CalculateLoad end to end, from the entry texts to the written count and tonnage, so that
 * reading, warnings, arithmetic and formatting are tested as one path. The fixture LoadCalculation
 * hands it a callback that collects warnings in a member, and the table-driven suites compare what
 * comes out: result and warnings, the breakdown behind the result, or the failure thrown and the
 * warnings that preceded it. GoogleTest makes a fresh fixture for each test, but within one test
 * the warnings of several calls pile up.
 */
#include "calc/load_calculation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kargomer {
namespace {

using Kind = ConversionFailure::Kind;
using enum LoadWarning;

const NumberFormat kPoint{".", ","};
// These strings must stay above the tables. Objects at namespace scope are initialised in the
// order of their definitions within a file, and the tables call Pipe, whose default arguments copy
// them.
const std::string kCarbon = "углеродистая сталь";
const std::string kOrdinary = "обычный";

LoadInput Pipe(std::string diameter, std::string wall, std::string length, std::string metal = kCarbon,
               std::string wagon = kOrdinary) {
  return {std::move(diameter), std::move(wall), std::move(length), std::move(metal), std::move(wagon)};
}

// Runs the calculation and keeps every warning it reports, in order.
class LoadCalculation : public ::testing::Test {
 protected:
  // The callback runs during the calculation, so warnings reported before an exception stay in the
  // list. The Failures suite depends on that.
  LoadResult Calculate(const LoadInput& input, const NumberFormat& format = kPoint) {
    return CalculateLoad(
        input, [this](LoadWarning w) { warnings.push_back(w); }, format);
  }

  std::vector<LoadWarning> warnings;
};

struct WorkedCase {
  // Becomes part of the test's name, where GoogleTest takes no spaces or punctuation.
  const char* name;
  LoadInput input;
  std::vector<LoadWarning> warnings;
  std::string pipeCount;
  std::string tonnage;
};
// GoogleTest finds this by argument-dependent lookup and shows the row's name in its output
// instead of the bytes of the struct.
void PrintTo(const WorkedCase& row, std::ostream* out) { *out << row.name; }

class WorkedResults : public LoadCalculation, public ::testing::WithParamInterface<WorkedCase> {};

TEST_P(WorkedResults, GiveCountTonnageAndWarnings) {
  const WorkedCase& row = GetParam();
  const LoadResult result = Calculate(row.input);
  EXPECT_EQ(result.pipeCount, row.pipeCount);
  EXPECT_EQ(result.tonnage, row.tonnage);
  EXPECT_EQ(warnings, row.warnings);
}

const std::vector<WorkedCase> kWorkedCases = {
    {"InitialInputs", Pipe("159", "6", "8"), {}, "181", "32"},
    {"Stainless", Pipe("159", "6", "8", "нержавеющая сталь"), {}, "181", "35"},
    {"HighSided", Pipe("159", "6", "8", kCarbon, "высокобортный"), {}, "191", "34"},
    {"StainlessHighSided", Pipe("219", "10", "12", "нержавеющая сталь", "высокобортный"), {}, "100", "66"},
    {"LargestPipe", Pipe("219", "10", "12"), {}, "95", "58"},
    {"ShortPipesDoubleThenCap", Pipe("57", "3.5", "6"), {}, "2480", "69"},
    {"TwoRowLimitIsStrict", Pipe("57", "3.5", "6.2"), {}, "1409", "40"},
    {"JustBelowTwoRowLimit", Pipe("159", "6", "6.19"), {}, "362", "50"},
    {"AtTwoRowLimit", Pipe("159", "6", "6.2"), {}, "181", "25"},
    {"SmallestPipeCapped", Pipe("32", "3", "12"), {}, "2669", "69"},
    {"DiameterRoundsUpToMinimum", Pipe("9.5", "3", "8"), {}, "17864", "69"},
    {"DiameterBelowMinimum", Pipe("9.49", "3", "8"), {DiameterBelowMinimum}, "17892", "69"},
    {"TwoWallsRoundToEven", Pipe("11", "5.75", "8"), {DiameterBelowTwoWalls}, "11539", "69"},
    {"LengthRoundsDownToWagon", Pipe("159", "6", "12.5"), {}, "181", "51"},
    {"LengthAboveWagon", Pipe("159", "6", "12.51"), {LengthAboveWagon}, "181", "51"},
    {"DiameterRoundsDownToMaximum", Pipe("220.5", "6", "8"), {}, "94", "23"},
    {"DiameterAboveMaximum", Pipe("221.5", "6", "8"), {DiameterAboveMaximum}, "93", "23"},
    {"TwoWarningsInOrder", Pipe("5", "3", "8"), {DiameterBelowMinimum, DiameterBelowTwoWalls}, "58059", "69"},
    {"AllButMaximum",
     Pipe("5", "3", "13"),
     {DiameterBelowMinimum, DiameterBelowTwoWalls, LengthAboveWagon},
     "35729",
     "69"},
    {"WallAboveDiameterFloorsNegative", Pipe("159", "200", "8"), {DiameterBelowTwoWalls}, "181", "-294"},
    {"NegativeDiameter", Pipe("-159", "6", "8"), {DiameterBelowMinimum, DiameterBelowTwoWalls}, "181", "-36"},
    {"ZeroLengthDoubles", Pipe("159", "6", "0"), {}, "362", "0"},
    {"ZeroWall", Pipe("159", "0", "8"), {}, "181", "0"},
    {"NegativeZeroTonnage", Pipe("159", "200", "0"), {DiameterBelowTwoWalls}, "362", "0"},
    {"CapitalStainlessIsCarbon", Pipe("159", "6", "8", "Нержавеющая сталь"), {}, "181", "32"},
    {"PaddedStainlessIsCarbon", Pipe("159", "6", "8", "нержавеющая сталь "), {}, "181", "32"},
    {"CapitalHighSidedIsOrdinary", Pipe("159", "6", "8", kCarbon, "Высокобортный"), {}, "181", "32"},
    {"EmptyChoicesAreDefaults", Pipe("159", "6", "8", "", ""), {}, "181", "32"},
    {"BlanksAroundNumbers", Pipe(" 159 ", "\t6", "8 "), {}, "181", "32"},
};

INSTANTIATE_TEST_SUITE_P(Table, WorkedResults, ::testing::ValuesIn(kWorkedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the result boxes explain: the written count, one pipe's mass, the
// wagon's capacity, and which of the two-rows rule and the cap applied.
struct BreakdownCase {
  const char* name;
  LoadInput input;
  // The rows leave the shape at its default, since this suite does not compare it;
  // TellsAPipeThatCannotBeMade does.
  LoadBreakdown expected;
};
void PrintTo(const BreakdownCase& row, std::ostream* out) { *out << row.name; }

class Breakdowns : public LoadCalculation, public ::testing::WithParamInterface<BreakdownCase> {};

TEST_P(Breakdowns, TellHowTheResultCameAbout) {
  const BreakdownCase& row = GetParam();
  const LoadResult result = Calculate(row.input);
  const LoadBreakdown& breakdown = result.breakdown;
  EXPECT_EQ(FormatWhole(breakdown.pipeCount), result.pipeCount);
  EXPECT_EQ(breakdown.pipeCount, row.expected.pipeCount);
  // The mass is a fraction whose last bits depend on rounding, so it gets a tolerance; the count,
  // capacity and flags must match exactly.
  EXPECT_NEAR(breakdown.pipeMass, row.expected.pipeMass, 1e-12);
  EXPECT_EQ(breakdown.capacity, row.expected.capacity);
  EXPECT_EQ(breakdown.twoRows, row.expected.twoRows);
  EXPECT_EQ(breakdown.capped, row.expected.capped);
  // A capped count never weighs more than the wagon carries.
  if (breakdown.capped) {
    EXPECT_LE(breakdown.pipeCount * breakdown.pipeMass, breakdown.capacity);
  }
}

const std::vector<BreakdownCase> kBreakdownCases = {
    {"InitialInputs", Pipe("159", "6", "8"), {181, 0.18182936160, 69, false, false}},
    {"Stainless", Pipe("159", "6", "8", "нержавеющая сталь"), {181, 0.19601136, 69, false, false}},
    {"HighSided", Pipe("159", "6", "8", kCarbon, "высокобортный"), {191, 0.18182936160, 71, false, false}},
    {"TwoRowsNotCapped", Pipe("159", "6", "6.19"), {362, 0.140690468538, 69, true, false}},
    {"TwoRowsThenCapped", Pipe("57", "3.5", "6"), {2480, 0.02781662415, 69, true, true}},
    {"CappedOnly", Pipe("32", "3", "12"), {2669, 0.0258482916, 69, false, true}},
    {"CappedHighSided",
     Pipe("32", "3", "12", kCarbon, "высокобортный"),
     {2746, 0.0258482916, 71, false, true}},
    {"WallAboveDiameterWeighsBelowZero", Pipe("159", "200", "8"), {181, -1.62418384, 69, false, false}},
    {"ZeroLengthWeighsNothing", Pipe("159", "6", "0"), {362, 0, 69, true, false}},
};

INSTANTIATE_TEST_SUITE_P(Table, Breakdowns, ::testing::ValuesIn(kBreakdownCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether the sizes make a pipe at all, from the exact values, not the
// rounded ones of the warnings.
struct ShapeCase {
  // Goes into the failure trace alone, so it may hold spaces.
  const char* name;
  LoadInput input;
  PipeShape shape;
};

TEST_F(LoadCalculation, TellsAPipeThatCannotBeMade) {
  using enum PipeShape;
  // DiameterBelowTwoWalls here is the PipeShape value, which hides the LoadWarning of the same
  // name. Two walls of 5.6 make 11.2, more than the diameter 11, though rounded they would equal
  // it. Two walls equal to the diameter still pass, as with 12 and 6. A size of zero or less comes
  // first: -159 is also below two walls but gives SizeNotPositive.
  const std::vector<ShapeCase> cases = {
      {"initial inputs", Pipe("159", "6", "8"), Real},
      {"a bore of nothing, a bar", Pipe("12", "6", "8"), Real},
      {"a tiny pipe", Pipe("0.002", "0.001", "0.001"), Real},
      {"walls wider than the pipe", Pipe("5", "6", "8"), DiameterBelowTwoWalls},
      {"hidden by rounding from the warning", Pipe("11", "5.6", "8"), DiameterBelowTwoWalls},
      {"a wall above the diameter", Pipe("159", "200", "8"), DiameterBelowTwoWalls},
      {"a negative diameter", Pipe("-159", "6", "8"), SizeNotPositive},
      {"no wall", Pipe("159", "0", "8"), SizeNotPositive},
      {"a negative wall", Pipe("159", "-6", "8"), SizeNotPositive},
      {"no length", Pipe("159", "6", "0"), SizeNotPositive},
  };
  for (const ShapeCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Calculate(row.input).breakdown.shape, row.shape);
  }
}

TEST_F(LoadCalculation, ReadsNumbersInTheRegionalFormat) {
  // The decimal separator comes first, then the group separator. A point is neither of them here,
  // so "3.5" has to be refused, not read as 35.
  const NumberFormat comma{",", "\u00A0"};
  const LoadResult result = Calculate(Pipe("57", "3,5", "6"), comma);
  EXPECT_EQ(result.pipeCount, "2480");
  EXPECT_EQ(result.tonnage, "69");
  EXPECT_THROW(Calculate(Pipe("57", "3.5", "6"), comma), ConversionFailure);
}

TEST_F(LoadCalculation, KeepsNoStateBetweenCalls) {
  Calculate(Pipe("5", "3", "8"));
  // Drops the two warnings of the first call, so that anything found at the end came from the
  // second.
  warnings.clear();
  const LoadResult result = Calculate(Pipe("159", "6", "8"));
  EXPECT_EQ(result.pipeCount, "181");
  EXPECT_TRUE(warnings.empty());
}

struct FailureCase {
  const char* name;
  LoadInput input;
  Kind kind;
  Entry entry;
  // What must have been reported, in order, by the time the failure ends the call.
  std::vector<LoadWarning> warningsBefore;
};
void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class Failures : public LoadCalculation, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, EndTheCallAtTheirStep) {
  const FailureCase& row = GetParam();
  try {
    Calculate(row.input);
    // Reached when the calculation returns normally; without it, a failure that did not happen
    // could pass unnoticed, as the checks of kind and entry sit in the handler.
    ADD_FAILURE() << "no failure";
  } catch (const ConversionFailure& failure) {
    EXPECT_EQ(failure.kind(), row.kind);
    EXPECT_EQ(failure.entry(), row.entry);
  }
  EXPECT_EQ(warnings, row.warningsBefore);
}

// The rows pin down the order of steps: the diameter is read and checked against the minimum, then
// the wall is read and checked, then the length, and the division comes last. So "8m" fails after
// both diameter warnings. Rounded sizes must fit 32 bits: 2e9 does, but two such walls make 4e9.
// The square of 1e-200 underflows to 0, a division by zero; that of 1e-160 is still a tiny 1e-320,
// and the count overflows instead.
const std::vector<FailureCase> kFailureCases = {
    {"EmptyDiameter", Pipe("", "6", "8"), Kind::TypeMismatch, Entry::Diameter, {}},
    {"LettersInDiameter", Pipe("abc", "3", "8"), Kind::TypeMismatch, Entry::Diameter, {}},
    {"DiameterBeyondInt32", Pipe("3e9", "6", "8"), Kind::Overflow, Entry::Diameter, {}},
    {"DiameterBeyondDouble", Pipe("1e400", "6", "8"), Kind::Overflow, Entry::Diameter, {}},
    {"BadWallAfterMinimum", Pipe("5", "x", "8"), Kind::TypeMismatch, Entry::Wall, {DiameterBelowMinimum}},
    {"BadWall", Pipe("159", "", "8"), Kind::TypeMismatch, Entry::Wall, {}},
    {"TwoWallsBeyondInt32", Pipe("159", "2e9", "8"), Kind::Overflow, Entry::Wall, {}},
    {"BadLengthAfterBothDiameterChecks",
     Pipe("5", "3", "8m"),
     Kind::TypeMismatch,
     Entry::Length,
     {DiameterBelowMinimum, DiameterBelowTwoWalls}},
    {"LengthBeyondInt32", Pipe("159", "6", "-3e9"), Kind::Overflow, Entry::Length, {}},
    {"ZeroDiameter",
     Pipe("0", "6", "8"),
     Kind::DivisionByZero,
     Entry::Diameter,
     {DiameterBelowMinimum, DiameterBelowTwoWalls}},
    {"DiameterSquareUnderflows",
     Pipe("1e-200", "0", "8"),
     Kind::DivisionByZero,
     Entry::Diameter,
     {DiameterBelowMinimum}},
    {"CountBeyondDouble", Pipe("1e-160", "0", "8"), Kind::Overflow, Entry::Diameter, {DiameterBelowMinimum}},
    {"TonnageBeyondDouble",
     Pipe("1e-150", "6", "8"),
     Kind::Overflow,
     Entry::Diameter,
     {DiameterBelowMinimum, DiameterBelowTwoWalls}},
};

INSTANTIATE_TEST_SUITE_P(Table, Failures, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The comparison covers every character, including the two spaces before the last word of the
// minimum and maximum messages and their small first letters.
TEST(WarningTexts, AreTheExactMessages) {
  EXPECT_EQ(WarningText(DiameterBelowMinimum), "диаметр меньше допустимого  расчетного");
  EXPECT_EQ(WarningText(DiameterBelowTwoWalls), "Диаметр меньше 2х стенок");
  EXPECT_EQ(WarningText(LengthAboveWagon), "Длина больше длины вагона");
  EXPECT_EQ(WarningText(DiameterAboveMaximum), "диаметр больше допустимого  расчетного");
}

}  // namespace
}  // namespace kargomer
