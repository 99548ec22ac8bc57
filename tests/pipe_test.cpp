// The program as a pipe sees it: every byte of the transcript and the status.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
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
    const std::string out = lf(drain(c.out, p.after_each_read));
    writer.join();
    const std::string row =
        "input non-blocking " + std::to_string(p.in) + ", output " + std::to_string(p.out);
    EXPECT_EQ(out.size(), expected.size()) << row;
    EXPECT_TRUE(out == expected) << row << ": the output differs";
    EXPECT_EQ(status(c.pid), 0) << row;
  }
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

// Output closed, or its reader gone: the documented status 1 at once, even
// where the input would go on to end normally.
TEST(DialogueLimits, ClosedOutputEndsWithStatusOne) {
  for (const bool reader_gone : {false, true}) {
    for (const std::string input : {"85\n75\nn\n", "85\n75\ny\n85\n75\nn\n"}) {
      int out[2];
      pipe_cloexec(out);
      close(out[0]);  // nobody reads
      // All the input is there before the program starts, which may end
      // before it would have been written.
      const int in = preloaded(input);
      const pid_t pid = spawn(in, reader_gone ? out[1] : -1);
      close(in);
      close(out[1]);
      EXPECT_EQ(status(pid), 1) << "reader gone: " << reader_gone << ", input " << input;
    }
  }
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
