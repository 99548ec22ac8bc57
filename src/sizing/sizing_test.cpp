#include "sizing/sizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>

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

TEST(Getzb, Thresholds) {
  const struct {
    double d;
    std::string_view cup;
  } cases[] = {
      {-inf, "AA"},
      {-5, "AA"},
      {0, "AA"},
      {9.99, "AA"},
      {std::nextafter(10.0, 0.0), "AA"},
      {10, "A"},
      {12.4999, "A"},
      {12.5, "B"},
      {15, "C"},
      {17.5, "D"},
      {19.99, "D"},
      {20, "E"},
      {22.5, "F"},
      {24.99, "F"},
      {std::nextafter(25.0, 0.0), "F"},
      {25, toolarge},
      {1e300, toolarge},
      {inf, toolarge},
      {nan, notnumber},
      {-nan, notnumber},
  };
  for (const auto& c : cases) EXPECT_EQ(getzb(c.d), c.cup) << c.d;
}

TEST(Getzb, DifferenceJustBelowThresholdStaysInLowerCup) {
  EXPECT_LT(128.2 - 113.2, 15.0);
  EXPECT_EQ(getzb(128.2 - 113.2), "B");
  EXPECT_LT(128.2 - 103.2, 25.0);
  EXPECT_EQ(getzb(128.2 - 103.2), "F");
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
