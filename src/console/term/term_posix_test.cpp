#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/term/platform.h"

namespace {

// Whether a write to standard output takes nothing (see write below).
bool takes_nothing = false;

}  // namespace

// The write that term_posix.cpp calls, linked in its place: the system's,
// but one to standard output returns 0 while takes_nothing is set. Linux's
// pipes, files and terminals never do that; another system's device may.
extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
  if (takes_nothing && fd == STDOUT_FILENO && size > 0) return 0;
  return static_cast<ssize_t>(::syscall(SYS_write, fd, data, size));
}

namespace {

// Calls f, which must end within a minute: past it the test fails and the
// process ends, as nothing else would stop f (a read that never returns,
// say).
void within_a_minute(const std::function<void()>& f) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread watch([&] {
    std::unique_lock<std::mutex> lock(m);
    if (!cv.wait_for(lock, std::chrono::minutes(1), [&] { return done; })) {
      const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
      (void)std::fprintf(stderr, "%s.%s: no end within a minute\n", test->test_suite_name(),
                         test->name());
      std::_Exit(1);
    }
  });
  f();
  {
    const std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  cv.notify_one();
  watch.join();
}

// A thread that runs f with SIGALRM blocked, so that the signal goes to the
// thread under test.
std::thread without_alarms(std::function<void()> f) {
  sigset_t alarm, before;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm, &before);
  std::thread t(std::move(f));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return t;
}

// What term::platform::show writes with standard output on a pipe whose other
// end is read, pausing after each read, or (read = false) closed; ok is what
// it returned.
std::string shown(std::string_view text, bool& ok, bool read = true,
                  std::chrono::milliseconds pause = {}) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(fds[1], STDOUT_FILENO);
  ::close(fds[1]);
  std::string got;
  std::thread reader = without_alarms([&] {
    char buf[4096];
    ssize_t n = 0;
    while (read && (n = ::read(fds[0], buf, sizeof buf)) > 0) {
      got.append(buf, n);
      std::this_thread::sleep_for(pause);
    }
  });
  if (!read) {
    reader.join();
    ::close(fds[0]);
  }
  ok = term::platform::show(text);
  ::dup2(saved, STDOUT_FILENO);  // the pipe's last writer goes: the reader sees its end
  ::close(saved);
  if (read) {
    reader.join();
    ::close(fds[0]);
  }
  return got;
}

// More than a pipe holds, so more than one write: all of it, in order.
TEST(PosixShow, ShowsAllOfALongText) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += std::to_string(i) + ",";
  bool ok = false;
  EXPECT_EQ(shown(text, ok), text);
  EXPECT_TRUE(ok);
}

// Empty text makes no write, so nothing can fail; any other fails when no
// one reads.
TEST(PosixShow, EmptyTextWritesNothing) {
  bool ok = false;
  EXPECT_EQ(shown("", ok, false), "");
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown("y", ok, false), "");
  EXPECT_FALSE(ok);
}

// What term::platform::complain writes to standard error.
std::string complaint(std::string_view text) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(fds[1], STDERR_FILENO);
  ::close(fds[1]);
  term::platform::complain(text);  // one short line, which the pipe holds
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::string got;
  char buf[4096];
  for (ssize_t n = 0; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, n);
  ::close(fds[0]);
  return got;
}

// A write that takes nothing fails, and says so with a reason of its own,
// not the one the last failed call left (isatty's, where output is not a
// terminal).
TEST(PosixShow, AWriteThatTakesNothingFailsWithItsOwnReason) {
  takes_nothing = true;
  errno = ENOTTY;
  const bool ok = term::platform::show("y");
  takes_nothing = false;
  EXPECT_FALSE(ok);
  EXPECT_EQ(complaint("cupsize"), "cupsize: " + std::string(std::strerror(EIO)) + "\n");
}

// Every line term::platform::line reads with standard input on a file that
// holds input, up to the end of input, or past more lines than input has
// bytes.
std::vector<std::string> lines(const std::string& input) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  EXPECT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
  EXPECT_EQ(std::fflush(file), 0);
  std::rewind(file);
  const int saved = ::dup(STDIN_FILENO);
  ::dup2(::fileno(file), STDIN_FILENO);
  std::vector<std::string> got;
  while (got.size() <= input.size()) {
    const std::optional<std::string> line = term::platform::line();
    if (!line) break;
    got.push_back(*line);
  }
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  (void)std::fclose(file);
  return got;
}

// A file is read 16 KiB at a time, so the byte at 16 384 (from 1) ends a
// read and the next one starts the next read.
TEST(PosixLine, LinesAcrossReads) {
  const std::string pad(16384 - 1, ' ');
  const std::string longline(40000, '7');
  const struct {
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"85\n75\r\nn", {"85", "75", "n"}},
      {"a\rb\n\r\n\n\r", {"a\rb", "", "", "\r"}},  // a CR is a line end only before an LF
      {pad.substr(2) + "y\r\nn\n", {pad.substr(2) + "y", "n"}},  // CR and LF in one read
      {pad + "\r\nn\n", {pad, "n"}},  // CR last of one read, LF first of the next
      {pad + "\n\r\n", {pad, ""}},    // LF last, CR first
      {pad.substr(1) + "y\r", {pad.substr(1) + "y\r"}},  // CR last of the input
      {longline + "\n" + longline, {longline, longline}},
  };
  within_a_minute([&] {
    for (const auto& c : cases) EXPECT_EQ(lines(c.input), c.lines) << c.input.size();
  });
}

// The lines term::platform::line reads with standard input on a pipe that
// is written a line at a time, pausing before each, up to the end of input.
std::vector<std::string> piped_lines(const std::vector<std::string>& input,
                                     std::chrono::milliseconds pause) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const int saved = ::dup(STDIN_FILENO);
  ::dup2(fds[0], STDIN_FILENO);
  ::close(fds[0]);
  std::thread writer = without_alarms([&] {
    for (const std::string& line : input) {
      std::this_thread::sleep_for(pause);
      EXPECT_EQ(::write(fds[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    ::close(fds[1]);
  });
  std::vector<std::string> got;
  while (const std::optional<std::string> line = term::platform::line()) got.push_back(*line);
  writer.join();
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  return got;
}

// A parent may leave a signal handled without SA_RESTART, which interrupts
// the call under way: a read that waits for input, or a write that waits
// for room in the pipe, is made again, not taken for the end of input or a
// failed write. The signal comes every 2 ms, and the input or the room 10 ms
// apart, so that many a call is interrupted before it has read or written
// anything.
TEST(PosixSignals, AnInterruptedCallIsMadeAgain) {
  struct sigaction handler {};
  handler.sa_handler = [](int) {};
  sigemptyset(&handler.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGALRM, &handler, &before), 0);
  const itimerval every_2ms{{0, 2000}, {0, 2000}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every_2ms, nullptr), 0);
  std::string text;  // more than a pipe holds
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + ",";
  bool ok = false;
  std::string got;
  std::vector<std::string> got_lines;
  within_a_minute([&] {
    got = shown(text, ok, true, std::chrono::milliseconds(10));
    got_lines = piped_lines({"85\n", "75\n", "n\n"}, std::chrono::milliseconds(10));
  });
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &before, nullptr);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(got == text) << "shown: " << got.size() << " bytes of " << text.size();
  EXPECT_EQ(got_lines, (std::vector<std::string>{"85", "75", "n"}));
}

}  // namespace
