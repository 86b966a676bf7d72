#include "calc/entry_conversion.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calc/entry_conversion_detail.h"

namespace kargomer {
namespace {

using Kind = ConversionFailure::Kind;

// What one conversion should give: a value, or a failure of one kind.
struct Outcome {
  // Empty when a failure is expected. The failure kind below counts only in that case.
  std::optional<double> value;
  Kind failure = Kind::TypeMismatch;
};
Outcome Is(double value) { return {value}; }
Outcome Fails(Kind kind = Kind::TypeMismatch) { return {std::nullopt, kind}; }

// These three give the same characters opposite roles: "1,000" is a thousand here and one in the
// two comma formats.
const NumberFormat kPointWithCommaGroups{".", ","};
// The no-break space takes two bytes in UTF-8, so this format also exercises a group separator
// longer than one char.
const NumberFormat kCommaWithNoBreakGroups{",", "\u00A0"};
const NumberFormat kCommaWithPointGroups{",", "."};

// Checks one text under one format. An expected value must match exactly, sign of zero included;
// an expected failure must be a ConversionFailure of the given kind.
void ExpectOutcome(std::string_view original, const NumberFormat& format, const Outcome& expected) {
  SCOPED_TRACE(::testing::Message() << "text [" << original << "], decimal [" << format.decimalSeparator
                                    << "], group [" << format.groupSeparator << "]");
  // Read from a block of exactly the text's size, where AddressSanitizer
  // catches a read past the end that a string's terminator would hide.
  const std::vector<char> exact(original.begin(), original.end());
  // A view into the block above, which has to outlive both calls below. It has no terminator after
  // it.
  const std::string_view text(exact.data(), exact.size());
  if (expected.value) {
    // Starts as NaN, which equals nothing, so a conversion that throws cannot pass the comparison
    // by chance.
    double actual = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NO_THROW(actual = ToDouble(text, format));
    EXPECT_EQ(actual, *expected.value);
    // -0.0 == 0.0 holds, so the comparison above cannot tell them apart; "-0" has to keep its
    // sign.
    EXPECT_EQ(std::signbit(actual), std::signbit(*expected.value));
  } else {
    try {
      const double actual = ToDouble(text, format);
      ADD_FAILURE() << "read as " << actual;
    } catch (const ConversionFailure& failure) {
      EXPECT_EQ(failure.kind(), expected.failure);
    }
  }
}

// One row, read under each of the three regional formats.
struct ReadingCase {
  // Also becomes part of the test's name through CaseName, so it must stay unique once everything
  // but letters and digits has turned into underscores.
  const char* name;
  std::string text;
  Outcome pointWithCommaGroups;
  Outcome commaWithNoBreakGroups;
  Outcome commaWithPointGroups;
};
// GoogleTest finds this by its name and argument type, and then shows the row's name instead of a
// dump of its bytes.
void PrintTo(const ReadingCase& row, std::ostream* out) { *out << row.name; }

// The three outcomes follow the order of the fields: point with comma groups, comma with no-break
// groups, comma with point groups. "1,00" fails in the first because a group needs three digits,
// but is 1 in the others, where the comma starts a fraction. Form is judged before size:
// "1e999999e9" is a type mismatch and not an overflow, since the text is malformed. Too small is
// no failure; it gives a zero with the text's sign.
const std::vector<ReadingCase> kReadingCases = {
    {"plain integer", "159", Is(159), Is(159), Is(159)},
    {"blanks around", " 159 ", Is(159), Is(159), Is(159)},
    {"every kind of blank", "\t\u00A0 7\u202F ", Is(7), Is(7), Is(7)},
    {"empty", "", Fails(), Fails(), Fails()},
    {"blanks only", "   ", Fails(), Fails(), Fails()},
    {"letters", "abc", Fails(), Fails(), Fails()},
    {"point fraction", "6.2", Is(6.2), Fails(), Fails()},
    {"comma fraction", "6,2", Fails(), Is(6.2), Is(6.2)},
    {"comma grouping", "1,000.5", Is(1000.5), Fails(), Fails()},
    {"no-break grouping", "1\u00A0000,5", Fails(), Is(1000.5), Fails()},
    {"space stands in for no-break", "12 345 678", Fails(), Is(12345678), Fails()},
    {"point grouping", "1.000,5", Fails(), Fails(), Is(1000.5)},
    {"short group", "1,00", Fails(), Is(1), Is(1)},
    {"long first group", "1000,000", Fails(), Is(1000), Is(1000)},
    {"group after fraction", "1.000,000", Fails(), Fails(), Is(1000)},
    {"zero thousands", "0.000,1", Fails(), Fails(), Is(0.1)},
    {"leading group separator", ",000", Fails(), Is(0), Is(0)},
    {"signs", "-12,345", Is(-12345), Is(-12.345), Is(-12.345)},
    {"plus sign", "+5", Is(5), Is(5), Is(5)},
    {"negative zero", "-0", Is(-0.0), Is(-0.0), Is(-0.0)},
    {"sign apart from digits", "- 5", Fails(), Fails(), Fails()},
    {"double sign", "--5", Fails(), Fails(), Fails()},
    {"trailing sign", "5-", Fails(), Fails(), Fails()},
    {"no digits after point", "5.", Is(5), Fails(), Fails()},
    {"no digits before comma", ",5", Fails(), Is(0.5), Is(0.5)},
    {"separator alone", ".", Fails(), Fails(), Fails()},
    {"exponent", "1E3", Is(1000), Is(1000), Is(1000)},
    {"small exponent letter", "25e-1", Is(2.5), Is(2.5), Is(2.5)},
    {"exponent after fraction", "1,5E+2", Fails(), Is(150), Is(150)},
    {"dangling exponent", "1e", Fails(), Fails(), Fails()},
    {"exponent alone", "e5", Fails(), Fails(), Fails()},
    {"infinity", "inf", Fails(), Fails(), Fails()},
    {"not a number", "nan", Fails(), Fails(), Fails()},
    {"hexadecimal", "0x1A", Fails(), Fails(), Fails()},
    {"full-width digit", "\uFF11", Fails(), Fails(), Fails()},
    {"inner blank", "1 2", Fails(), Fails(), Fails()},
    {"beyond double range", "1E400", Fails(Kind::Overflow), Fails(Kind::Overflow), Fails(Kind::Overflow)},
    {"negative beyond range", "-1E400", Fails(Kind::Overflow), Fails(Kind::Overflow), Fails(Kind::Overflow)},
    {"too many digits", std::string(400, '9'), Fails(Kind::Overflow), Fails(Kind::Overflow),
     Fails(Kind::Overflow)},
    {"huge exponent", "1e99999999999999999999", Fails(Kind::Overflow), Fails(Kind::Overflow),
     Fails(Kind::Overflow)},
    {"beyond range, then more", "1e999999e9", Fails(), Fails(), Fails()},
    {"below range, then more", "1e-400e", Fails(), Fails(), Fails()},
    {"below range, then a point", "1e-400.5", Fails(), Fails(), Fails()},
    {"below double range", "1e-400", Is(0), Is(0), Is(0)},
    {"negative below range", "-1e-400", Is(-0.0), Is(-0.0), Is(-0.0)},
    {"tiny exponent", "9e-99999999999999999999", Is(0), Is(0), Is(0)},
    {"subnormal", "5e-324", Is(5e-324), Is(5e-324), Is(5e-324)},
    {"leading fraction zeros", "0.0" + std::string(400, '0') + "1", Is(0), Fails(), Fails()},
    {"largest double", "1.7976931348623157e308", Is(std::numeric_limits<double>::max()), Fails(), Fails()},
};

// Instantiated under a prefix, these run as Table/ReadingNumbers. The plain tests of the same name
// further down form a separate suite.
class ReadingNumbers : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadingNumbers, UnderEachRegionalFormat) {
  const ReadingCase& row = GetParam();
  // Each format has to be paired with its own column; the calls follow the order of the fields.
  ExpectOutcome(row.text, kPointWithCommaGroups, row.pointWithCommaGroups);
  ExpectOutcome(row.text, kCommaWithNoBreakGroups, row.commaWithNoBreakGroups);
  ExpectOutcome(row.text, kCommaWithPointGroups, row.commaWithPointGroups);
}

// GoogleTest accepts only letters, digits and underscores in the name of a parameterised test, so
// "full-width digit" becomes "full_width_digit".
std::string CaseName(const ::testing::TestParamInfo<ReadingCase>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    // The cast matters where char is signed: passing a negative value to isalnum is undefined.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, ReadingNumbers, ::testing::ValuesIn(kReadingCases), CaseName);

// With no group separator, neither a comma nor a blank may split the digits. The blank accepted
// for a no-break space is thus tied to that separator and not allowed in general.
TEST(ReadingNumbers, NoGroupingWhenTheGroupSeparatorIsEmpty) {
  const NumberFormat ungrouped{".", ""};
  ExpectOutcome("1000000.25", ungrouped, Is(1000000.25));
  ExpectOutcome("1,000", ungrouped, Fails());
  ExpectOutcome("1 000", ungrouped, Fails());
}

TEST(ReadingNumbers, MultiByteSeparators) {
  // Both marks take two bytes in UTF-8 and share the first one, so a reader that looked at the
  // leading byte alone would confuse them.
  const NumberFormat arabic{"\u066B", "\u066C"};  // Arabic decimal and thousands marks
  ExpectOutcome("1\u066C234\u066B5", arabic, Is(1234.5));
  ExpectOutcome("1.5", arabic, Fails());
}

// What a conversion gave: the value's bits, or the kind of failure.
template <typename Conversion>
std::string Reading(Conversion conversion, std::string_view text, const NumberFormat& format) {
  try {
    const double value = conversion(text, format);
    // (std::bit_cast is missing from the WebAssembly build's libc++ 13.)
    std::uint64_t bits = 0;
    // Comparing bits keeps -0 and 0 apart and shows a difference in the last place that a printed
    // decimal could hide.
    std::memcpy(&bits, &value, sizeof bits);
    return "value " + std::to_string(bits);
  } catch (const ConversionFailure& failure) {
    // The message stands for the failure, so two conversions agree only if they throw with the
    // same text.
    return std::string("failure ") + failure.what();
  }
}

// Puts the format's separators for the marks: '#' the group, '~' the decimal.
std::string Spelt(std::string_view pattern, const NumberFormat& format) {
  // With a comma for decimals and a point for groups, "12#345~5" becomes "12.345,5". An empty
  // group separator makes the mark vanish, so "1#234" becomes plain "1234".
  std::string text;
  for (const char c : pattern) {
    if (c == '#') {
      text += format.groupSeparator;
    } else if (c == '~') {
      text += format.decimalSeparator;
    } else {
      text += c;
    }
  }
  return text;
}

// Every arrangement of these pieces, right or wrong, under usual and unusual
// formats: the one pass must read it as the general way does. The digits
// straddle what a double holds exactly (2^53) and what 64 bits hold.
TEST(ReadingNumbers, OnePassAgreesWithTheGeneralWay) {
  // Few wrong ones: each failure throws, which is slow under the sanitizers,
  // and the fuzz target tries wrong texts by the million.
  const std::vector<std::string> signs = {"", "-", "+"};
  // The lists multiply: 3 signs, 13 integers, 7 fractions and 3 exponents make 819 texts for each
  // of the 8 formats, 6552 in all. One more entry in a list adds hundreds.
  const std::vector<std::string> integers = {"",
                                             "0",
                                             "12",
                                             "123",
                                             "1#234",
                                             "12#345#678",
                                             "1#23",
                                             "1 234",
                                             "1234#567",
                                             "900719925474099",
                                             "9007199254740993",
                                             "18446744073709551616",
                                             "0000000000000000000001"};
  // From no fraction and a bare separator to 19 digits, which together with a long integer part
  // exceed 64 bits. The last piece puts a group separator after the decimal one.
  const std::vector<std::string> fractions = {
      "", "~", "~5", "~125", "~00000000000000000000001", "~1234567890123456789", "~1#234"};
  // 10^22 is the largest power of ten that a double holds exactly, so the exponent reaches the
  // edge of what one exact multiplication can do. The bare "e" is a dangling exponent.
  const std::vector<std::string> exponents = {"", "e+22", "e"};
  // The last two have separators that hold a number's characters.
  const std::vector<NumberFormat> formats = {kPointWithCommaGroups,
                                             kCommaWithNoBreakGroups,
                                             kCommaWithPointGroups,
                                             {",", " "},
                                             {".", ""},
                                             {"\u066B", "\u066C"},
                                             {",", "_0"},
                                             {".", "."}};
  int mismatches = 0;
  for (const NumberFormat& format : formats) {
    for (const std::string& sign : signs) {
      for (const std::string& integer : integers) {
        for (const std::string& fraction : fractions) {
          for (const std::string& exponent : exponents) {
            const std::string text = Spelt(sign + integer + fraction + exponent, format);
            // The general way serves as the reference; this test itself does not say which value
            // is right, only that both agree.
            const std::string general = Reading(detail::ToDoubleGeneral, text, format);
            const std::string onePass = Reading(
                [](std::string_view t, const NumberFormat& f) { return ToDouble(t, f); }, text, format);
            if (onePass == general) continue;
            ADD_FAILURE() << "text [" << text << "], decimal [" << format.decimalSeparator << "], group ["
                          << format.groupSeparator << "]: " << onePass << ", the general way " << general;
            // Ten examples are enough to see a pattern; the return leaves all five loops at once.
            if (++mismatches == 10) return;
          }
        }
      }
    }
  }
}

// Numbers of one to twenty random digits, with the decimal comma anywhere
// among them or none, from a fixed seed: each must come out as the very
// double the general way gives, whether it is read as a whole number, by an
// exact division, or handed over to from_chars.
TEST(ReadingNumbers, OnePassRoundsAsTheGeneralWay) {
  constexpr int kNumbers = 20000;
  // Twenty digits straddle 64 bits: 2^64 is 18446744073709551616, so some of these numbers fit and
  // others do not.
  constexpr std::uint64_t kMostDigits = 20;
  std::mt19937_64 random(1);
  int mismatches = 0;
  for (int i = 0; i < kNumbers && mismatches < 10; ++i) {
    const std::uint64_t digits = 1 + random() % kMostDigits;
    std::string text = random() % 2 == 0 ? "" : "-";
    // Remembered so that the comma lands among the digits and never before the minus sign.
    const std::size_t signEnd = text.size();
    for (std::uint64_t d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
    // One draw picks both whether there is a comma and where. With 3 digits it gives 0 to 4: 0
    // puts the comma before the first digit, 3 after the last, and 4 leaves the number whole.
    if (const std::uint64_t comma = random() % (digits + 2); comma <= digits)
      text.insert(signEnd + comma, ",");
    const std::string general = Reading(detail::ToDoubleGeneral, text, kCommaWithNoBreakGroups);
    const std::string onePass =
        Reading([](std::string_view t, const NumberFormat& f) { return ToDouble(t, f); }, text,
                kCommaWithNoBreakGroups);
    if (onePass != general) {
      ADD_FAILURE() << "text [" << text << "]: " << onePass << ", the general way " << general;
      ++mismatches;
    }
  }
}

struct RoundingCase {
  double value;
  std::int32_t rounded;
};
// Prints the value alone, which is what identifies a row in the test output.
void PrintTo(const RoundingCase& row, std::ostream* out) { *out << row.value; }

class RoundingToInt32 : public ::testing::TestWithParam<RoundingCase> {};

// Ties to even: 2.5 goes to 2 and 3.5 to 4, while anything off the tie goes to the nearer integer.
TEST_P(RoundingToInt32, TiesGoToTheEvenNeighbour) {
  EXPECT_EQ(ToInt32(GetParam().value), GetParam().rounded) << GetParam().value;
}

// 0.49999999999999994 is the largest double below one half; adding 0.5 and cutting off would give
// 1, since the sum itself rounds up. The two values at the limits lie outside the integer range
// but round into it: -2147483648.5 is a tie and goes to the even -2147483648.
INSTANTIATE_TEST_SUITE_P(Table, RoundingToInt32,
                         ::testing::Values(RoundingCase{2.5, 2}, RoundingCase{3.5, 4}, RoundingCase{-2.5, -2},
                                           RoundingCase{9.5, 10}, RoundingCase{11.5, 12},
                                           RoundingCase{12.5, 12}, RoundingCase{220.5, 220},
                                           RoundingCase{-0.5, 0}, RoundingCase{0.49999999999999994, 0},
                                           RoundingCase{-3.7, -4}, RoundingCase{2147483647.4, 2147483647},
                                           RoundingCase{-2147483648.5, -2147483648},
                                           RoundingCase{1e-300, 0}));

// The range is judged after rounding. 2147483647.5 is a tie whose even neighbour, 2147483648, is
// one too many, and -2147483648.6 rounds to -2147483649. NaN is expected to count as an overflow
// as well.
TEST(RoundingToInt32, OutsideTheRangeOverflows) {
  for (const double value :
       {2147483647.5, -2147483648.6, 1e300, -1e300, std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    // Caught by hand because EXPECT_THROW would check the type of the exception but not its kind.
    try {
      ToInt32(value);
      ADD_FAILURE() << value << " did not overflow";
    } catch (const ConversionFailure& failure) {
      EXPECT_EQ(failure.kind(), Kind::Overflow) << value;
    }
  }
}

// The overload taking text reads by the given format first and rounds afterwards, so it can fail
// at either step: "12.51" is not a number where the comma is the decimal separator, and "3e9" is a
// fine double that no 32-bit integer holds.
TEST(RoundingToInt32, TextIsReadThenRounded) {
  EXPECT_EQ(ToInt32("9.5", kPointWithCommaGroups), 10);
  EXPECT_EQ(ToInt32("9.49", kPointWithCommaGroups), 9);
  EXPECT_EQ(ToInt32("12.5", kPointWithCommaGroups), 12);
  EXPECT_EQ(ToInt32("12.51", kPointWithCommaGroups), 13);
  EXPECT_EQ(ToInt32("12,51", kCommaWithNoBreakGroups), 13);
  EXPECT_THROW(ToInt32("12.51", kCommaWithNoBreakGroups), ConversionFailure);
  EXPECT_THROW(ToInt32("3e9", kPointWithCommaGroups), ConversionFailure);
}

// Covers negative zero, which loses its sign, and 1e15 and -1e20, which are written out without an
// exponent. The last is beyond any 64-bit integer, so a writer that went through one could not
// pass.
TEST(FormattingWholeNumbers, PlainDigitsWithoutGrouping) {
  EXPECT_EQ(FormatWhole(181), "181");
  EXPECT_EQ(FormatWhole(-294), "-294");
  EXPECT_EQ(FormatWhole(0), "0");
  EXPECT_EQ(FormatWhole(-0.0), "0");
  EXPECT_EQ(FormatWhole(58059), "58059");
  EXPECT_EQ(FormatWhole(999999999999999), "999999999999999");
  EXPECT_EQ(FormatWhole(1e15), "1000000000000000");
  EXPECT_EQ(FormatWhole(-1e20), "-100000000000000000000");
}

TEST(FormattingWholeNumbers, LargestMagnitudesInFullDigits) {
  const std::string largest = FormatWhole(std::numeric_limits<double>::max());
  // The largest double is about 1.8 * 10^308, which makes 309 digits.
  EXPECT_EQ(largest.size(), 309U);
  EXPECT_TRUE(largest.starts_with("17976931348623157"));
  // No sign, point, exponent or group separator may appear. Beyond the first 17 digits, this and
  // the length are the only things checked.
  EXPECT_EQ(largest.find_first_not_of("0123456789"), std::string::npos);
}

}  // namespace
}  // namespace kargomer
