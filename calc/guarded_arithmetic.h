#pragma once

// Arithmetic steps of the calculation that fail instead of yielding
// infinity or NaN. Each is the plain IEEE operation on doubles, so results
// equal the unguarded ones bit for bit wherever they are finite.

#include <cmath>

#include "calc/entry_conversion.h"

namespace kargomer::guarded {

inline double Finite(double result) {
  if (!std::isfinite(result)) {
    throw ConversionFailure(ConversionFailure::Kind::Overflow);
  }
  return result;
}

inline double Multiply(double a, double b) { return Finite(a * b); }

inline double Subtract(double a, double b) { return Finite(a - b); }

inline double Square(double a) { return Finite(a * a); }

inline double Divide(double dividend, double divisor) {
  if (divisor == 0.0) {
    throw ConversionFailure(ConversionFailure::Kind::DivisionByZero);
  }
  return Finite(dividend / divisor);
}

}  // namespace kargomer::guarded
