/*
 * Tests num::format against fixed cases for both notations, their switch points and the special
 * values, then against random doubles. In the random sweep each text must parse back through
 * num::parse to the same bits and pass num::check::layout.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "console/text/number.h"
#include "number_layout.h"

namespace {

TEST(Format, Notation) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {75, "75.0"},
      {70.5, "70.5"},
      {80, "80.0"},
      {-75, "-75.0"},
      {0.1, "0.1"},
      {123.456, "123.456"},
      {1.0 / 3, "0.3333333333333333"},
      {128.2 - 113.2, "14.999999999999986"},
      {0, "0.0"},
      {-0.0, "-0.0"},
      // switch points
      {1e-4, "0.0001"},
      {1.5e-4, "0.00015"},
      {-1e-4, "-0.0001"},
      {std::nextafter(1e-4, 0.0), "9.999999999999999e-05"},
      {1e-5, "1e-05"},
      {1.5e-5, "1.5e-05"},
      {1e15, "1000000000000000.0"},
      {1.5e15, "1500000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e+16"},
      {-1e16, "-1e+16"},
      {1.5e20, "1.5e+20"},
      {123456789012345678.0, "1.2345678901234568e+17"},
      {1e100, "1e+100"},
      {1e-100, "1e-100"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      // specials
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(num::format(c.v), c.text);
}

TEST(Format, InfMinusInfIsPlainNan) {
  // The volatile load keeps inf - inf from being worked out by the compiler, so the NaN comes from
  // the machine's own arithmetic, whose sign bit may differ from quiet_NaN's; either way the text
  // must be plain nan.
  volatile double inf = std::numeric_limits<double>::infinity();
  const double diff = inf - inf;
  EXPECT_EQ(num::format(diff), "nan");
  EXPECT_EQ(num::format(std::copysign(diff, -1.0)), "nan");
}

// Whatever the bits, the text reads back as the same double and has one of
// the two layouts.
TEST(Format, ReadsBackBitForBit) {
  // A fixed seed, so each run draws the same values.
  std::mt19937_64 bits(20261215);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same values each run
  for (int i = 0; i < 200000; ++i) {
    // Raw 64-bit patterns reach every exponent, subnormals and infinities included, not only
    // values of everyday size.
    const auto v = std::bit_cast<double>(bits());
    // NaN is skipped because format writes nan for every NaN, so neither its sign nor its payload
    // could read back.
    if (std::isnan(v)) continue;
    const std::string text = num::format(v);
    const auto back = num::parse(text);
    ASSERT_TRUE(back) << text;
    // Bits are compared, not values, so that -0.0 reading back as 0.0 would fail here although the
    // two compare equal.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(v)) << text;
    ASSERT_TRUE(num::check::layout(text, v)) << text;
  }
}

}  // namespace
