#pragma once

// The numeric runtime of a design run: 80-bit extended arithmetic with the
// checked operations where a fault can arise, stores to double, Round and
// Trunc, the raising and defaulting parses and the general real format.
// Nothing here depends on the process locale.

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace ferrovane {

static_assert(LDBL_MANT_DIG == 64, "design runs need the 80-bit extended type");

// Extended precision: every formula is evaluated in this type.
using Ext = long double;

inline constexpr std::string_view kDivisionByZero = "Floating point division by zero";
inline constexpr std::string_view kInvalidOperation = "Invalid floating point operation";
inline constexpr std::string_view kOverflow = "Floating point overflow";

// The one error type of a design run: it stops the run with its message.
// The message may quote an edit's text whole, NUL bytes included, so it is
// kept as a string rather than read back through what().
class RunError : public std::runtime_error {
 public:
  explicit RunError(std::string message)
      : std::runtime_error(message), message_(std::move(message)) {}

  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

[[noreturn]] void Fail(std::string_view message);

// The faults of the checked operations below, kept out of their way.
[[noreturn]] void FailDivision(Ext dividend);
[[noreturn]] void FailNonFinite(Ext result);
[[noreturn]] void FailToInt64(Ext whole);

namespace numeric_detail {

inline constexpr Ext kTwoTo63 = 9223372036854775808.0L;

// A result of the extended unit: a NaN is an invalid operation, an infinity
// an overflow.
inline Ext CheckResult(Ext r) {
  if (!std::isfinite(r)) [[unlikely]] {
    FailNonFinite(r);
  }
  return r;
}

// The platform's conversion of a rounded or truncated extended value to a
// 64-bit integer: an infinity can only come from an overflow before it. The
// value is whole, so converting it in the current rounding mode (llrint)
// gives what a cast gives, without switching the x87 control word.
inline std::int64_t ToInt64(Ext whole) {
  if (!(whole < kTwoTo63 && whole >= -kTwoTo63)) [[unlikely]] {
    FailToInt64(whole);
  }
  return static_cast<std::int64_t>(std::llrint(whole));
}

// x rounded to a whole number in the current mode (nearest, ties to even),
// for |x| below 2^63: from 2^63 on the extended type holds no fraction, so
// adding 2^63 rounds and taking it away again is exact. nearbyint and trunc
// save and restore the floating-point environment or switch the control word
// for the same result, which costs far more.
inline Ext Nearest(Ext x) {
  return x < 0 ? -((kTwoTo63 - x) - kTwoTo63) : (x + kTwoTo63) - kTwoTo63;
}

}  // namespace numeric_detail

// a / b with the faults of the extended unit: x / 0 is a division by zero,
// 0 / 0 an invalid operation, a quotient beyond the extended range an overflow.
inline Ext Div(Ext a, Ext b) {
  if (std::isnan(a) || std::isnan(b)) [[unlikely]] {
    Fail(kInvalidOperation);
  }
  if (b == 0) [[unlikely]] {
    FailDivision(a);
  }
  return numeric_detail::CheckResult(a / b);
}

// The product, failing with an overflow beyond the extended range.
inline Ext Mul(Ext a, Ext b) {
  return numeric_detail::CheckResult(a * b);
}

// Rounds an extended value to the nearest double: a "stored" value.
inline double Store(Ext x) {
  numeric_detail::CheckResult(x);
  const double stored = static_cast<double>(x);
  if (std::isinf(stored)) [[unlikely]] {
    Fail(kOverflow);
  }
  return stored;
}

// Nearest whole number, ties to even, as a 64-bit integer.
inline std::int64_t Round(Ext x) {
  using namespace numeric_detail;
  if (!(std::fabs(x) < kTwoTo63)) [[unlikely]] {
    return ToInt64(x);
  }
  return ToInt64(Nearest(x));
}

// Toward zero, as a 64-bit integer.
inline std::int64_t Trunc(Ext x) {
  using namespace numeric_detail;
  if (!(std::fabs(x) < kTwoTo63)) [[unlikely]] {
    return ToInt64(x);
  }
  Ext whole = Nearest(x);
  if (std::fabs(whole) > std::fabs(x)) whole -= std::copysign(1.0L, x);
  return ToInt64(whole);
}

Ext Sqrt(Ext x);

// Natural and common logarithms: 0 is a division by zero, negatives invalid.
Ext Ln(Ext x);
Ext Log10(Ext x);

// x to a real power y as e^(y * ln x); 0 gives 0, negative x is invalid.
Ext Power(Ext x, Ext y);

// 2 to a whole power, as an exact extended value (overflow beyond the range).
Ext PowerOfTwo(std::int64_t n);

// Parses. The raising forms stop the run with the platform's message; the
// defaulting forms give the fallback value on text that is not a number.
std::int32_t ParseInt(std::string_view text);
std::int32_t ParseIntOr(std::string_view text, std::int32_t fallback);
double ParseReal(std::string_view text, char decimalSeparator);
double ParseRealOr(std::string_view text, double fallback, char decimalSeparator);

// The parse itself: true and the value when the text is a number.
bool TryParseInt(std::string_view text, std::int32_t& value);
bool TryParseReal(std::string_view text, char decimalSeparator, double& value);

// Whole numbers in plain decimal.
std::string IntToText(std::int64_t n);

// The longest text of a 64-bit whole number and of a real in the general
// format, for the writers that format in place.
inline constexpr std::size_t kIntTextSize = 20;
inline constexpr std::size_t kRealTextSize = 32;

// Writes n at `at`, which has room for kIntTextSize characters; returns the
// end of what was written.
inline char* WriteInt(char* at, std::int64_t n) {
  return std::to_chars(at, at + kIntTextSize, n).ptr;
}

// The general real format: up to 15 significant digits, trailing zeros
// dropped, fixed notation for decimal exponents -4 to 14, otherwise the
// mantissa, "E" and the exponent.
std::string FormatReal(double x, char decimalSeparator);

// FormatReal written at `at`, which has room for kRealTextSize characters;
// returns the end of what was written.
char* WriteReal(char* at, double x, char decimalSeparator);

}  // namespace ferrovane
