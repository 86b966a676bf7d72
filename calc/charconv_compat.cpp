#include "calc/charconv_compat.h"

#include "calc/decimal_to_double.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace kargomer::charconv::fallback {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipDigits(const char* at, const char* last) {
  while (at != last && IsDigit(*at)) ++at;
  return at;
}

// Whether the text starts with the word, in any case; the word is lower case.
bool StartsWithWord(const char* at, const char* last, std::string_view word) {
  if (static_cast<std::size_t>(last - at) < word.size()) return false;
  for (const char letter : word) {
    const char c = *at++;
    if (c != letter && c != letter - 'a' + 'A') return false;
  }
  return true;
}

bool IsNanPayloadChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// "inf", "infinity", "nan" and "nan(letters, digits, _)", as from_chars
// takes them; nullptr where the text is none of them.
const char* SkipSpecial(const char* at, const char* last, double& magnitude) {
  if (StartsWithWord(at, last, "inf")) {
    magnitude = std::numeric_limits<double>::infinity();
    return StartsWithWord(at, last, "infinity") ? at + 8 : at + 3;
  }
  if (!StartsWithWord(at, last, "nan")) return nullptr;
  magnitude = std::numeric_limits<double>::quiet_NaN();
  at += 3;
  if (at == last || *at != '(') return at;
  const char* close = at + 1;
  while (close != last && IsNanPayloadChar(*close)) ++close;
  return close != last && *close == ')' ? close + 1 : at;
}

bool HasNonzeroDigit(const char* first, const char* last) {
  for (; first != last; ++first) {
    if (*first >= '1' && *first <= '9') return true;
  }
  return false;
}

// The value as printf's "%.*f" writes it: exactly rounded, as to_chars does.
std::string Fixed(double value, int decimals) {
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  text.pop_back();
  return text;
}

// The text one unit of its last digit further from zero: "0.0999" gives
// "0.1000", "-9.9" gives "-10.0".
std::string AwayFromZero(std::string text) {
  for (auto digit = text.rbegin(); digit != text.rend(); ++digit) {
    if (*digit == '.') continue;
    if (*digit == '-') {
      text.insert(digit.base(), '1');
      return text;
    }
    if (*digit != '9') {
      ++*digit;
      return text;
    }
    *digit = '0';
  }
  return '1' + text;
}

bool ReadsBackAs(const std::string& text, double value) { return DecimalToDouble(text) == value; }

std::to_chars_result CopyOut(const std::string& text, char* first, char* last) {
  if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  return {std::copy(text.begin(), text.end(), first), std::errc()};
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  const bool negative = first != last && *first == '-';
  const char* const mantissa = negative ? first + 1 : first;
  const char* const integerEnd = SkipDigits(mantissa, last);
  const char* end = integerEnd;
  if (end != last && *end == '.') end = SkipDigits(end + 1, last);
  const bool hasPoint = end != integerEnd;
  if (end - mantissa == (hasPoint ? 1 : 0)) {  // no digit
    double magnitude = 0.0;
    const char* const specialEnd = SkipSpecial(mantissa, last, magnitude);
    if (specialEnd == nullptr) return {first, std::errc::invalid_argument};
    value = negative ? -magnitude : magnitude;
    return {specialEnd, std::errc()};
  }
  const char* const mantissaEnd = end;
  if (end != last && (*end == 'e' || *end == 'E')) {
    const char* digits = end + 1;
    if (digits != last && (*digits == '+' || *digits == '-')) ++digits;
    const char* const exponentEnd = SkipDigits(digits, last);
    if (exponentEnd != digits) end = exponentEnd;  // an exponent counts only when whole
  }
  const double parsed = DecimalToDouble(std::string_view(first, static_cast<std::size_t>(end - first)));
  // from_chars leaves the value alone where it is out of range: too large,
  // or too small to be anything but zero.
  if (std::isinf(parsed) || (parsed == 0.0 && HasNonzeroDigit(mantissa, mantissaEnd))) {
    return {end, std::errc::result_out_of_range};
  }
  value = parsed;
  return {end, std::errc()};
}

std::to_chars_result ToFixedChars(char* first, char* last, double value) {
  if (!std::isfinite(value)) return CopyOut(Fixed(value, 0), first, last);
  // The fewest decimals that read back as the value; at 1074 every double
  // is exact. Of the texts with that many, the nearest to the value reads
  // back whenever any does, but for a power of two: the doubles below it
  // lie closer than those above, so the nearest text may fall short of it
  // while its neighbour further out reads back.
  for (int decimals = 0;; ++decimals) {
    std::string text = Fixed(value, decimals);
    if (ReadsBackAs(text, value)) return CopyOut(text, first, last);
    text = AwayFromZero(std::move(text));
    if (ReadsBackAs(text, value)) return CopyOut(text, first, last);
  }
}

std::to_chars_result ToFixedChars(char* first, char* last, double value, int decimals) {
  return CopyOut(Fixed(value, decimals), first, last);
}

}  // namespace kargomer::charconv::fallback
