// Reads arbitrary bytes as an entry text under each of three regional
// formats and checks what every reading must satisfy, whatever the text.
// The reading must agree with the reference reader under those formats
// and, for texts that fit the stack buffer, under unusual ones and under
// one made of the input's first two bytes.

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "calc/entry_conversion.h"
#include "calc/entry_conversion_detail.h"
#include "fuzz/fuzz_check.h"
#include "tests/calc/reference_reader.h"

namespace kargomer::fuzz {
namespace {

using Kind = ConversionFailure::Kind;

struct Format {
  NumberFormat separators;
  char decimal;  // the one-byte decimal separator
};
const std::array<Format, 3> kFormats = {{
    {{".", ","}, '.'},
    {{",", "\u00A0"}, ','},
    {{",", "."}, ','},
}};

// Separators no region uses, beside the usual: empty, multi-byte, alike, or
// holding the characters that numbers are written with. The formats made of
// the input's first two bytes try every single-byte pair.
const std::array<NumberFormat, 7> kUnusualFormats = {{
    {",", " "},
    {".", ""},
    {"\u066B", "\u066C"},
    {",", ","},
    {".", "."},
    {"", ""},
    {",", "_0"},
}};

// Every kind of blank, before and after.
constexpr std::string_view kBlanksBefore = "\u00A0 \t\u202F";
constexpr std::string_view kBlanksAfter = "\u202F\t \u00A0";

// The value read, or the kind of failure. Values compare bit for bit, so
// the sign of a zero counts.
struct Reading {
  std::optional<double> value;
  Kind failure = Kind::TypeMismatch;

  bool operator==(const Reading& other) const {
    if (value.has_value() != other.value.has_value()) return false;
    if (!value) return failure == other.failure;
    return std::bit_cast<std::uint64_t>(*value) == std::bit_cast<std::uint64_t>(*other.value);
  }
};

// The text copied to a heap block of exactly its size, so that a read past
// its end is caught; a std::string's terminator would hide one.
class ExactText {
 public:
  explicit ExactText(std::string_view text) : bytes_(text.begin(), text.end()) {}
  [[nodiscard]] std::string_view view() const { return {bytes_.data(), bytes_.size()}; }

