/*
 * Checks table against whole expected grids: the cup sizes over their gaps, and a set of widths
 * that tests the odd-padding rule and an empty cell. Each column is its longest text plus one
 * space on each side, and the result has no line end after the last rule.
 */
#include "console/table.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace {

TEST(Table, CupTable) {
  constexpr std::array<std::string_view, 7> titles = {"AA", "A", "B", "C", "D", "E", "F"};
  constexpr std::array<std::string_view, 7> cells = {"7.5cm",  "10cm",  "12.5cm", "15 cm",
                                                     "17.5cm", "20 cm", "22.5cm"};
  EXPECT_EQ(table(titles, cells),
            "+-------+------+--------+-------+--------+-------+--------+\n"
            "|   AA  |  A   |   B    |   C   |   D    |   E   |   F    |\n"
            "+-------+------+--------+-------+--------+-------+--------+\n"
            "| 7.5cm | 10cm | 12.5cm | 15 cm | 17.5cm | 20 cm | 22.5cm |\n"
            "+-------+------+--------+-------+--------+-------+--------+");
}

TEST(Table, OddPaddingSidesWithTheTextWidth) {
  // Worked case: "ab" in a five-wide column leaves three spaces, and being even it takes two of
  // them on the left, giving "   ab  "; odd "abc" in six gives "  abc   ".
  constexpr std::array<std::string_view, 4> titles = {"ab", "abc", "x", "wxyz"};
  constexpr std::array<std::string_view, 4> cells = {"abcde", "abcdef", "", "wxyz"};
  EXPECT_EQ(table(titles, cells),
            "+-------+--------+---+------+\n"
            "|   ab  |  abc   | x | wxyz |\n"
            "+-------+--------+---+------+\n"
            "| abcde | abcdef |   | wxyz |\n"
            "+-------+--------+---+------+");
}

}  // namespace
