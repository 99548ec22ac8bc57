#include "sizing/sizing.h"

std::string_view getzb(double result) {
  if (result < 10) return "AA";
  if (result >= 10 && result < 12.5) return "A";
  if (result >= 12.5 && result < 15) return "B";
  if (result >= 15 && result < 17.5) return "C";
  if (result >= 17.5 && result < 20) return "D";
  if (result >= 20 && result < 22.5) return "E";
  if (result >= 22.5 && result < 25) return "F";
  if (result >= 25) return "???本工具不支持测量如此奇耻大乳";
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
