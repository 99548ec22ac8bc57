// transcript: what the program shows, piece by piece, and a way to run it for tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cases.h"

namespace transcript {

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

inline const std::string head = piece("head");
inline const std::string second = piece("second");
inline const std::string again = piece("again");
inline const std::string toolarge = piece("toolarge");
inline const std::string notnumber = piece("notnumber");

// The rule line and the two result lines: the international size and the
// inch size, each with its cup.
inline std::string results(const std::string& international, const std::string& inch) {
  return piece("results", {international, inch});
}

// One pass that ends in sizes, as a pipe sees it (the answers are not echoed).
inline std::string sizes(const std::string& international, const std::string& inch) {
  return piece("sizes", {international, inch});
}

// The worked example, the answers 85 and 75: its two sizes (worked.txt), and
// its pass as a pipe sees it.
inline const std::string worked_international = piece("worked.txt", {"1"});
inline const std::string worked_inch = piece("worked.txt", {"2"});
inline const std::string worked = piece("worked");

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
// output (-1: closed), and err as standard error, and returns its process id. From then on this
// process ignores SIGPIPE: the program may have gone by the time a test writes to it, which is a
// failed write for the test to see, not the end of the tests.
pid_t spawn(int in, int out, int err = 2);

// What the program wrote, with LF line ends. With $CUPSIZE_CRLF set (a
// program that ends its lines the Windows way) every line end must be CR LF.
std::string lf(const std::string& out);

// Writes all of text to fd, a write at a time as the pipe takes it; false
// when the reader has gone first.
bool write_all(int fd, std::string_view text);

// Reads fd to its end, pausing after each read, and closes it.
std::string drain(int fd, std::chrono::milliseconds pause = {});

// The program started with a pipe to its standard input (in, to write) and
// one from its standard output (out, to read).
struct Child {
  pid_t pid;
  int in, out;
};
Child start();

// The same, with the ends of the pipes on the program's side marked
// non-blocking where asked, as a parent may hand them over (Node.js does).
// The flag belongs to the pipe's end, which the program shares with no one
// here.
Child start_nonblocking(bool in, bool out);

// The program started with input on its standard input, all of it there
// before it starts and the pipe closed behind it (in is -1). The input must
// fit in a pipe: 4096 bytes at the least.
Child start(const std::string& input);

// The read end of a pipe that holds input, closed behind it.
int preloaded(const std::string& input);

// Waits for the process to end: its exit status, or 128 + the signal.
int status(pid_t pid);

}  // namespace transcript
