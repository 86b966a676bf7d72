#pragma once

// Reading numbers from entry texts and writing whole numbers back.
//
// Grammar accepted by ToDouble, for the separators given in NumberFormat:
//
//   text     = blanks [sign] mantissa [exponent] blanks
//   blanks   = { " " | TAB | U+00A0 | U+202F }
//   sign     = "+" | "-"
//   mantissa = integer [decimal digits*] | decimal digit+
//   integer  = digit+                                  (no grouping)
//            | digit{1,3} { group digit{3} }           (grouped)
//   exponent = ("E" | "e") [sign] digit+
//   digit    = ASCII "0" .. "9"
//
// "decimal" and "group" are NumberFormat's separators. Grouping applies to
// the integer part only, and only when the group separator is not empty.
// Where the group separator is U+00A0 or U+202F, a plain space groups too,
// since that is what people type for those.
//
// A text made only of digits, "-", "E", "e" and, where the decimal separator
// is ".", points is read with "." as the decimal separator and no grouping,
// whatever the separators are. That differs from the above only for a
// separator made of those characters, which no region has.
//
// Anything else is a TypeMismatch: an empty or blank text, "inf", "nan",
// hexadecimal, a lone separator, a dangling exponent, non-ASCII digits.
// A value beyond the double range is an Overflow; one too small to represent
// reads as zero (or the nearest subnormal), never as a failure.
//
// Nothing here reads the global locale; every function is thread-safe.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace kargomer {

// The regional separators in force, UTF-8. groupSeparator may be empty.
struct NumberFormat {
  std::string decimalSeparator;
  std::string groupSeparator;
};

// The entry a failure came from, where the calculation knows it.
enum class Entry { Unknown, Diameter, Wall, Length };

// The one failure of the calculation. Raised where a conversion or an
// arithmetic step meets it; never replaced by a substitute value.
class ConversionFailure : public std::exception {
 public:
  enum class Kind {
    TypeMismatch,   // the text is not a number
    Overflow,       // a value outside the target type, or a non-finite result
    DivisionByZero  // a division whose divisor is zero
  };

  explicit ConversionFailure(Kind kind, Entry entry = Entry::Unknown) noexcept : kind_(kind), entry_(entry) {}

  [[nodiscard]] Kind kind() const noexcept { return kind_; }
  [[nodiscard]] Entry entry() const noexcept { return entry_; }
  [[nodiscard]] const char* what() const noexcept override;

 private:
  Kind kind_;
  Entry entry_;
};

// Reads the whole text as a number by the grammar above.
// Returns a finite double; throws ConversionFailure (TypeMismatch, Overflow).
double ToDouble(std::string_view text, const NumberFormat& format);

// Rounds to the nearest integer, ties to even (2.5 -> 2, 3.5 -> 4).
// Throws ConversionFailure(Overflow) when the rounded value does not fit
// a signed 32-bit integer, or the value is not finite.
std::int32_t ToInt32(double value);

// ToDouble, then ToInt32 of that value.
std::int32_t ToInt32(std::string_view text, const NumberFormat& format);

// Writes a whole number as plain decimal digits, "-" for negatives, no
// grouping, no exponent; negative zero is "0". Magnitudes of 10^15 and more
// are written exactly, in full digits.
std::string FormatWhole(double value);

}  // namespace kargomer
