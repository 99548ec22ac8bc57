// The two sizing rules: girths in centimetres to a cup label and an inch band.
// getzb: get 罩杯 (zhaobei, the cup); getyscc: get 英式尺寸 (yingshi chicun, the UK size).
#pragma once

#include <array>
#include <string_view>

// A cup: its letter, the difference below which it holds (from where the one
// before it ends), and its nominal difference as the reference sheet shows it.
struct cup {
  std::string_view letter;
  double below;
  std::string_view nominal;
};

inline constexpr std::array<cup, 7> cups = {{{"AA", 10, "7.5cm"},
                                             {"A", 12.5, "10cm"},
                                             {"B", 15, "12.5cm"},
                                             {"C", 17.5, "15 cm"},
                                             {"D", 20, "17.5cm"},
                                             {"E", 22.5, "20 cm"},
                                             {"F", 25, "22.5cm"}}};

// Cup label for a girth difference (bust minus under-bust): a cup letter, or
// one of two messages for a difference too large or not a number.
std::string_view getzb(double result);

// Inch band (32 to 48, even) for an under-bust girth, or -100 when the girth
// lies in no band.
int getyscc(double down);
