// The two sizing rules: girths in centimetres to a cup label and an inch band.
// getzb: get 罩杯 (zhaobei, the cup); getyscc: get 英式尺寸 (yingshi chicun, the UK size).
#pragma once

#include <string_view>

// Cup label for a girth difference (bust minus under-bust): a cup letter, or
// one of two messages for a difference too large or not a number.
std::string_view getzb(double result);

// Inch band (32 to 48, even) for an under-bust girth, or -100 when the girth
// lies in no band.
int getyscc(double down);
