// The program as a pipe sees it: every byte of the transcript and the status.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "transcript.h"

namespace {

using namespace transcript;

class Dialogue : public testing::TestWithParam<Case> {};

TEST_P(Dialogue, Transcript) {
  const Case& c = GetParam();
  const Result r = run(c.input);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Pipe, Dialogue, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char ch : info.param.name) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

using deadline = std::chrono::steady_clock::time_point;

// Reads the program's output into seen as it comes, pausing after each read,
// until enough() or the end of the output: true if enough(). Past the
// deadline the test fails and the program is killed, which ends its output.
bool read_until(const Child& c, std::string& seen, deadline by, const std::function<bool()>& enough,
                std::chrono::milliseconds pause = {}) {
  using std::chrono::milliseconds;
  char buf[4096];
  while (!enough()) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(by - std::chrono::steady_clock::now());
    if (left <= milliseconds(0)) {
      ADD_FAILURE() << "not within a minute, after " << seen.size() << " bytes";
      kill(c.pid, SIGKILL);
      return false;
    }
    pollfd ready{c.out, POLLIN, 0};
    const auto wait = std::min(left, milliseconds(1000));
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) continue;
    const ssize_t n = read(c.out, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<std::size_t>(n));
    std::this_thread::sleep_for(pause);
  }
  return true;
}

