#include "calc/decimal_to_double.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kargomer::charconv {
namespace {

// Enough digits to tell any decimal from the halfway point between two
// doubles (those have at most 767 significant digits); any further ones
// only say whether the number lies above what is kept.
constexpr int kMaxDigits = 800;
// A shift by at most this many bits keeps a digit times 2^bits and the
// carry within 64 bits.
constexpr int kMaxShift = 60;
constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023;
constexpr int kMaxBiasedExponent = 0x7ff;
// Beyond these, every number is infinite or zero.
constexpr int kPointOverflow = 310;
constexpr int kPointUnderflow = -330;
constexpr long long kExponentLimit = 100000;

// A non-negative number 0.d1d2d3... times 10^point, its digits kept exactly
// (trailing zeros trimmed) up to kMaxDigits; truncated says that nonzero
// digits were dropped beyond them.
class Decimal {
 public:
  explicit Decimal(std::string_view text) {
    std::size_t at = 0;
    bool fraction = false;
    bool significant = false;
    for (; at != text.size(); ++at) {
      const char c = text[at];
      if (c == '.') {
        fraction = true;
        continue;
      }
      if (c < '0' || c > '9') break;
      if (c == '0' && !significant) {
        if (fraction) --point_;
        continue;
      }
      significant = true;
      if (!fraction) ++point_;
      keep(static_cast<std::uint8_t>(c - '0'));
    }
    if (at != text.size()) point_ += Exponent(text.substr(at + 1));
    trim();
  }

  [[nodiscard]] bool isZero() const { return count_ == 0; }
  [[nodiscard]] long long point() const { return point_; }
  [[nodiscard]] bool belowHalf() const { return point_ == 0 && digits_[0] < 5; }

  // Times 2^bits, or divided by 2^-bits, for any number of bits.
  void shift(int bits) {
    for (; bits > kMaxShift; bits -= kMaxShift) shiftLeft(kMaxShift);
    for (; bits < -kMaxShift; bits += kMaxShift) shiftRight(kMaxShift);
    if (bits > 0) shiftLeft(bits);
    if (bits < 0) shiftRight(-bits);
  }

  // The whole part, rounded half to even; the number is below 2^64.
  [[nodiscard]] std::uint64_t rounded() const {
    std::uint64_t whole = 0;
    int at = 0;
    for (; at < point_ && at < count_; ++at) whole = whole * 10 + digits_[at];
    for (; at < point_; ++at) whole *= 10;
    return roundsUp() ? whole + 1 : whole;
  }

 private:
  static long long Exponent(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    long long exponent = 0;
    for (const char c : text) exponent = exponent < kExponentLimit ? exponent * 10 + (c - '0') : exponent;
    return negative ? -exponent : exponent;
  }

  void keep(std::uint8_t digit) {
    if (count_ < kMaxDigits) {
      digits_[count_++] = digit;
    } else if (digit != 0) {
      truncated_ = true;
    }
  }

  void trim() {
    while (count_ > 0 && digits_[count_ - 1] == 0) --count_;
  }

  // From the last digit up, each times 2^bits with the carry from below.
  void shiftLeft(int bits) {
    std::array<std::uint8_t, kMaxDigits + 20> product{};
    std::size_t first = product.size();
    std::uint64_t carry = 0;
    for (int at = count_ - 1; at >= 0; --at) {
      const std::uint64_t n = (static_cast<std::uint64_t>(digits_[at]) << bits) + carry;
      carry = n / 10;
      product[--first] = static_cast<std::uint8_t>(n % 10);
    }
    for (; carry != 0; carry /= 10) product[--first] = static_cast<std::uint8_t>(carry % 10);
    point_ += static_cast<long long>(product.size() - first) - count_;
    count_ = 0;
    for (std::size_t at = first; at != product.size(); ++at) keep(product[at]);
    trim();
  }

  // Long division by 2^bits, from the first digit down.
  void shiftRight(int bits) {
    int read = 0;
    std::uint64_t n = 0;
    for (; (n >> bits) == 0; ++read) {
      if (read >= count_) {
        if (n == 0) {
          count_ = 0;
          return;
        }
        for (; (n >> bits) == 0; ++read) n *= 10;
        break;
      }
      n = n * 10 + digits_[read];
    }
    point_ -= read - 1;
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    int written = 0;
    for (; read < count_; ++read) {
      const auto digit = static_cast<std::uint8_t>(n >> bits);
      n &= mask;
      digits_[written++] = digit;
      n = n * 10 + digits_[read];
    }
    count_ = written;
    for (; n != 0; n = (n & mask) * 10) keep(static_cast<std::uint8_t>(n >> bits));
    trim();
  }

  // Whether the digits after the whole part make it round up: above half,
  // or exactly half with an odd last whole digit.
  [[nodiscard]] bool roundsUp() const {
    if (point_ < 0 || point_ >= count_) return false;
    const auto at = static_cast<int>(point_);
    if (digits_[at] == 5 && at + 1 == count_) return truncated_ || (at > 0 && digits_[at - 1] % 2 == 1);
    return digits_[at] >= 5;
  }

  std::array<std::uint8_t, kMaxDigits> digits_{};
  int count_ = 0;
  long long point_ = 0;
  bool truncated_ = false;
};

// Bits by which to shift a number 0.d times 10^point toward [0.5, 1): a
// power of two a little below 10^point, no more than a shift may take.
int ShiftFor(long long point) {
  constexpr std::array<int, 9> kBitsBelowPowerOfTen = {1, 3, 6, 9, 13, 16, 19, 23, 26};
  return point < static_cast<long long>(kBitsBelowPowerOfTen.size()) ? kBitsBelowPowerOfTen[point] : 27;
}

double Magnitude(Decimal number) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  if (number.isZero() || number.point() < kPointUnderflow) return 0.0;
  if (number.point() > kPointOverflow) return kInfinity;
  // Scaled into [0.5, 1) times 2^exponent.
  int exponent = 0;
  while (number.point() > 0) {
    const int bits = ShiftFor(number.point());
    number.shift(-bits);
    exponent += bits;
  }
  while (number.point() < 0 || number.belowHalf()) {
    const int bits = ShiftFor(-number.point());
    number.shift(bits);
    exponent -= bits;
  }
  // A double's mantissa is in [1, 2); below the smallest normal exponent
  // the number is made subnormal.
  --exponent;
  constexpr int kMinExponent = 1 - kExponentBias;
  if (exponent < kMinExponent) {
    number.shift(exponent - kMinExponent);
    exponent = kMinExponent;
  }
  if (exponent + kExponentBias >= kMaxBiasedExponent) return kInfinity;
  number.shift(kMantissaBits + 1);
  std::uint64_t mantissa = number.rounded();
  if (mantissa == std::uint64_t{2} << kMantissaBits) {  // rounded up to the next power of two
    mantissa >>= 1;
    if (++exponent + kExponentBias >= kMaxBiasedExponent) return kInfinity;
  }
  const std::uint64_t hidden = std::uint64_t{1} << kMantissaBits;
  const std::uint64_t biased =
      (mantissa & hidden) == 0 ? 0 : static_cast<std::uint64_t>(exponent + kExponentBias);
  const std::uint64_t bits = (mantissa & (hidden - 1)) | (biased << kMantissaBits);
  double value = 0.0;  // std::bit_cast, which libc++ 14 lacks
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

double DecimalToDouble(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  const double magnitude = Magnitude(Decimal(text));
  return negative ? -magnitude : magnitude;
}

}  // namespace kargomer::charconv
