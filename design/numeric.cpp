/*
 * Turns typed text into integers and reals, writes numbers back as text, and gives the
 * extended-precision functions their failure checks. Text is read by the two Try parsers, which
 * report bad input by returning false; the wrappers around them either throw through Fail or
 * substitute a fallback. A real number is first reduced to its significant digits and the exponent
 * of the leading one, and only that tidy form reaches std::from_chars. Writing fills a buffer
 * supplied by the caller and returns the end of what was written.
 */
#include "design/numeric.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace ferrovane {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Only the space character is skipped, so a leading tab makes both parsers reject the text, as
// does a trailing blank.
std::string_view SkipLeadingBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return text.substr(i);
}

// Beyond these decimal exponents of its leading digit a number is surely out
// of the double range, too large or too small, however many digits it has.
constexpr std::int64_t kLargestLeadingExponent = 400;
constexpr std::int64_t kSmallestLeadingExponent = -400;

// A written exponent is taken up to this magnitude, far past any number's
// range yet far from overflowing when the digits' places are added to it.
constexpr std::int64_t kExponentCap = 100000000000000000;

// The digits of a number from its leading significant digit on, trailing
// zeros dropped; empty for zero.
std::string SignificantDigits(std::string_view intDigits, std::string_view fracDigits) {
  std::string digits;
  const auto firstInt = intDigits.find_first_not_of('0');
  if (firstInt != std::string_view::npos) {
    digits.reserve(intDigits.size() - firstInt + fracDigits.size());
    digits += intDigits.substr(firstInt);
    // Zeros at the start of the fraction count once an integer digit precedes them: "10" and "05"
    // give "1005".
    digits += fracDigits;
  } else if (const auto firstFrac = fracDigits.find_first_not_of('0');
             firstFrac != std::string_view::npos) {
    digits += fracDigits.substr(firstFrac);
  }
  const auto last = digits.find_last_not_of('0');
  // Dropping trailing zeros loses nothing, because the size is kept apart as the exponent of the
  // leading digit.
  digits.resize(last == std::string::npos ? 0 : last + 1);
  return digits;
}

// Decimal exponent of the leading significant digit of a nonzero number whose
// digits are given without sign and separator.
std::int64_t LeadingExponent(std::string_view intDigits, std::string_view fracDigits,
                             std::int64_t exponent) {
  const auto firstInt = intDigits.find_first_not_of('0');
  if (firstInt != std::string_view::npos) {
    // "00120" has its first nonzero digit at index 2, so the exponent is 5 - 2 - 1 = 2, plus the
    // written one.
    return static_cast<std::int64_t>(intDigits.size() - firstInt) - 1 + exponent;
  }
  // Relies on a nonzero digit being there; TryParseReal returns early for zero.
  const auto firstFrac = fracDigits.find_first_not_of('0');
  return -static_cast<std::int64_t>(firstFrac) - 1 + exponent;
}

}  // namespace

// Does not return, and callers count on that: Sqrt, for one, goes straight on to the calculation
// after its check.
void Fail(std::string_view message) {
  throw RunError(std::string(message));
}

// Only the dividend is examined: zero reports an invalid operation, any other value a division by
// zero.
void FailDivision(Ext a) {
  Fail(a == 0 ? kInvalidOperation : kDivisionByZero);
}

void FailNonFinite(Ext r) {
  Fail(std::isnan(r) ? kInvalidOperation : kOverflow);
}

// An infinity is an overflow; NaN and finite values count as invalid operations.
void FailToInt64(Ext whole) {
  Fail(std::isinf(whole) ? kOverflow : kInvalidOperation);
}

Ext Sqrt(Ext x) {
  // NaN needs its own test because it compares false with everything, including x < 0.
  if (std::isnan(x) || x < 0) Fail(kInvalidOperation);
  return std::sqrt(x);
}

