#include "sizing/sizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "console/text/number.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The labels that are not cups, line n of tests/golden/refusals.txt: the
// one for too large a difference, then the one for no number.
std::string refusal(int n) {
  std::ifstream in(CUPSIZE_GOLDEN "/refusals.txt", std::ios::binary);
  std::string line;
  for (int i = 0; i <= n; ++i) std::getline(in, line);
  return line;
}
const std::string toolarge = refusal(0);
const std::string notnumber = refusal(1);

// The cup for two answers, each read as the program reads it and the one
// taken from the other at run time, as the program does: the machine's own
// rounding is what counts (an x87 unit's, on 32-bit x86), not the
// compiler's, which works out a difference of two constants itself. An
// under-bust of 0 gives the difference as it stands.
TEST(Getzb, Thresholds) {
  const struct {
    std::string_view up, down;
    std::string_view cup;
  } cases[] = {
      {"-inf", "0", "AA"},
      {"-5", "0", "AA"},
      {"0", "0", "AA"},
      {"9.99", "0", "AA"},
      {"9.999999999999998", "0", "AA"},  // the double just below 10
      {"10", "0", "A"},
      {"12.4999", "0", "A"},
      {"12.5", "0", "B"},
      {"128.2", "113.2", "B"},  // 14.999999999999986
      // 14.999999999999998 when rounded once; 15 when rounded to 64 bits first
      {"15", "8.881792667330725e-16", "B"},
      {"15", "0", "C"},
      {"92.45", "75", "C"},  // 17.450000000000003
      {"17.499999999999996", "0", "C"},
      {"17.5", "0", "D"},
      {"19.99", "0", "D"},
      {"20", "0", "E"},
      {"97.45", "75", "E"},  // 22.450000000000003
      {"22.499999999999996", "0", "E"},
      {"22.5", "0", "F"},
      {"24.99", "0", "F"},
      {"128.2", "103.2", "F"},  // 24.999999999999986
      {"24.999999999999996", "0", "F"},
      {"25", "0", toolarge},
      {"1e300", "0", toolarge},
      {"inf", "0", toolarge},
      {"nan", "0", notnumber},
      {"-nan", "0", notnumber},
  };
  for (const auto& c : cases) {
    const std::optional<double> up = num::parse(c.up);
    const std::optional<double> down = num::parse(c.down);
    ASSERT_TRUE(up && down) << c.up << ", " << c.down;
    EXPECT_EQ(getzb(*up - *down), c.cup) << c.up << " - " << c.down;
  }
}

TEST(Getyscc, BandsAndGaps) {
  const struct {
    double u;
    int band;
  } cases[] = {
      {67.99, -100}, {68, 32},       {70.5, 32},
      {72, 32},      {72.5, -100},   {std::nextafter(73.0, 0.0), -100},
      {73, 34},      {77, 34},       {77.5, -100},
      {78, 36},      {82, 36},       {83, 38},
      {87, 38},      {88, 40},       {92, 40},
      {93, 42},      {97, 42},       {98, 44},
      {102, 44},     {102.5, -100},  {103, 46},
      {107, 46},     {107.01, -100}, {108, 48},
      {112, 48},     {112.01, -100}, {0, -100},
      {-75, -100},   {inf, -100},    {-inf, -100},
      {nan, -100},
  };
  for (const auto& c : cases) EXPECT_EQ(getyscc(c.u), c.band) << c.u;
}

}  // namespace
