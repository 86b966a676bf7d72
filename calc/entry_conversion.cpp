#include "calc/entry_conversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include "calc/charconv_compat.h"
#include "calc/entry_conversion_detail.h"

namespace kargomer {
namespace {

using Kind = ConversionFailure::Kind;

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";            // U+00A0
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";  // U+202F

// Far beyond any decimal exponent a double can reach, yet safe from
// overflow while summing digits into it.
constexpr long kExponentCeiling = 100000;

// Decimal digits that always fit 64 bits.
constexpr std::size_t kMantissaDigits = 19;

// A whole number up to 2^53 and a power of ten up to 10^22 are doubles
// exactly, so one IEEE division of the one by the other is the correctly
// rounded quotient: the double std::from_chars gives, which takes the same
// step for such numbers itself. The powers go as far as a fraction of at
// most kMantissaDigits digits needs.
constexpr std::uint64_t kExactMantissaLimit = std::uint64_t{1} << 53;
constexpr std::array<double, kMantissaDigits + 1> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

[[noreturn]] void Fail(Kind kind) { throw ConversionFailure(kind); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the blank that the text starts or ends with, or 0. The blanks
// are space, tab, U+00A0 and U+202F.
std::size_t LeadingBlank(std::string_view text) {
  switch (text.front()) {
    case ' ':
    case '\t':
      return 1;
    case '\xC2':
      return text.starts_with(kNoBreakSpace) ? kNoBreakSpace.size() : 0;
    case '\xE2':
      return text.starts_with(kNarrowNoBreakSpace) ? kNarrowNoBreakSpace.size() : 0;
    default:
      return 0;
  }
}

std::size_t TrailingBlank(std::string_view text) {
  switch (text.back()) {
    case ' ':
    case '\t':
      return 1;
    case '\xA0':
      return text.ends_with(kNoBreakSpace) ? kNoBreakSpace.size() : 0;
    case '\xAF':
      return text.ends_with(kNarrowNoBreakSpace) ? kNarrowNoBreakSpace.size() : 0;
    default:
      return 0;
  }
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty()) {
    const std::size_t blank = LeadingBlank(text);
    if (blank == 0) break;
    text.remove_prefix(blank);
  }
  while (!text.empty()) {
    const std::size_t blank = TrailingBlank(text);
    if (blank == 0) break;
    text.remove_suffix(blank);
  }
  return text;
}

// TrimBlanks, quicker for the many entries that start and end with a digit.
std::string_view Trimmed(std::string_view text) {
  if (!text.empty() && IsDigit(text.front()) && IsDigit(text.back())) return text;
  return TrimBlanks(text);
}

// Decimal position of the first significant digit of a plain-form number
// beyond the double range: positive means too large, otherwise too small.
long Magnitude(std::string_view plain) {
  if (plain.starts_with('-')) plain.remove_prefix(1);
  const std::size_t exponentAt = plain.find_first_of("eE");
  long exponent = 0;
  if (exponentAt != std::string_view::npos) {
    std::string_view digits = plain.substr(exponentAt + 1);
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    for (char c : digits) {
      if (exponent >= kExponentCeiling) break;
      exponent = exponent * 10 + (c - '0');
    }
    if (negative) exponent = -exponent;
    plain = plain.substr(0, exponentAt);
  }
  const std::size_t point = std::min(plain.find('.'), plain.size());
  const std::size_t firstSignificant = plain.find_first_not_of("0.");
  if (firstSignificant == std::string_view::npos) return 0;  // all zeros
  if (firstSignificant < point) return static_cast<long>(point - firstSignificant) + exponent;
  return exponent - static_cast<long>(firstSignificant - point - 1);
}

// The program's one reading of a double from text; a library that lacks
// std::from_chars for doubles gets a stand-in (charconv_compat.h).
double FromPlainForm(std::string_view plain) {
  double value = 0.0;
  const char* end = plain.data() + plain.size();
  const auto [stop, error] = charconv::FromChars(plain.data(), end, value);
  // A value out of range is still no number unless it takes the whole text.
  if (error == std::errc::invalid_argument || stop != end) Fail(Kind::TypeMismatch);
  if (error == std::errc::result_out_of_range) {
    if (Magnitude(plain) > 0) Fail(Kind::Overflow);
    return plain.starts_with('-') ? -0.0 : 0.0;
  }
  return value;
}

// The separators a text is read by.
struct Separators {
  std::string_view decimal;
  std::string_view group;
};

// Those of the plain form std::from_chars reads: a point, and no groups.
constexpr Separators kPlainSeparators{".", ""};

// The characters of a number in plain form: digits, a minus, the exponent
// letter, and a point where the point is the decimal separator.
bool IsPlainFormChar(char c, bool pointIsDecimal) {
  return IsDigit(c) || c == '-' || c == 'e' || c == 'E' || (c == '.' && pointIsDecimal);
}

// A text of plain-form characters alone is read as plain form, whatever the
// separators: "1e5" is 100000 even where "e" is the decimal separator. Only
// a separator made of such characters tells the two apart, and no region
// has one: where each starts with another character, as every region's
// does, the text needs no look of its own.
Separators SeparatorsFor(std::string_view trimmed, const NumberFormat& format) {
  const Separators own{format.decimalSeparator, format.groupSeparator};
  const bool pointIsDecimal = own.decimal == ".";
  const auto isPlain = [pointIsDecimal](char c) { return IsPlainFormChar(c, pointIsDecimal); };
  const auto startsApart = [&isPlain](std::string_view separator) {
    return separator.empty() || !isPlain(separator.front());
  };
  if ((pointIsDecimal || startsApart(own.decimal)) && startsApart(own.group)) return own;
  return std::all_of(trimmed.begin(), trimmed.end(), isPlain) ? kPlainSeparators : own;
}

// Checks a trimmed text by the grammar and writes its plain form
// ("-123.45e-6") in the same pass. The plain form is never longer than the
// text: separators shrink to a point or to nothing, a plus sign is dropped,
// everything else is copied. On the way it gathers the digits as a whole
// number, for the exact division that most entries allow.
class NumberScanner {
 public:
  // `plain` has room for text.size() characters.
  NumberScanner(std::string_view text, Separators separators, char* plain)
      : at_(text.data()),
        end_(text.data() + text.size()),
        start_(plain),
        out_(plain),
        separators_(separators) {}

