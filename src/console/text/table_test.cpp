/*
 * Checks table::render against the exact text it must produce, both for the cup table and for
 * columns that exercise each padding case.
 */
#include "console/text/table.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(Table, CupTable) {
  constexpr std::array<table::column, 7> columns = {{{"AA", "7.5cm"},
                                                     {"A", "10cm"},
                                                     {"B", "12.5cm"},
                                                     {"C", "15 cm"},
                                                     {"D", "17.5cm"},
                                                     {"E", "20 cm"},
                                                     {"F", "22.5cm"}}};
  EXPECT_EQ(table::render(columns),
            "+-------+------+--------+-------+--------+-------+--------+\n"
            "|   AA  |  A   |   B    |   C   |   D    |   E   |   F    |\n"
            "+-------+------+--------+-------+--------+-------+--------+\n"
            "| 7.5cm | 10cm | 12.5cm | 15 cm | 17.5cm | 20 cm | 22.5cm |\n"
            "+-------+------+--------+-------+--------+-------+--------+");
}

// Traced through row: "ab" in width 5 leaves k = 3 with an even text, so left = 2 and right = 1.
// "abc" in width 6 leaves k = 3 with an odd text, so left = 1 and right = 2. The empty cell under
// "x" gets left = 1 and right = 0, which with the margins gives three spaces.
TEST(Table, OddPaddingSidesWithTheTextWidth) {
  constexpr std::array<table::column, 4> columns = {
      {{"ab", "abcde"}, {"abc", "abcdef"}, {"x", ""}, {"wxyz", "wxyz"}}};
  EXPECT_EQ(table::render(columns),
            "+-------+--------+---+------+\n"
            "|   ab  |  abc   | x | wxyz |\n"
            "+-------+--------+---+------+\n"
            "| abcde | abcdef |   | wxyz |\n"
            "+-------+--------+---+------+");
}

}  // namespace
