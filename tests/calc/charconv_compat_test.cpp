/*
 * Runs the fallback number reader and writers and the standard calls on the same input and
 * compares the outcomes. Reading and Written call one side or the other and flatten the whole
 * result, error code included, into a string, so one string comparison in ExpectReadAlike or
 * ExpectWrittenAlike covers it. The inputs are hand-picked edges and thousands of random doubles
 * from engines with fixed seeds, so a failing input turns up again on the next run.
 */
#include "calc/charconv_compat.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// The stand-ins against the standard calls, in the native builds: what the
// WebAssembly build reads and writes is then what the native one does.
#if KARGOMER_STD_DOUBLE_CHARCONV

namespace kargomer::charconv {
namespace {

constexpr double kUntouched = 42.0;

// What a reading gave, for comparing: the error, how much it read, the bits.
std::string Reading(std::string_view text, bool standard) {
  // From a block of exactly the text's size, so that nothing is read past it.
  const std::vector<char> exact(text.begin(), text.end());
  const char* const first = exact.data();
  double value = kUntouched;
  const std::from_chars_result result = standard ? std::from_chars(first, first + exact.size(), value)
                                                 : fallback::FromChars(first, first + exact.size(), value);
  // Bits are compared, not numbers, so 0 and -0 differ and a NaN can match a NaN. "1" gives "0
  // read 1 value 4607182418800017408", the first 0 being the code of success.
  return std::to_string(static_cast<int>(result.ec)) + " read " + std::to_string(result.ptr - first) +
         " value " + std::to_string(std::bit_cast<std::uint64_t>(value));
}

void ExpectReadAlike(std::string_view text) {
  EXPECT_EQ(Reading(text, false), Reading(text, true)) << "text [" << text << "]";
}

// Null decimals asks for the shortest fixed form that reads back as the same double; 0 decimals is
// a request of its own. The buffer holds the longest text needed here, 326 characters: "0." and
// 324 places for the smallest denormal.
std::string Written(double value, const int* decimals, bool standard) {
  std::array<char, 1500> buffer{};
  char* const first = buffer.data();
  char* const last = first + buffer.size();
  std::to_chars_result result{};
  if (decimals == nullptr) {
    result = standard ? std::to_chars(first, last, value, std::chars_format::fixed)
                      : fallback::ToFixedChars(first, last, value);
  } else {
    result = standard ? std::to_chars(first, last, value, std::chars_format::fixed, *decimals)
                      : fallback::ToFixedChars(first, last, value, *decimals);
  }
  return std::to_string(static_cast<int>(result.ec)) + " " + std::string(first, result.ptr);
}

void ExpectWrittenAlike(double value, const int* decimals = nullptr) {
  EXPECT_EQ(Written(value, decimals, false), Written(value, decimals, true))
      << std::hexfloat << value << (decimals != nullptr ? " decimals " + std::to_string(*decimals) : "");
}

// Finite doubles of every magnitude, from their bits.
double RandomDouble(std::mt19937_64& random) {
  // Random bits spread the values evenly over sign and exponent, denormals included. The one
  // exponent in 2048 that means infinity or NaN is drawn again.
  for (;;) {
    const double value = std::bit_cast<double>(random());
    if (std::isfinite(value)) return value;
  }
}

// snprintf returns the length of the untruncated text, so a text must fit the 64 characters or the
// returned string would run past the buffer. The longest here has 27: a sign, 20 digits, a point
// and e-308.
std::string Printed(const char* format, int precision, double value) {
  std::array<char, 64> text{};
  const int length = std::snprintf(text.data(), text.size(), format, precision, value);
  return {text.data(), static_cast<std::size_t>(length)};
}

// A partial match counts too: "1e+" must read as 1 with one character consumed, "0x1p3" as 0, and
// "infin" as infinity with three consumed.
TEST(CharconvFallback, ReadsTheEdgesAsFromChars) {
  const std::string halfway = "9007199254740993" + std::string(400, '0') + "e-400";  // 2^53 + 1, a tie
  // A tie longer than any reading keeps, and a hair above it far past that.
  const std::string longTie = "9007199254740993" + std::string(900, '0') + "e-900";
  // The tie goes to the even 9007199254740992; the final 1 lifts this text above it, to
  // 9007199254740994. A reader that drops digits must remember that one of them was not zero.
  const std::string pastLongTie = "9007199254740993" + std::string(900, '0') + "1e-901";
  // 1.7976931348623158e308 still rounds to the largest double, 1.7976931348623159e308 overflows.
  // 3e-324 rounds up to the smallest denormal, about 4.94e-324, while 2e-324 is less than half of
  // it and underflows. The long texts are views, so their strings must outlive this list.
  const std::vector<std::string_view> texts = {"",
                                               "-",
                                               ".",
                                               "-.",
                                               "+1",
                                               " 1",
                                               "1",
                                               "-0",
                                               "0.",
                                               ".5",
                                               "-.5",
                                               "1.2.3",
                                               "1e",
                                               "1e+",
                                               "1e-5x",
                                               "1E5",
                                               "00012e2x",
                                               "0x1p3",
                                               "1.5e+300",
                                               "1e309",
                                               "-1e309",
                                               "1.7976931348623158e308",
                                               "1.7976931348623159e308",
                                               "2.2250738585072011e-308",
                                               "1e-310",
                                               "4e-324",
                                               "3e-324",
                                               "2e-324",
                                               "1e-400",
                                               "-1e-400",
                                               "0e999999",
                                               "0.000e-99999",
                                               "1e99999999999999999999",
                                               "9007199254740993",
                                               std::string_view(halfway),
                                               std::string_view(longTie),
                                               std::string_view(pastLongTie),
                                               "inf",
                                               "-Infinity",
                                               "INFINITY",
                                               "infin",
                                               "nan",
                                               "-nan",
                                               "nan()",
                                               "nan(12",
                                               "in",
                                               "n"};
  for (const std::string_view text : texts) ExpectReadAlike(text);
}

// Each double as printf and to_chars write it, shortest and to fewer
// digits, which rounds it anew.
TEST(CharconvFallback, ReadsRandomNumbersAsFromChars) {
  std::mt19937_64 random(1);
  for (int i = 0; i < 20000; ++i) {
    const double value = RandomDouble(random);
    ExpectReadAlike(Printed("%.*g", 17, value));
    // From 0 to 19 places, so both fewer digits than identify a double and more. Rounding can
    // carry 1.7e308 to 2e+308, and then both sides must report the same error.
    ExpectReadAlike(Printed("%.*e", static_cast<int>(random() % 20), value));
    std::array<char, 32> shortest{};
    const char* const end = std::to_chars(shortest.data(), shortest.data() + shortest.size(), value).ptr;
    ExpectReadAlike({shortest.data(), end});
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(CharconvFallback, WritesDecimalsAsToChars) {
  std::mt19937_64 random(2);
  for (int i = 0; i < 20000 && !::testing::Test::HasFailure(); ++i) {
    const int decimals = static_cast<int>(random() % 8);
    const double magnitude = std::ldexp(1.0, static_cast<int>(random() % 120) - 40);
    ExpectWrittenAlike(magnitude * std::uniform_real_distribution<double>(-1.0, 1.0)(random), &decimals);
  }
  // Ties, rounded to the even neighbour by both.
  for (const double tie : {0.125, 0.375, 2.5, 3.5, -0.5, 1e15 + 0.5}) {
    // 0.125 at two decimals gives 0.12 and 0.375 gives 0.38. These are true ties because the
    // values are exact in binary, even 1e15 + 0.5, where doubles lie 0.125 apart.
    for (int decimals = 0; decimals <= 3; ++decimals) ExpectWrittenAlike(tie, &decimals);
  }
  const int some = 3;
  ExpectWrittenAlike(std::numeric_limits<double>::max(), &some);
  ExpectWrittenAlike(-std::numeric_limits<double>::denorm_min(), &some);
}

TEST(CharconvFallback, WritesTheShortestFixedFormAsToChars) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1e15,
                                1e15 + 0.125,
                                1e23,
                                4503599627370495.5,
                                9007199254740993.0,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min()};
  // Below a power of two doubles lie half as far apart as above it, so the range of decimals that
  // read back is lopsided there, a hard case for finding the shortest form.
  for (int exponent = -300; exponent <= 1023; ++exponent) values.push_back(std::ldexp(1.0, exponent));
  std::mt19937_64 random(3);
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = std::ldexp(1.0, static_cast<int>(random() % 140) - 40);
    values.push_back(magnitude * std::uniform_real_distribution<double>(-1.0, 1.0)(random));
  }
  for (const double value : values) {
    ExpectWrittenAlike(value);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(CharconvFallback, TooSmallABufferIsTooSmall) {
  // 12345 needs five characters, one more than there is room for.
  std::array<char, 4> buffer{};
  const std::to_chars_result result =
      fallback::ToFixedChars(buffer.data(), buffer.data() + buffer.size(), 12345.0);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
}

}  // namespace
}  // namespace kargomer::charconv

#endif
