#include "console/flow/screen.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/term/term.h"
#include "console/text/number.h"
#include "console/text/table.h"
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

// The end of the result lines, the sheet and the table of the cups under it,
// the same on every pass.
const std::string& reference() {
  static const std::string text = [] {
    std::array<table::column, cups.size()> columns;
    for (std::size_t i = 0; i < cups.size(); ++i) columns[i] = {cups[i].letter, cups[i].nominal};
    return "\n" + std::string(sheet) + table::render(columns) + "\n";
  }();
  return text;
}

// Writes the sizes for the two answers and the reference sheet; false when
// an answer is not a number.
bool sizes(std::string_view upline, std::string_view downline) {
  const std::optional<double> up = num::parse(upline);
  const std::optional<double> down = num::parse(downline);
  if (!up || !down) return false;
  const double result = *up - *down;
  const std::string_view zb = getzb(result);
  const int ys = getyscc(*down);
  term::gather("您的尺寸：\n国际标准为");
  term::gather(num::format(*down));
  term::gather(zb);
  term::gather("\n转换英寸为");
  term::gather(std::to_string(ys));
  term::gather(zb);
  term::gather(reference());
  return true;
}

}  // namespace

bool core() {
  const std::optional<std::string> up = term::ask(head);
  if (!up) return false;
  const std::optional<std::string> down = term::ask("请输入您的下胸围:");
  if (!down) return false;
  term::gather(rule);
  // Whatever fails part-way, running out of memory on a huge answer say,
  // keeps what was gathered and adds the message. Built without exceptions
  // (WebAssembly), such a failure ends the program instead.
  bool done = false;
#if defined(__cpp_exceptions)
  try {
    done = sizes(*up, *down);
  } catch (...) {
  }
#else
  done = sizes(*up, *down);
#endif
  if (!done) term::gather("请输入数字或者小数类型的围度 如：70.5\n");
  return true;
}
