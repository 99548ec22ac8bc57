#include "sizing/sizing.h"

#include <limits>

std::string_view getzb(double result) {
  // The cups in order, each from where the one before it ends; the first has
  // no lower bound.
  double from = -std::numeric_limits<double>::infinity();
  for (const cup& c : cups) {
    if (result >= from && result < c.below) return c.letter;
    from = c.below;
  }
  if (result >= from) return "???本工具不支持测量如此奇耻大乳";
  return "???请输入正常范围内的数值哦";  // only NaN gets here
}

int getyscc(double down) {
  // Bands start every 5 cm and span 4 cm, so fractional girths between two
  // bands (72 < down < 73 and so on) belong to none.
  for (int band = 32, low = 68; band <= 48; band += 2, low += 5) {
    if (down >= low && down <= low + 4) return band;
  }
  return -100;
}
