/*
 * Tests the number layer: parsing integers and reals from text, writing reals with 15 significant
 * digits, rounding, and arithmetic that reports faults by throwing RunError. Several groups pair
 * accepted values with rejected ones at the edge of a range. FailureOf turns a thrown error into
 * its message, so a fault can be compared as a string, while ParseIntOr and ParseRealOr return the
 * caller's fallback where the plain parsers fail.
 */
#include "design/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace ferrovane {
namespace {

// Returns a text that matches none of the expected messages when nothing is thrown, so a missing
// failure shows up in the comparison. Other exception types pass through to the test framework.
std::string FailureOf(auto&& action) {
  try {
    action();
  } catch (const RunError& error) {
    return error.message();
  }
  return "no failure";
}

TEST(IntegerParse, AcceptsSignedDecimalWithLeadingBlanks) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"0", 0},
      {"10", 10},
      {"  10", 10},
      {"+7", 7},
      {"-2", -2},
      {"02", 2},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseInt(text), value) << text;
}

TEST(IntegerParse, RejectsEverythingElse) {
  // A blank is accepted in front of a number but not behind it, and 2147483648 and -2147483649 lie
  // one outside the 32-bit range.
  for (const char* text : {"", " ", "-", "+", "1.5", "10 ", "$1F", "0x10", "1e3", "ten",
                           "2147483648", "-2147483649", "99999999999999999999", "1 0"}) {
    EXPECT_EQ(FailureOf([&] { ParseInt(text); }),
              "'" + std::string(text) + "' is not a valid integer value");
    EXPECT_EQ(ParseIntOr(text, 42), 42) << text;
  }
}