  // Returns the plain form written.
  std::string_view Scan() {
    if (Take('-')) {
      negative_ = true;
      Put('-');
    } else {
      Take('+');
    }
    const bool hasInteger = CopyInteger();
    if (Take(separators_.decimal)) {
      char* const point = out_;
      Put('.');
      fractionDigits_ = CopyDigits();
      if (fractionDigits_ == 0) out_ = point;  // "5," is plain "5"
    }
    if (!hasInteger && fractionDigits_ == 0) Fail(Kind::TypeMismatch);
    if (at_ != end_ && (*at_ == 'E' || *at_ == 'e')) {
      // Copied as it stands once it is whole: a letter, a sign, digits.
      const char* const exponent = at_++;
      if (!Take('-')) Take('+');
      const char* const digits = at_;
      while (at_ != end_ && IsDigit(*at_)) ++at_;
      if (at_ == digits) Fail(Kind::TypeMismatch);
      out_ = std::copy(exponent, at_, out_);
      hasExponent_ = true;
    }
    if (at_ != end_) Fail(Kind::TypeMismatch);
    return {start_, static_cast<std::size_t>(out_ - start_)};
  }

  // The value by one exact division, where the number allows it: no
  // exponent, few enough digits, each part within what a double holds
  // exactly. Otherwise nothing, and from_chars reads the plain form.
  [[nodiscard]] std::optional<double> ExactValue() const {
    if (hasExponent_ || digits_ > kMantissaDigits || mantissa_ > kExactMantissaLimit) return std::nullopt;
    auto magnitude = static_cast<double>(mantissa_);
    // A whole number spares the division's wait.
    if (fractionDigits_ > 0) magnitude /= kExactPowersOfTen.at(fractionDigits_);
    return negative_ ? -magnitude : magnitude;
  }

 private:
  void Put(char c) { *out_++ = c; }

