#pragma once

// A second reading of entry texts, which the tests and the fuzz target hold
// ToDouble to, bit for bit or failing alike. It follows the grammar of
// calc/entry_conversion.h step by step, copies the number into a string in
// plain form ("-123.45e-6") and hands that to strtod: plain and slow, it
// shares no code and no shortcut with ToDouble.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "calc/entry_conversion.h"

namespace kargomer::reference {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline std::string_view WithoutBlanks(std::string_view text) {
  constexpr std::array<std::string_view, 4> kBlanks = {" ", "\t", "\u00A0", "\u202F"};
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const std::string_view blank : kBlanks) {
      if (text.starts_with(blank)) {
        text.remove_prefix(blank.size());
        trimmed = true;
      }
      if (text.ends_with(blank)) {
        text.remove_suffix(blank.size());
        trimmed = true;
      }
    }
  }
  return text;
}

// The text not read yet, and the plain form copied from what was.
struct Copy {
  std::string_view rest;
  std::string plain;

  bool Skip(std::string_view token) {
    const bool found = !token.empty() && rest.starts_with(token);
    if (found) rest.remove_prefix(token.size());
    return found;
  }

  // A minus is copied, a plus dropped.
  void Sign() {
    if (Skip("-")) {
      plain += '-';
    } else {
      Skip("+");
    }
  }

  std::size_t Digits() {
    const std::size_t count = std::min(rest.find_first_not_of("0123456789"), rest.size());
    plain += rest.substr(0, count);
    rest.remove_prefix(count);
    return count;
  }

  // The separator's own digits count among the integer's. A plain space
  // stands in for a no-break one.
  bool Group(std::string_view separator) {
    if (Skip(separator)) {
      for (const char c : separator) {
        if (IsDigit(c)) plain += c;
      }
      return true;
    }
    return (separator == "\u00A0" || separator == "\u202F") && Skip(" ");
  }
};

// The plain form of a trimmed text, or nothing where the grammar does not
// hold.
inline std::optional<std::string> PlainForm(std::string_view text, const NumberFormat& format) {
  Copy copy{text, {}};
  copy.Sign();
  const std::size_t integerDigits = copy.Digits();
  if (integerDigits >= 1 && integerDigits <= 3) {
    while (copy.Group(format.groupSeparator)) {
      if (copy.Digits() != 3) return std::nullopt;
    }
  }
  std::size_t fractionDigits = 0;
  if (copy.Skip(format.decimalSeparator)) {
    copy.plain += '.';
    fractionDigits = copy.Digits();
  }
  if (integerDigits + fractionDigits == 0) return std::nullopt;
  if (copy.rest.starts_with('e') || copy.rest.starts_with('E')) {
    copy.plain += copy.rest.front();
    copy.rest.remove_prefix(1);
    copy.Sign();
    if (copy.Digits() == 0) return std::nullopt;
  }
  if (!copy.rest.empty()) return std::nullopt;
  return copy.plain;
}

// ToDouble's reading of the text.
inline double ToDouble(std::string_view text, const NumberFormat& format) {
  using Kind = ConversionFailure::Kind;
  const std::string_view trimmed = WithoutBlanks(text);
  // A text of plain-form characters alone is read as it stands.
  const std::string_view plainChars = format.decimalSeparator == "." ? "0123456789-eE." : "0123456789-eE";
  const std::optional<std::string> plain = trimmed.find_first_not_of(plainChars) == std::string_view::npos
                                               ? std::string(trimmed)
                                               : PlainForm(trimmed, format);
  if (!plain || plain->empty()) throw ConversionFailure(Kind::TypeMismatch);
  // strtod, correctly rounded and in the "C" locale of the tests, gives
  // infinity beyond the double range and a zero of the sign below it.
  char* end = nullptr;
  const double value = std::strtod(plain->c_str(), &end);
  if (end != plain->c_str() + plain->size()) throw ConversionFailure(Kind::TypeMismatch);
  if (std::isinf(value)) throw ConversionFailure(Kind::Overflow);
  return value;
}

}  // namespace kargomer::reference