Ext Ln(Ext x) {
  if (std::isnan(x) || x < 0) Fail(kInvalidOperation);
  if (x == 0) Fail(kDivisionByZero);
  return numeric_detail::CheckResult(std::log(x));
}

Ext Log10(Ext x) {
  if (std::isnan(x) || x < 0) Fail(kInvalidOperation);
  if (x == 0) Fail(kDivisionByZero);
  return numeric_detail::CheckResult(std::log10(x));
}

Ext Power(Ext x, Ext y) {
  // Must come before Ln, which fails on zero. Zero to any power is therefore 0, even for a zero or
  // negative exponent. A negative base fails in Ln, whole exponent or not.
  if (x == 0) return 0;
  return numeric_detail::CheckResult(std::exp(y * Ln(x)));
}

Ext PowerOfTwo(std::int64_t n) {
  if (n > std::numeric_limits<Ext>::max_exponent - 1) Fail(kOverflow);
  // With the 80-bit format, min_exponent - 64 is the exponent of the smallest denormal, so
  // anything lower is zero. The two range checks also make the cast to int lossless.
  if (n < std::numeric_limits<Ext>::min_exponent - 64) return 0;
  return std::ldexp(1.0L, static_cast<int>(n));
}

bool TryParseInt(std::string_view text, std::int32_t& value) {
  std::string_view s = SkipLeadingBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  std::int64_t magnitude = 0;
  for (char c : s) {
    if (!IsDigit(c)) return false;
    magnitude = magnitude * 10 + (c - '0');
    // Tested after every digit, so the 64-bit magnitude cannot overflow however long the text is.
    // 2147483648 itself passes here, since it is valid with a minus sign; the later check rejects
    // it when positive.
    if (magnitude > 2147483648LL) return false;
  }
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(signedValue);
  return true;
}

// Digits may be missing on one side of the separator but not both: "5." and ".5" are numbers, "."
// is not. The value is left untouched when the result is false.
bool TryParseReal(std::string_view text, char decimalSeparator, double& value) {
  const std::string_view s = SkipLeadingBlanks(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const std::size_t intStart = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  const std::string_view intDigits = s.substr(intStart, i - intStart);
  std::string_view fracDigits;
  if (i < s.size() && s[i] == decimalSeparator) {
    const std::size_t fracStart = ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    fracDigits = s.substr(fracStart, i - fracStart);
  }
  if (intDigits.empty() && fracDigits.empty()) return false;
  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      expNegative = s[i] == '-';
      ++i;
    }
    const std::size_t expDigits = i;
    while (i < s.size() && IsDigit(s[i])) {
      // At the cap, one more step reaches about 10^18, which still fits in 64 bits.
      exponent = std::min<std::int64_t>(exponent * 10 + (s[i] - '0'), kExponentCap);
      ++i;
    }
    if (i == expDigits) return false;
    if (expNegative) exponent = -exponent;
  }
  if (i != s.size()) return false;

  // The number as 0.DIGITS e(LEAD + 1): its true size judged on the exponent
  // of its leading digit, however many zeros come before or after it.
  const std::string digits = SignificantDigits(intDigits, fracDigits);
  const double zero = negative ? -0.0 : 0.0;
  if (digits.empty()) {
    value = zero;
    return true;
  }
  const std::int64_t lead = LeadingExponent(intDigits, fracDigits, exponent);
  // The two ends differ: a number too large is rejected, one too small becomes a zero that keeps
  // its sign.
  if (lead > kLargestLeadingExponent) return false;
  if (lead < kSmallestLeadingExponent) {
    value = zero;
    return true;
  }
  std::string normal;
  normal.reserve(digits.size() + 12);
  if (negative) normal += '-';
  // std::from_chars takes a point whatever decimalSeparator is. As an example, "0.00120e5" has
  // digits "12" and lead -2 - 1 + 5 = 2, giving "0.12e3", which is 120.
  normal += "0.";
  normal += digits;
  normal += 'e';
  normal += std::to_string(lead + 1);
  double parsed = 0;
  const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), parsed);
  if (ec == std::errc::result_out_of_range) {
    // The error code is the same for both directions, so the sign of the leading exponent tells
    // overflow from underflow.
    if (lead > 0) return false;
    parsed = zero;
  } else if (ec != std::errc() || end != normal.data() + normal.size()) {
    return false;
  }
  value = parsed;
  return true;
}