 private:
  std::vector<char> bytes_;
};

template <typename Conversion>
Reading ReadBy(Conversion conversion, std::string_view text, const NumberFormat& format) {
  const ExactText exact(text);
  try {
    const double value = conversion(exact.view(), format);
    Require(std::isfinite(value), "a ToDouble success is finite");
    return {value};
  } catch (const ConversionFailure& failure) {
    Require(failure.kind() == Kind::TypeMismatch || failure.kind() == Kind::Overflow,
            "ToDouble fails with TypeMismatch or Overflow only");
    return {std::nullopt, failure.kind()};
  }
}

Reading Read(std::string_view text, const NumberFormat& format) {
  return ReadBy([](std::string_view t, const NumberFormat& f) { return ToDouble(t, f); }, text, format);
}

void CheckAgreement(std::string_view text, const NumberFormat& format, const Reading& reading) {
  Require(reading == ReadBy(reference::ToDouble, text, format),
          "ToDouble reads as the reference reader does, bit for bit or failing alike");
}

void CheckAgreement(std::string_view text, const NumberFormat& format) {
  CheckAgreement(text, format, Read(text, format));
}

// Text in the plain form std::from_chars reads, with a point: digits, a
// minus, a point and the exponent letters, nothing else.
bool IsPlainDecimal(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789.eE-") == std::string_view::npos;
}

// How the grammar reads a plain decimal text: as std::from_chars does,
// where that takes the whole text. Past the double range, a value too large
// is an Overflow and one too small a zero of its sign; strtod, in the "C"
// locale the fuzzer runs in, tells which.
Reading FromChars(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (stop != end || error == std::errc::invalid_argument) return {std::nullopt, Kind::TypeMismatch};
  if (error == std::errc::result_out_of_range) {
    const double nearest = std::strtod(std::string(text).c_str(), nullptr);
    if (std::isinf(nearest)) return {std::nullopt, Kind::Overflow};
    return {std::copysign(0.0, nearest)};
  }
  return {value};
}

// The plain text with its integer digits grouped in threes, and the point
// replaced by the format's decimal separator.
std::string Regional(std::string_view plain, const Format& format, bool grouped) {
  std::string text;
  std::size_t at = 0;
  if (plain.starts_with('-')) {
    text += '-';
    ++at;
  }
  const std::size_t digits = std::min(plain.find_first_not_of("0123456789", at), plain.size()) - at;
  for (std::size_t i = 0; i < digits; ++i) {
    if (grouped && i > 0 && (digits - i) % 3 == 0) text += format.separators.groupSeparator;
    text += plain[at + i];
  }
  for (const char c : plain.substr(at + digits)) text += c == '.' ? format.decimal : c;
  return text;
}

void CheckRounding(double value, std::int32_t rounded) {
  const double difference = std::fabs(static_cast<double>(rounded) - value);
  Require(difference <= 0.5, "ToInt32 rounds to the nearest integer");
  Require(difference < 0.5 || rounded % 2 == 0, "ToInt32 rounds ties to the even neighbour");
}

// Rounded to even, only values in [-2^31 - 0.5, 2^31 - 0.5) fit int32.
bool FitsInt32(double value) { return value >= -2147483648.5 && value < 2147483647.5; }

void CheckToInt32(double value) {
  try {
    CheckRounding(value, ToInt32(value));
    Require(FitsInt32(value), "ToInt32 overflows outside the int32 range");
  } catch (const ConversionFailure& failure) {
    Require(failure.kind() == Kind::Overflow && !FitsInt32(value),
            "ToInt32 fails with Overflow, and only outside the int32 range");
  }
}

void CheckToInt32(std::string_view text, const NumberFormat& format, const Reading& reading) {
  const ExactText exact(text);
  try {
    const std::int32_t rounded = ToInt32(exact.view(), format);
    Require(reading.value.has_value(), "ToInt32 reads only what ToDouble reads");
    CheckRounding(*reading.value, rounded);
  } catch (const ConversionFailure& failure) {
    if (reading.value) {
      Require(failure.kind() == Kind::Overflow && !FitsInt32(*reading.value),
              "ToInt32 of a number fails only outside the int32 range");
    } else {
      Require(failure.kind() == reading.failure, "ToInt32 fails as ToDouble does");
    }
  }
}

void CheckText(std::string_view text) {
  const std::string padded = std::string(kBlanksBefore).append(text).append(kBlanksAfter);
  for (const Format& format : kFormats) {
    const Reading reading = Read(text, format.separators);
    Require(Read(padded, format.separators) == reading, "blanks around a text change nothing");
    CheckToInt32(text, format.separators, reading);
    CheckAgreement(text, format.separators, reading);
  }
  // Longer texts take the same scanner into a buffer of their own, held to
  // the reference above under the usual formats; the unusual ones try short
  // texts only, which keeps the run short.
  if (text.size() <= detail::kShortTextBytes) {
    for (const NumberFormat& format : kUnusualFormats) CheckAgreement(text, format);
  }

  if (!IsPlainDecimal(text)) return;
  const Reading expected = FromChars(text);
  // The first spelling, ungrouped with a point, is the text itself.
  for (const Format& format : kFormats) {
    for (const bool grouped : {false, true}) {
      Require(Read(Regional(text, format, grouped), format.separators) == expected,
              "ToDouble of plain decimal text, spelt in each format, agrees with from_chars");
    }
  }
}

}  // namespace
}  // namespace kargomer::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kargomer::fuzz;
  NothingElseEscapes([&] {
    // The fuzzer's buffer is exactly the input's size already.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckText(text);
    if (size >= 2 && size - 2 <= kargomer::detail::kShortTextBytes) {
      CheckAgreement(text.substr(2), {{text[0]}, {text[1]}});
    }
    if (size >= sizeof(double)) {
      double value = 0.0;
      std::memcpy(&value, data, sizeof value);
      CheckToInt32(value);
    }
  });
  return 0;
}
