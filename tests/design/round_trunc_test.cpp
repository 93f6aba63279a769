// Round and Trunc against the library's nearbyint and trunc, at the edges of
// their rounding by adding 2^63: ties, values next to whole numbers, the top
// of the 64-bit range and the smallest fractions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "design/numeric.h"

namespace ferrovane {
namespace {

// One past the largest std::int64_t: a result of 2^63 does not fit, while -2^63 does.
constexpr Ext kTwoTo63 = 9223372036854775808.0L;

Ext Below(Ext x) {
  return std::nextafter(x, -std::numeric_limits<Ext>::infinity());
}
Ext Above(Ext x) {
  return std::nextafter(x, std::numeric_limits<Ext>::infinity());
}

TEST(RoundTrunc, AgreeWithTheLibraryAtTheEdges) {
  const Ext values[] = {0.0L,
                        0.5L,
                        1.5L,
                        2.5L,
                        Below(0.5L),
                        Above(0.5L),
                        Below(1.0L),
                        Above(1.0L),
                        std::numeric_limits<Ext>::denorm_min(),
                        std::numeric_limits<Ext>::min(),
                        4503599627370496.5L,            // 2^52 + 1/2
                        9007199254740993.0L,            // 2^53 + 1
                        4611686018427387904.5L,         // 2^62 + 1/2
                        4611686018427387905.5L,         // 2^62 + 3/2
                        Below(kTwoTo63),                // 2^63 - 1
                        Below(Below(kTwoTo63)) + 0.5L,  // 2^63 - 3/2
                        Below(kTwoTo63 / 2) + 0.25L,    // just under 2^62
                        1e18L + 0.5L};
  for (const Ext magnitude : values) {
    for (const Ext x : {magnitude, -magnitude}) {
      SCOPED_TRACE(static_cast<double>(x));
      // In the default rounding mode ties go to the even neighbour: 0.5 gives 0, and 1.5 and 2.5
      // both give 2.
      const Ext nearest = std::nearbyint(x);
      // Tested before the cast, because converting 2^63 to std::int64_t is undefined. Just under
      // 2^63 the positive value can round up to 2^63 and must throw, but its negative rounds to
      // -2^63, which fits.
      if (nearest < kTwoTo63) {
        EXPECT_EQ(Round(x), static_cast<std::int64_t>(nearest));
      } else {
        EXPECT_THROW(Round(x), RunError);
      }
      EXPECT_EQ(Trunc(x), static_cast<std::int64_t>(std::trunc(x)));
    }
  }
}

TEST(RoundTrunc, TieJustBelowTwoTo63RoundsOutOfRange) {
  // The tie lies between 2^63 - 1 and the even 2^63. Trunc drops the half and gives the maximum,
  // Round goes to the even side and leaves the range, and the negative tie lands on the minimum.
  const Ext tie = kTwoTo63 - 0.5L;
  EXPECT_EQ(Trunc(tie), std::numeric_limits<std::int64_t>::max());
  EXPECT_THROW(Round(tie), RunError);
  EXPECT_EQ(Round(-tie), std::numeric_limits<std::int64_t>::min());
}

}  // namespace
}  // namespace ferrovane