TEST(RealParse, ReadsTheNearestDouble) {
  // Too small a number reads as zero, as with 1e-400, whereas 1e400 in the next test is refused.
  const std::pair<const char*, double> cases[] = {
      {"4", 4.0},
      {"4.5", 4.5},
      {" 2.37", 2.37},
      {"-1", -1.0},
      {"+.5", 0.5},
      {"5.", 5.0},
      {".25", 0.25},
      {"1e3", 1000.0},
      {"1E-2", 0.01},
      {"2.5e+1", 25.0},
      {"1e-400", 0.0},
      {"0.1", 0.1},
      {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseReal(text, '.'), value) << text;
}

TEST(RealParse, RejectsWhatIsNotAPlainDecimal) {
  for (const char* text : {"", " ", ".", "-", "e5", "1e", "1e+", "4 ", "inf", "nan", "INF", "0x1p3",
                           "1,5", "1.5.2", "1e400", "-1e400", "abc", "4d"}) {
    EXPECT_EQ(FailureOf([&] { ParseReal(text, '.'); }),
              "'" + std::string(text) + "' is not a valid floating point value");
    EXPECT_EQ(ParseRealOr(text, 1.0, '.'), 1.0) << text;
  }
}

// Too large or too small is judged on the exponent of the leading digit,
// however many zeros stand before or after it and however long the exponent.
TEST(RealParse, JudgesTheTrueExponentHoweverItIsWritten) {
  const std::string zeros(110'000'000, '0');
  // In the first text the 1 stands at 10^-110000001, and the exponent 110000003 lifts it to 10^2 =
  // 100.
  const std::pair<std::string, double> read[] = {
      {"0." + zeros + "1e110000003", 100.0},
      {"1" + zeros + "e-110000000", 1.0},
      {"1" + zeros + "e-110000400", 0.0},
      {"0." + zeros + "1e-5", 0.0},
      {"00012.5000e-1", 1.25},
      {"1e-99999999999999999999999", 0.0},
      {"0.000e99999999999999999999999", 0.0},
      {"17976931348623157" + std::string(292, '0'), 1.7976931348623157e308},
  };
  for (const auto& [text, value] : read) {
    EXPECT_EQ(ParseReal(text, '.'), value) << text.substr(0, 40);
  }
  // Negative zero equals zero in a plain comparison, so the sign has to be tested by itself.
  EXPECT_TRUE(std::signbit(ParseReal("-1e-400", '.')));
  EXPECT_TRUE(std::signbit(ParseReal("-0.000e999999", '.')));
  const std::string tooLarge[] = {
      "0." + zeros + "1e200000000",
      "1" + zeros,
      "0.0001e99999999999999999999999",
      "17976931348623159" + std::string(292, '0'),
  };
  for (const std::string& text : tooLarge) {
    EXPECT_EQ(ParseRealOr(text, 1.0, '.'), 1.0) << text.substr(0, 40);
  }
}

TEST(RealParse, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(ParseReal("2,5", ','), 2.5);
  EXPECT_EQ(ParseRealOr("2.5", 0.0, ','), 0.0);
}

TEST(GeneralFormat, FifteenSignificantDigits) {
  // Plain notation reaches from 0.0001 up to 15 digits before the separator; 5e-5 and 1e15 already
  // take the exponent form.
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {3.3, "3.3"},
      {3.8, "3.8"},
      {2.37, "2.37"},
      {3, "3"},
      {-0.1, "-0.1"},
      {0.1 + 0.2, "0.3"},
      {1e20, "1E20"},
      {1.5e-7, "1.5E-7"},
      {5e-5, "5E-5"},
      {0.0001, "0.0001"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {2.0 / 3.0, "0.666666666666667"},
      {1234.5, "1234.5"},
      // The longest texts, and rounding up into a new digit.
      {-1.25e-300, "-1.25E-300"},
      {5e-324, "4.94065645841247E-324"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      {-0.00012, "-0.00012"},
      {-123456789012345.6, "-123456789012346"},
      {99999999999999.99, "100000000000000"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatReal(value, '.'), text) << value;
  EXPECT_EQ(FormatReal(2.5, ','), "2,5");
  EXPECT_EQ(FormatReal(-2.0 / 3, ','), "-0,666666666666667");
  // The lowest value has no positive counterpart in 64 bits, so it cannot be written by negating
  // it first.
  EXPECT_EQ(IntToText(INT64_MIN), "-9223372036854775808");
}

TEST(Rounding, RoundIsHalfToEvenAndTruncTowardZero) {
  EXPECT_EQ(Round(2.5L), 2);
  EXPECT_EQ(Round(3.5L), 4);
  EXPECT_EQ(Round(-2.5L), -2);
  EXPECT_EQ(Round(2.4999L), 2);
  EXPECT_EQ(Trunc(2.9L), 2);
  EXPECT_EQ(Trunc(-2.9L), -2);
  // -2^63 still fits, while 2^63 is one too many and fails in the next test.
  EXPECT_EQ(Round(-9223372036854775808.0L), std::numeric_limits<std::int64_t>::min());
}

TEST(Faults, CarryThePlatformMessages) {
  EXPECT_EQ(FailureOf([] { Div(1, 0); }), kDivisionByZero);
  EXPECT_EQ(FailureOf([] { Div(0, 0); }), kInvalidOperation);
  EXPECT_EQ(FailureOf([] { Round(9223372036854775808.0L); }), kInvalidOperation);
  EXPECT_EQ(FailureOf([] { Trunc(-1e30L); }), kInvalidOperation);
  EXPECT_EQ(FailureOf([] { Sqrt(-1); }), kInvalidOperation);
  EXPECT_EQ(FailureOf([] { Log10(0); }), kDivisionByZero);
  EXPECT_EQ(FailureOf([] { Log10(-1); }), kInvalidOperation);
  EXPECT_EQ(FailureOf([] { Power(-1, 0.25L); }), kInvalidOperation);
  // 1e309 fits the long double passed in but not the double that Store narrows it to.
  EXPECT_EQ(FailureOf([] { Store(1e309L); }), kOverflow);
  EXPECT_EQ(FailureOf([] { Mul(1e4000L, 1e4000L); }), kOverflow);
  EXPECT_EQ(FailureOf([] { PowerOfTwo(16384); }), kOverflow);
  // PowerOfTwo(63) itself succeeds; the message is that of Round.
  EXPECT_EQ(FailureOf([] { Round(PowerOfTwo(63)); }), kInvalidOperation);
}

TEST(Powers, RealPowersGoThroughTheLogarithm) {
  // Zero has no logarithm, yet as a base it gives 0 and no failure.
  EXPECT_EQ(Power(0, 0.25L), 0);
  EXPECT_NEAR(static_cast<double>(Power(16, 0.25L)), 2.0, 1e-15);
  EXPECT_EQ(PowerOfTwo(62), 4611686018427387904.0L);
  EXPECT_EQ(Store(1.0L / 3), 1.0 / 3);
}

}  // namespace
}  // namespace ferrovane
