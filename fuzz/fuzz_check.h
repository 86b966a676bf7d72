#pragma once

// Property checks for the fuzz targets. A broken property aborts, which
// libFuzzer reports as a crash and saves the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

namespace kargomer::fuzz {

[[noreturn]] inline void Fail(std::string_view property, std::string_view detail = {}) {
  std::fprintf(stderr, "property broken: %.*s %.*s\n", static_cast<int>(property.size()), property.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void Require(bool holds, std::string_view property) {
  if (!holds) Fail(property);
}

// Runs one fuzz input; anything thrown out of it is a broken property,
// since only ConversionFailure may leave the calculation and the checks
// catch that one themselves.
template <typename Body>
void NothingElseEscapes(Body body) {
  try {
    body();
  } catch (const std::exception& escaped) {
    Fail("only ConversionFailure escapes, but this did:", escaped.what());
  } catch (...) {
    Fail("only ConversionFailure escapes, but a non-exception did");
  }
}

}  // namespace kargomer::fuzz