// Input that comes a line at a time, as a person types it, and a reader that
// is slower than the program: neither is the end of input or a failed write.
TEST(Pace, SlowInput) {
  const Child c = start();
  for (const std::string line : {"85\n", "75\n", "y\n", "85\n", "75\n", "n\n"}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(write(c.in, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  close(c.in);
  EXPECT_EQ(lf(drain(c.out)), worked + worked);
  EXPECT_EQ(status(c.pid), 0);
}

TEST(Pace, SlowReader) {
  std::string input, expected;
  for (int i = 0; i < 300; ++i) input += "85\n75\ny\n", expected += worked;
  input += "85\n75\nn\n", expected += worked;
  const Child c = start(input);
  // Far more than a pipe holds, read a little at a time.
  EXPECT_EQ(lf(drain(c.out, std::chrono::milliseconds(2))), expected);
  EXPECT_EQ(status(c.pid), 0);
}

// The same over pipes whose ends on the program's side are non-blocking:
// input that is not there yet, or a pipe that the reader has not emptied,
// is a wait, not the end of input or a failed write.
struct Paced {
  bool in, out;  // which of the program's ends are non-blocking
  int passes;    // passes chained with y, then one with n
  int chunk;     // passes written at once
  std::chrono::milliseconds before_each_chunk, after_each_read;
};

TEST(Pace, NonBlockingEnds) {
  using std::chrono::milliseconds;
  for (const Paced p : {Paced{true, false, 1, 1, milliseconds(200), {}},
                        Paced{false, true, 300, 301, {}, milliseconds(2)},
                        Paced{true, true, 300, 100, milliseconds(100), milliseconds(5)}}) {
    std::string expected;
    std::vector<std::string> chunks(1);
    for (int i = 0; i <= p.passes; ++i) {
      if (i > 0 && i % p.chunk == 0) chunks.emplace_back();
      chunks.back() += i < p.passes ? "85\n75\ny\n" : "85\n75\nn\n";
      expected += worked;
    }
    const Child c = start_nonblocking(p.in, p.out);
    std::thread writer([&] {
      for (const std::string& chunk : chunks) {
        std::this_thread::sleep_for(p.before_each_chunk);
        if (!write_all(c.in, chunk)) break;  // the program has gone: its status says why
      }
      close(c.in);
    });
    // To the end within a minute; far more output than expected (twice its
    // size, more than CR LF line ends add) is the end of the program too.
    std::string out;
    const auto by = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const auto too_much = [&] { return out.size() > 2 * expected.size(); };
    if (read_until(c, out, by, too_much, p.after_each_read)) kill(c.pid, SIGKILL);
    close(c.out);
    writer.join();
    out = lf(out);
    const std::string row =
        "input non-blocking " + std::to_string(p.in) + ", output " + std::to_string(p.out);
    EXPECT_EQ(out.size(), expected.size()) << row;
    EXPECT_TRUE(out == expected) << row << ": the output differs";
    EXPECT_EQ(status(c.pid), 0) << row;
  }
}

// A parent that answers each prompt once it shows, as a person does, with
// input non-blocking and kept open to the end: the program waits for each
// answer, rather than for the input to end.
TEST(Pace, AnswersAsThePromptsCome) {
  const auto by = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  const Child c = start_nonblocking(true, false);
  const struct {
    const std::string& prompt;
    std::string answer;
  } steps[] = {{head, "85\n"}, {second, "75\n"}, {again, "n\n"}};
  std::string seen;
  std::size_t from = 0;  // where the next prompt may start
  bool answered = true;
  for (const auto& step : steps) {
    // The prompt's last line, which no line end changes.
    const std::string last = step.prompt.substr(step.prompt.rfind('\n') + 1);
    answered = read_until(c, seen, by, [&] { return seen.find(last, from) != std::string::npos; });
    if (!answered) {
      ADD_FAILURE() << "no prompt " << last << " after " << seen.size() << " bytes";
      break;
    }
    from = seen.find(last, from) + last.size();
    answered = write_all(c.in, step.answer);
    if (!answered) {
      ADD_FAILURE() << "the program has gone before the answer to " << last;
      break;
    }
  }
  if (answered) (void)read_until(c, seen, by, [] { return false; });  // to the end
  close(c.in);
  close(c.out);
  EXPECT_EQ(lf(seen), worked);
  EXPECT_EQ(status(c.pid), 0);
}

// A program that waits for an answer sleeps: with a non-blocking pipe for
// input and no answer for three seconds it takes next to no processor time,
// where one that kept asking would take all of those seconds.
TEST(Pace, WaitingTakesNoProcessorTime) {
  const Child c = start_nonblocking(true, false);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_TRUE(write_all(c.in, "85\n75\nn\n"));
  close(c.in);
  EXPECT_EQ(lf(drain(c.out)), worked);
  int st = 0;
  rusage used{};
  ASSERT_EQ(wait4(c.pid, &st, 0, &used), c.pid);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  EXPECT_LT(seconds(used.ru_utime) + seconds(used.ru_stime), 1.5);
}

// Far more input and output than the pipes hold, both at once: the harness
// feeds the one while it drains the other, and neither waits for the other.
TEST(Pace, ManyPassesInOneRun) {
  std::string input, expected;
  for (int i = 0; i < 30'000; ++i) input += "85\n75\ny\n", expected += worked;
  input += "85\n75\nn\n", expected += worked;
  const Result r = run(input);
  EXPECT_EQ(r.out.size(), expected.size());
  EXPECT_TRUE(r.out == expected) << "the output differs";  // too long to print
  EXPECT_EQ(r.status, 0);
}

TEST(DialogueLimits, UnreadableInputIsTheEndOfInput) {
  int out[2];
  pipe_cloexec(out);
  const pid_t pid = spawn(-1, out[1]);
  close(out[1]);
  EXPECT_EQ(lf(drain(out[0])), head + "\n");
  EXPECT_EQ(status(pid), 1);
}

// What the program says on standard error when its output cannot be
// written, in one line: its name, what failed and the system's reason, which
// the program built here gives as this system does.
void expect_complaint(const std::string& err, int error, const std::string& row) {
  const std::string said = lf(err);
  const std::string start = "cupsize: " + golden("unwritable.txt") + ": ";
  EXPECT_EQ(said.substr(0, start.size()), start) << row << ": " << said;
  const std::string reason = said.substr(std::min(start.size(), said.size()));
  if (command() == std::vector<std::string>{CUPSIZE_BIN}) {
    EXPECT_EQ(reason, std::string(std::strerror(error)) + "\n") << row;
  } else {
    EXPECT_GT(reason.size(), 1u) << row;
    EXPECT_EQ(reason.find('\n'), reason.size() - 1) << row << ": " << said;
  }
}

// Output closed (>&-), full (/dev/full), or its reader gone: the documented
// status 1 at once, even where the input would go on to end normally, and
// why on standard error.
TEST(DialogueLimits, ClosedOutputEndsWithStatusOne) {
  const struct {
    const char* name;
    int error;
  } outputs[] = {{"closed", EBADF}, {"reader gone", EPIPE}, {"full", ENOSPC}};
  for (const auto& o : outputs) {
    for (const std::string input : {"85\n75\nn\n", "85\n75\ny\n85\n75\nn\n"}) {
      const std::string row = std::string(o.name) + ", input " + input;
      int out[2];
      pipe_cloexec(out);
      close(out[0]);  // nobody reads
      const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
      ASSERT_GE(full, 0);
      int err[2];
      pipe_cloexec(err);
      // All the input is there before the program starts, which may end
      // before it would have been written.
      const int in = preloaded(input);
      const int to = o.error == EBADF ? -1 : o.error == EPIPE ? out[1] : full;
      const pid_t pid = spawn(in, to, err[1]);
      for (const int fd : {in, out[1], full, err[1]}) close(fd);
      expect_complaint(drain(err[0]), o.error, row);
      EXPECT_EQ(status(pid), 1) << row;
    }
  }
}

// A write cut short, then one refused: output into a file that reaches the
// size this process may write (ulimit -f). What was written is the start of
// the transcript, byte for byte, and the rest is a failure like any other.
TEST(DialogueLimits, AWriteCutShortIsWrittenOnOrFails) {
  char path[] = "/tmp/cupsize-limit-XXXXXX";
  const int file = mkostemp(path, O_CLOEXEC);
  ASSERT_GE(file, 0);
  int err[2];
  pipe_cloexec(err);
  const int in = preloaded("85\n75\nn\n");
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit before = limit;
  limit.rlim_cur = 800;  // within the pass's last write
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // Windows has no such signal, so wine would end at the one meant to make
  // the write fail: a Windows program starts with it ignored, as a POSIX one
  // ignores it itself.
  const bool windows = std::getenv("CUPSIZE_CRLF") != nullptr;
  if (windows) (void)std::signal(SIGXFSZ, SIG_IGN);
  const pid_t pid = spawn(in, file, err[1]);
  if (windows) (void)std::signal(SIGXFSZ, SIG_DFL);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  close(in);
  close(err[1]);
  expect_complaint(drain(err[0]), EFBIG, "size limit");
  EXPECT_EQ(status(pid), 1);
  lseek(file, 0, SEEK_SET);
  const std::string got = drain(file);
  unlink(path);
  std::string whole = worked;
  if (windows) {
    whole.clear();
    for (const char c : worked) whole += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  ASSERT_GT(whole.size(), 800u);
  EXPECT_EQ(got, whole.substr(0, 800));
}

// Output into a file after what it holds: appended to (>>), or at the offset
// the shell left, as in (echo hello; cupsize) > file. The program writes
// after it and keeps it.
TEST(DialogueLimits, OutputToAFileKeepsWhatItHolds) {
  for (const bool append : {true, false}) {
    char path[] = "/tmp/cupsize-out-XXXXXX";
    const int file = mkostemp(path, O_CLOEXEC);
    ASSERT_GE(file, 0);
    ASSERT_TRUE(write_all(file, "hello\n"));
    const int out = append ? open(path, O_WRONLY | O_APPEND | O_CLOEXEC) : file;
    ASSERT_GE(out, 0);
    const int in = preloaded("85\n75\nn\n");
    const pid_t pid = spawn(in, out);
    close(in);
    if (out != file) close(out);
    EXPECT_EQ(status(pid), 0);
    lseek(file, 0, SEEK_SET);
    const std::string got = drain(file);
    unlink(path);
    EXPECT_EQ(got.substr(0, 6), "hello\n") << "append: " << append;
    EXPECT_EQ(lf(got.substr(std::min<std::size_t>(6, got.size()))), worked) << "append: " << append;
  }
}

}  // namespace
