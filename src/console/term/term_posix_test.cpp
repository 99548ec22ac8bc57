#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "console/term/platform.h"

namespace {

// What term::platform::show writes with standard output on a pipe whose other
// end is read, or (read = false) closed; ok is what it returned.
std::string shown(std::vector<std::string_view> texts, bool& ok, bool read = true) {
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
  ok = term::platform::show(texts);
  ::dup2(saved, STDOUT_FILENO);  // the pipe's last writer goes: the reader sees its end
  ::close(saved);
  if (read) {
    reader.join();
    ::close(fds[0]);
  }
  return got;
}

// More texts than one call writes, empty ones among them, and one larger than
// a pipe holds: all of it, in order.
TEST(PosixShow, ShowsEveryTextInOrder) {
  std::vector<std::string> owned(40);
  for (int i = 0; i < 40; ++i) {
    if (i % 7 != 3) owned[i] = std::to_string(i) + ",";
  }
  owned.emplace_back(200000, 'x');
  owned.emplace_back("end");
  std::string whole;
  for (const std::string& s : owned) whole += s;
  const std::vector<std::string_view> texts(owned.begin(), owned.end());
  bool ok = false;
  EXPECT_EQ(shown(texts, ok), whole);
  EXPECT_TRUE(ok);
}

// Empty text makes no write, so nothing can fail; any other fails when no
// one reads.
TEST(PosixShow, EmptyTextWritesNothing) {
  bool ok = false;
  EXPECT_EQ(shown({"", ""}, ok, false), "");
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown({}, ok, false), "");
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown({"", "y"}, ok, false), "");
  EXPECT_FALSE(ok);
}

}  // namespace
