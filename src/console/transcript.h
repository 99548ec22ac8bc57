// What the program shows, piece by piece, and a way to run it for tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace transcript {

inline const std::string head =
    "■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■■\n"
    "     _   _                                              _            \n"
    "_________               \n"
    R"(\_   ___ \ __ ________  )"
    "\n"
    R"(/    \  \/|  |  \____ \ )"
    "\n"
    R"(\     \___|  |  /  |_> >)"
    "\n"
    R"( \______  /____/|   __/ )"
    "\n"
    R"(        \/      |__|   )"
    "\n"
    "\n"
    "    \n"
    "■■■■■■■■■■■■■■■■罩杯计算■■■■■■■■■■■■■■■■\n"
    "请输入您的上胸围:";
inline const std::string second = "请输入您的下胸围:";
inline const std::string rule = "-----------\n";
inline const std::string error = "请输入数字或者小数类型的围度 如：70.5\n";
inline const std::string again = "是否再次换算(y/n)";
inline const std::string sheet =
    "-----------\n"
    "参考资料：\n"
    "-----------\n"
    "尺寸计算方式：\n"
    "----国际尺寸：依照下胸围  \n"
    "----英国尺寸：依照下胸围区间转换成英寸\n"
    "-----------\n"
    "罩杯计算方式：\n"
    "取胸围与下胸围之差\n"
    "+-------+------+--------+-------+--------+-------+--------+\n"
    "|   AA  |  A   |   B    |   C   |   D    |   E   |   F    |\n"
    "+-------+------+--------+-------+--------+-------+--------+\n"
    "| 7.5cm | 10cm | 12.5cm | 15 cm | 17.5cm | 20 cm | 22.5cm |\n"
    "+-------+------+--------+-------+--------+-------+--------+\n";

// One pass that ends in sizes, as a pipe sees it (the answers are not echoed).
inline std::string sizes(std::string_view international, std::string_view inch) {
  return head + second + rule + "您的尺寸：\n国际标准为" + std::string(international) +
         "\n转换英寸为" + std::string(inch) + "\n" + sheet + again;
}

// One pass that ends in the input-error message.
inline std::string failed() { return head + second + rule + error + again; }

struct Result {
  std::string out;
  int status = -1;  // exit status, or 128 + signal
};

// The command that runs the program: $CUPSIZE_RUN (words split at spaces) if
// set, otherwise the binary built beside the tests.
std::vector<std::string> command();

// The words as the argument vector that exec takes, null at the end.
std::vector<char*> argv(const std::vector<std::string>& words);

// Runs the command with input on standard input and collects standard output.
// Fails the test if it does not end within a minute. With $CUPSIZE_CRLF set,
// every line end must be CR LF, and comes back as LF.
Result run(const std::string& input);

// Starts the command with the descriptors in and out as standard input and
// output (-1: closed) and returns its process id.
pid_t spawn(int in, int out);

// Waits for the process to end: its exit status, or 128 + the signal.
int status(pid_t pid);

}  // namespace transcript
