// The hardest texts to read correctly: decimals exactly halfway between two
// neighbouring doubles, and a hair below or above halfway. A reader that
// rounds through any wider or narrower intermediate gets some of them wrong.
// The halfway points are written out exactly, digit by digit, so the cases
// need no other reader to say what is right, and run alike on every build.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calc/entry_conversion.h"

namespace kargomer {
namespace {

// A non-negative whole number as decimal digits, least significant first,
// with the one operation the halfway points need.
class Decimal {
 public:
  explicit Decimal(std::uint64_t value) {
    do {
      digits_.push_back(static_cast<int>(value % 10));
      value /= 10;
    } while (value != 0);
  }

  void multiplyBy(int factor) {
    int carry = 0;
    for (int& digit : digits_) {
      const int product = digit * factor + carry;
      digit = product % 10;
      carry = product / 10;
    }
    for (; carry != 0; carry /= 10) digits_.push_back(carry % 10);
  }

  // Most significant first.
  [[nodiscard]] std::string text() const {
    std::string text;
    for (auto digit = digits_.rbegin(); digit != digits_.rend(); ++digit)
      text += static_cast<char>('0' + *digit);
    return text;
  }

 private:
  std::vector<int> digits_;
};

std::uint64_t BitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The exact decimal of the point halfway between a positive normal double
// and the next one up, with a point as the decimal separator.
std::string HalfwayAbove(double value) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);  // value = fraction * 2^exponent
  constexpr int kMantissaBits = 53;
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, kMantissaBits));
  // halfway = (2 * mantissa + 1) * 2^(exponent - kMantissaBits - 1)
  Decimal digits(2 * mantissa + 1);
  const int power = exponent - kMantissaBits - 1;
  if (power >= 0) {
    for (int i = 0; i < power; ++i) digits.multiplyBy(2);
    return digits.text();
  }
  // A negative power of two is as many fifths over as many tenths.
  for (int i = 0; i < -power; ++i) digits.multiplyBy(5);
  std::string text = digits.text();
  const auto places = static_cast<std::size_t>(-power);
  if (text.size() <= places) text.insert(0, places - text.size() + 1, '0');
  text.insert(text.size() - places, ".");
  return text;
}

// Written in a format with the given decimal separator: the halfway texts
// hold no other character that a format changes.
std::string WithSeparator(std::string text, const std::string& decimal) {
  if (const auto point = text.find('.'); point != std::string::npos) text.replace(point, 1, decimal);
  return text;
}

struct HalfwayCase {
  std::string text;
  double expected;
};

// For a double and the next one up: halfway goes to the one with an even
// mantissa, a hair below to the lower one and a hair above to the upper.
std::vector<HalfwayCase> CasesAround(double lower) {
  const double upper = std::nextafter(lower, HUGE_VAL);
  const std::string halfway = HalfwayAbove(lower);
  // One unit less in the last place, then a tail of nines.
  std::string below = halfway;
  std::size_t digit = below.size();
  while (below[--digit] == '0') below[digit] = '9';
  --below[digit];
  if (below.find('.') == std::string::npos) below += '.';
  below += "9999";
  std::string above = halfway;
  if (above.find('.') == std::string::npos) above += '.';
  above += "0001";
  const double even = (BitsOf(lower) % 2 == 0) ? lower : upper;
  return {{halfway, even}, {below, lower}, {above, upper}};
}

// Doubles spread evenly over the magnitudes an entry can take, from far
// below a micrometre to far beyond any wagon, with every last bit.
std::vector<double> SampleDoubles() {
  std::mt19937_64 random(20261219);
  std::uniform_real_distribution<double> decades(-12.0, 18.0);
  std::vector<double> values = {1.0, 0.1, 6.2, 2.5, 159.0, 1e15, 9007199254740992.0};
  for (int i = 0; i < 3000; ++i) values.push_back(std::pow(10.0, decades(random)));
  return values;
}

class HalfwayRounding : public ::testing::TestWithParam<NumberFormat> {};

TEST_P(HalfwayRounding, ReadsTheNearerNeighbourAndTiesToEven) {
  const NumberFormat& format = GetParam();
  int wrong = 0;
  for (const double value : SampleDoubles()) {
    for (const HalfwayCase& row : CasesAround(value)) {
      const std::string text = WithSeparator(row.text, format.decimalSeparator);
      const double read = ToDouble(text, format);
      const double negative = ToDouble("-" + text, format);
      if (BitsOf(read) != BitsOf(row.expected) || BitsOf(negative) != BitsOf(-row.expected)) {
        ADD_FAILURE() << text << " read as " << read;
        if (++wrong == 10) return;  // the rest would say the same
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Separators, HalfwayRounding,
                         ::testing::Values(NumberFormat{".", ","}, NumberFormat{",", "\u00A0"}),
                         [](const auto& info) {
                           return info.param.decimalSeparator == "." ? "Point" : "Comma";
                         });

}  // namespace
}  // namespace kargomer
