#include "console/screen.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/number.h"
#include "console/table.h"
#include "console/term.h"
#include "sizing/sizing.h"

namespace {

constexpr std::string_view head =
    "■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■\n"
    "     _   _                                              _            \n"
    "_________               \n"
    "\\_   ___ \\ __ ________  \n"
    "/    \\  \\/|  |  \\____ \\ \n"
    "\\     \\___|  |  /  |_> >\n"
    " \\______  /____/|   __/ \n"
    "        \\/      |__|   \n"
    "\n"
    "    \n"
    "■■■■■■■■■■■■■■■■罩杯计算■■■■■■■■■■■■■■■■\n"
    "请输入您的上胸围:";

constexpr std::string_view rule = "-----------\n";

constexpr std::string_view sheet =
    "-----------\n"
    "参考资料：\n"
    "-----------\n"
    "尺寸计算方式：\n"
    "----国际尺寸：依照下胸围  \n"
    "----英国尺寸：依照下胸围区间转换成英寸\n"
    "-----------\n"
    "罩杯计算方式：\n"
    "取胸围与下胸围之差\n";

constexpr std::array<std::string_view, 7> cups = {"AA", "A", "B", "C", "D", "E", "F"};
constexpr std::array<std::string_view, 7> gaps = {"7.5cm",  "10cm",  "12.5cm", "15 cm",
                                                  "17.5cm", "20 cm", "22.5cm"};

// The sizes for the two answers and the reference sheet, or the input-error
// message when an answer is not a number. Whatever fails part-way, running
// out of memory on a huge answer say, keeps what was written and adds the
// message.
std::string results(std::string_view upline, std::string_view downline) {
  std::string out(rule);
  try {
    const std::optional<double> up = num::parse(upline);
    const std::optional<double> down = num::parse(downline);
    if (up && down) {
      const double result = *up - *down;
      const std::string_view zb = getzb(result);
      const int ys = getyscc(*down);
      out.reserve(2048);
      out.append("您的尺寸：\n国际标准为").append(num::format(*down)).append(zb);
      out.append("\n转换英寸为").append(std::to_string(ys)).append(zb).append("\n");
      out.append(sheet).append(table(cups, gaps)).append("\n");
      return out;
    }
  } catch (...) {
  }
  out += "请输入数字或者小数类型的围度 如：70.5\n";
  return out;
}

}  // namespace

void core() {
  const std::string up = term::ask(head);
  const std::string down = term::ask("请输入您的下胸围:");
  term::write(results(up, down));
}
