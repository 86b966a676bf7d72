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

// The first byte is compared before the rest: most tokens are one byte and
// most texts do not start with them.
bool StartsWith(std::string_view text, std::string_view token) {
  return !token.empty() && !text.empty() && text.front() == token.front() && text.starts_with(token);
}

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

// Where the parts of a valid number stand in the trimmed text.
struct NumberParts {
  std::string_view integer;   // digits, with any group separators
  std::string_view fraction;  // digits after the decimal separator
  std::string_view exponent;  // from the exponent letter on, or empty
  bool negative = false;
};

// Validates the grammar in one pass over a trimmed text.
class NumberScanner {
 public:
  NumberScanner(std::string_view text, const NumberFormat& format) : rest_(text), format_(format) {}

  NumberParts Scan() {
    parts_.negative = Take("-");
    if (!parts_.negative) Take("+");
    ScanInteger();
    if (Take(format_.decimalSeparator)) {
      parts_.fraction = TakeDigits();
    }
    if (parts_.integer.empty() && parts_.fraction.empty()) Fail(Kind::TypeMismatch);
    if (!rest_.empty() && (rest_.front() == 'E' || rest_.front() == 'e')) {
      parts_.exponent = rest_;
      rest_.remove_prefix(1);
      if (!Take("-")) Take("+");
      if (TakeDigits().empty()) Fail(Kind::TypeMismatch);
    }
    if (!rest_.empty()) Fail(Kind::TypeMismatch);
    return parts_;
  }

 private:
  bool Take(std::string_view token) {
    if (!StartsWith(rest_, token)) return false;
    rest_.remove_prefix(token.size());
    return true;
  }

  bool TakeGroupSeparator() {
    const std::string& group = format_.groupSeparator;
    if (Take(group)) return true;
    const bool spaceStandsIn = group == kNoBreakSpace || group == kNarrowNoBreakSpace;
    return spaceStandsIn && Take(" ");
  }

  std::string_view TakeDigits() {
    std::size_t count = 0;
    while (count < rest_.size() && IsDigit(rest_[count])) ++count;
    const std::string_view digits = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return digits;
  }

  // A first group of one to three digits, then groups of exactly three.
  void ScanInteger() {
    const char* start = rest_.data();
    const std::size_t firstGroup = TakeDigits().size();
    if (firstGroup >= 1 && firstGroup <= 3) {
      while (TakeGroupSeparator()) {
        if (TakeDigits().size() != 3) Fail(Kind::TypeMismatch);
      }
    }
    parts_.integer = {start, static_cast<std::size_t>(rest_.data() - start)};
  }

  std::string_view rest_;
  const NumberFormat& format_;
  NumberParts parts_;
};

// The number spelt as std::from_chars reads it: "-123.45e-6".
std::string PlainForm(const NumberParts& parts) {
  std::string plain;
  plain.reserve(parts.integer.size() + parts.fraction.size() + parts.exponent.size() + 2);
  if (parts.negative) plain += '-';
  for (char c : parts.integer) {
    if (IsDigit(c)) plain += c;
  }
  if (!parts.fraction.empty()) {
    plain += '.';
    plain += parts.fraction;
  }
  plain += parts.exponent;
  return plain;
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

// The characters of a number in plain form: digits, a minus, the exponent
// letter, and a point where the point is the decimal separator.
bool IsPlainFormChar(char c, bool pointIsDecimal) {
  return IsDigit(c) || c == '-' || c == 'e' || c == 'E' || (c == '.' && pointIsDecimal);
}

// Whether the text holds only what std::from_chars reads exactly as the
// grammar does. Such a text needs no scanning of its own: from_chars, held
// to the whole text, rejects every malformed arrangement of these
// characters.
bool IsPlainForm(std::string_view text, const NumberFormat& format) {
  const bool pointIsDecimal = format.decimalSeparator == ".";
  return std::all_of(text.begin(), text.end(),
                     [pointIsDecimal](char c) { return IsPlainFormChar(c, pointIsDecimal); });
}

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

// The general way: from_chars straight on a text in plain form, otherwise
// the scanned parts copied into a string.
double ReadGeneral(std::string_view trimmed, const NumberFormat& format) {
  if (IsPlainForm(trimmed, format)) return FromPlainForm(trimmed);
  return FromPlainForm(PlainForm(NumberScanner(trimmed, format).Scan()));
}

// Whether the one pass reads every text as the general way does. The
// general way hands a text made only of plain-form characters straight to
// from_chars, where the one pass follows the grammar; the two agree where
// each separator starts with a character no plain form holds, so that no
// such text holds a separator. Every regional format passes. Asked on every
// call, so kept to a few byte compares.
bool OnePassReads(const NumberFormat& format) {
  const std::string_view decimal = format.decimalSeparator;
  const bool pointIsDecimal = decimal.size() == 1 && decimal.front() == '.';
  const auto startsApart = [pointIsDecimal](std::string_view separator) {
    return separator.empty() || !IsPlainFormChar(separator.front(), pointIsDecimal);
  };
  return (pointIsDecimal || startsApart(decimal)) && startsApart(format.groupSeparator);
}

// Checks a trimmed text by the grammar and writes its plain form, as
// PlainForm spells it, in the same pass. The plain form is never longer
// than the text: separators shrink to a point or to nothing, a plus sign
// is dropped, everything else is copied. On the way it gathers the digits
// as a whole number, for the exact division that most entries allow.
class OnePassReader {
 public:
  OnePassReader(std::string_view text, const NumberFormat& format, char* plain)
      : at_(text.data()), end_(text.data() + text.size()), out_(plain), format_(format) {}

  // Returns the end of the plain form written.
  char* Read() {
    if (Take('-')) {
      negative_ = true;
      Put('-');
    } else {
      Take('+');
    }
    const bool hasInteger = CopyInteger();
    if (Take(format_.decimalSeparator)) {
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
    return out_;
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

  bool TakeGroupSeparator() {
    const std::string& group = format_.groupSeparator;
    if (Take(group)) {
      // PlainForm keeps every digit of the integer part, a separator's too.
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
  char* out_;
  const NumberFormat& format_;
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

double ReadInOnePass(std::string_view trimmed, const NumberFormat& format) {
  std::array<char, detail::kShortTextBytes> plain;  // written before it is read
  OnePassReader reader(trimmed, format, plain.data());
  const char* const end = reader.Read();
  if (const std::optional<double> exact = reader.ExactValue()) return *exact;
  return FromPlainForm({plain.data(), static_cast<std::size_t>(end - plain.data())});
}

}  // namespace

namespace detail {

double ToDoubleGeneral(std::string_view text, const NumberFormat& format) {
  return ReadGeneral(TrimBlanks(text), format);
}

}  // namespace detail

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
  if (trimmed.size() <= detail::kShortTextBytes && OnePassReads(format)) {
    return ReadInOnePass(trimmed, format);
  }
  return ReadGeneral(trimmed, format);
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