  bool Take(char c) {
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  // Separators are a few bytes: compared in place, without a library call,
  // and most often told apart by their first.
  bool Take(std::string_view token) {
    if (token.empty() || at_ == end_ || *at_ != token.front()) return false;
    if (static_cast<std::size_t>(end_ - at_) < token.size()) return false;
    for (std::size_t i = 1; i < token.size(); ++i) {
      if (at_[i] != token[i]) return false;
    }
    at_ += token.size();
    return true;
  }

  // Where the group separator is a no-break space, a plain space groups too.
  bool TakeGroupSeparator() {
    const std::string_view group = separators_.group;
    if (Take(group)) {
      // A separator's own digits count among the integer's.
      for (const char c : group) {
        if (IsDigit(c)) PutDigit(c);
      }
      return true;
    }
    if (at_ == end_ || *at_ != ' ') return false;
    const bool spaceStandsIn = group == kNoBreakSpace || group == kNarrowNoBreakSpace;
    return spaceStandsIn && Take(' ');
  }

  // Past kMantissaDigits the whole number wraps round, unused.
  void PutDigit(char c) {
    mantissa_ = mantissa_ * 10 + static_cast<std::uint64_t>(c - '0');
    ++digits_;
    Put(c);
  }

  std::size_t CopyDigits() {
    const char* const start = at_;
    while (at_ != end_ && IsDigit(*at_)) PutDigit(*at_++);
    return static_cast<std::size_t>(at_ - start);
  }

  // A first group of one to three digits, then groups of exactly three.
  // Returns whether there was an integer part.
  bool CopyInteger() {
    const std::size_t firstGroup = CopyDigits();
    if (firstGroup >= 1 && firstGroup <= 3) {
      while (TakeGroupSeparator()) {
        if (CopyDigits() != 3) Fail(Kind::TypeMismatch);
      }
    }
    return firstGroup > 0;
  }

  const char* at_;
  const char* const end_;
  const char* const start_;
  char* out_;
  const Separators separators_;
  bool negative_ = false;
  bool hasExponent_ = false;
  std::uint64_t mantissa_ = 0;      // the digits of both parts, as one whole number
  std::size_t digits_ = 0;          // how many there are
  std::size_t fractionDigits_ = 0;  // how many of them follow the decimal separator
};

// The commonest entry, a few digits and nothing else, spells the same whole
// number in every format; up to kMantissaDigits of them need no more than
// a conversion to double, exact up to 2^53.
std::optional<double> PlainWhole(std::string_view text) {
  if (text.empty() || text.size() > kMantissaDigits) return std::nullopt;
  std::uint64_t whole = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (whole > kExactMantissaLimit) return std::nullopt;
  return static_cast<double>(whole);
}

}  // namespace

const char* ConversionFailure::what() const noexcept {
  switch (kind_) {
    case Kind::TypeMismatch:
      return "type mismatch";
    case Kind::Overflow:
      return "overflow";
    case Kind::DivisionByZero:
      return "division by zero";
  }
  return "conversion failure";
}

double ToDouble(std::string_view text, const NumberFormat& format) {
  if (const std::optional<double> whole = PlainWhole(text)) return *whole;
  const std::string_view trimmed = Trimmed(text);
  // The plain form is never longer than the trimmed text: a short one is
  // written on the stack, a longer one into a string of its own.
  std::array<char, detail::kShortTextBytes> shortPlain;  // written before it is read
  std::string longPlain;
  char* plain = shortPlain.data();
  if (trimmed.size() > shortPlain.size()) {
    longPlain.resize(trimmed.size());
    plain = longPlain.data();
  }
  NumberScanner scanner(trimmed, SeparatorsFor(trimmed, format), plain);
  const std::string_view written = scanner.Scan();
  if (const std::optional<double> exact = scanner.ExactValue()) return *exact;
  return FromPlainForm(written);
}

std::int32_t ToInt32(double value) {
  if (!std::isfinite(value)) Fail(Kind::Overflow);
  // Ties go to the even neighbour. value - floor(value) is exact for every
  // double, so the comparison with one half is exact too.
  const double below = std::floor(value);
  const double fraction = value - below;
  double rounded = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) {
    rounded = below + 1.0;
  }
  if (rounded < std::numeric_limits<std::int32_t>::min() ||
      rounded > std::numeric_limits<std::int32_t>::max()) {
    Fail(Kind::Overflow);
  }
  return static_cast<std::int32_t>(rounded);
}

std::int32_t ToInt32(std::string_view text, const NumberFormat& format) {
  return ToInt32(ToDouble(text, format));
}

std::string FormatWhole(double value) {
  // Every count and tonnage of real pipes takes this exact integer path.
  if (constexpr double kExactInt64Limit = 1e15; std::fabs(value) < kExactInt64Limit) {
    std::array<char, 24> digits{};
    char* end =
        std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<std::int64_t>(value)).ptr;
    return {digits.data(), end};
  }
  // Shortest fixed form: whole numbers come out without a point, and the
  // largest double needs 309 digits plus a sign.
  std::array<char, 330> buffer{};
  const auto [end, error] = charconv::ToFixedChars(buffer.data(), buffer.data() + buffer.size(), value);
  if (error != std::errc()) Fail(Kind::Overflow);
  return {buffer.data(), end};
}

}  // namespace kargomer