std::int32_t ParseInt(std::string_view text) {
  std::int32_t value = 0;
  if (!TryParseInt(text, value)) Fail("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

std::int32_t ParseIntOr(std::string_view text, std::int32_t fallback) {
  std::int32_t value = 0;
  return TryParseInt(text, value) ? value : fallback;
}

double ParseReal(std::string_view text, char decimalSeparator) {
  double value = 0;
  if (!TryParseReal(text, decimalSeparator, value)) {
    Fail("'" + std::string(text) + "' is not a valid floating point value");
  }
  return value;
}

// The fallback also replaces numbers too large for a double, but not those too small, which read
// as zero.
double ParseRealOr(std::string_view text, double fallback, char decimalSeparator) {
  double value = 0;
  return TryParseReal(text, decimalSeparator, value) ? value : fallback;
}

std::string IntToText(std::int64_t n) {
  char text[kIntTextSize];
  return std::string(text, WriteInt(text, n));
}

std::string FormatReal(double x, char decimalSeparator) {
  char text[kRealTextSize];
  return std::string(text, WriteReal(text, x, decimalSeparator));
}

// Needs a finite x, since the digits are picked from fixed places in the scientific text. No
// terminator is written, and negative zero comes out as plain "0".
char* WriteReal(char* at, double x, char decimalSeparator) {
  if (x == 0) {
    *at = '0';
    return at + 1;
  }
  // "d.dddddddddddddde+NNN": the 15 significant digits and the exponent.
  char sci[32];
  const char* sciEnd =
      std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific, 14).ptr;
  const char* body = sci;
  if (*body == '-') {
    *at++ = '-';
    ++body;
  }
  char digits[16];
  digits[0] = body[0];
  // Skips the point at body[1], leaving the 15 digits in a row.
  std::memcpy(digits + 1, body + 2, 14);
  std::size_t count = 15;
  while (count > 1 && digits[count - 1] == '0') --count;
  const char* e = body + 16;
  int exponent = 0;
  // std::from_chars accepts a minus sign but no plus, so a plus is stepped over.
  std::from_chars(e + (e[1] == '+' ? 2 : 1), sciEnd, exponent);

  // Plain notation runs from 0.0001 up to 15 integer digits; 0.00001 and 10^15 take the exponent
  // form.
  if (exponent >= -4 && exponent <= 14) {
    if (exponent < 0) {
      *at++ = '0';
      *at++ = decimalSeparator;
      // 0.0012 has exponent -3, so two zeros go between the separator and "12".
      for (int i = -exponent - 1; i > 0; --i) *at++ = '0';
      std::memcpy(at, digits, count);
      return at + count;
    }
    const auto intLength = static_cast<std::size_t>(exponent) + 1;
    // The number is whole: 1200 has digits "12" and four integer places, so two zeros are added
    // and no separator.
    if (count <= intLength) {
      std::memcpy(at, digits, count);
      at += count;
      for (std::size_t i = count; i < intLength; ++i) *at++ = '0';
      return at;
    }
    std::memcpy(at, digits, intLength);
    at += intLength;
    *at++ = decimalSeparator;
    std::memcpy(at, digits + intLength, count - intLength);
    return at + (count - intLength);
  }
  *at++ = digits[0];
  // A single digit gets no separator, so 10^20 starts "1E" and 1.5 times that "1.5E".
  if (count > 1) {
    *at++ = decimalSeparator;
    std::memcpy(at, digits + 1, count - 1);
    at += count - 1;
  }
  *at++ = 'E';
  return WriteInt(at, exponent);
}

}  // namespace ferrovane
