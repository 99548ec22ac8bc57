#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/term/platform.h"

namespace {

// What term::platform::show writes with standard output on a pipe whose other
// end is read, or (read = false) closed; ok is what it returned.
std::string shown(std::string_view text, bool& ok, bool read = true) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(fds[1], STDOUT_FILENO);
  ::close(fds[1]);
  std::string got;
  std::thread reader([&] {
    char buf[4096];
    ssize_t n = 0;
    while (read && (n = ::read(fds[0], buf, sizeof buf)) > 0) got.append(buf, n);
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

// Every line term::platform::line reads with standard input on a file that
// holds input, up to the end of input.
std::vector<std::string> lines(const std::string& input) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  EXPECT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
  EXPECT_EQ(std::fflush(file), 0);
  std::rewind(file);
  const int saved = ::dup(STDIN_FILENO);
  ::dup2(::fileno(file), STDIN_FILENO);
  std::vector<std::string> got;
  while (const std::optional<std::string> line = term::platform::line()) got.push_back(*line);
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
  for (const auto& c : cases) EXPECT_EQ(lines(c.input), c.lines) << c.input.size();
}

}  // namespace
