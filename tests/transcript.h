// transcript: what the program shows, piece by piece, and a way to run it for tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace transcript {

// The screens as the golden files in tests/golden hold them, raw UTF-8. The
// tests keep their own copy of every text rather than take the program's, so
// that they check it. Where a text looks like a slip it is meant as it stands:
// the banner's trailing blanks, the two blanks after 依照下胸围, and the space
// in "15 cm" and "20 cm".
std::string golden(const std::string& name);

// The prompts, one a line in prompts.txt, without the line end.
std::string prompt(int n);

inline const std::string head = golden("banner.txt") + prompt(0);
inline const std::string second = prompt(1);
inline const std::string again = prompt(2);
inline const std::string rule = "-----------\n";
inline const std::string error = golden("error.txt");
inline const std::string sheet = golden("sheet.txt");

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
// Fails the test if it does not end within a minute. The output is as lf
// gives it.
Result run(const std::string& input);

// A pipe whose ends close on exec, as pipe2 makes it where there is one.
void pipe_cloexec(int fds[2]);

// Starts the command with the descriptors in and out as standard input and
// output (-1: closed) and returns its process id.
pid_t spawn(int in, int out);

// What the program wrote, with LF line ends. With $CUPSIZE_CRLF set (a
// program that ends its lines the Windows way) every line end must be CR LF.
std::string lf(const std::string& out);

// Reads fd to its end, pausing after each read, and closes it.
std::string drain(int fd, std::chrono::milliseconds pause = {});

// The program started with a pipe to its standard input (in, to write) and
// one from its standard output (out, to read).
struct Child {
  pid_t pid;
  int in, out;
};
Child start();

// Waits for the process to end: its exit status, or 128 + the signal.
int status(pid_t pid);

}  // namespace transcript
