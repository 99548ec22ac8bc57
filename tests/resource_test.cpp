// What the program costs: answers of ten million digits, an answer too long
// for the memory it may have, and memory over many passes.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "transcript.h"

namespace {

using namespace transcript;

TEST(DialogueLimits, HugeAnswersAreReadWhole) {
  // Ten million digits that are one in all, and a bust of ten million nines.
  const std::string one = "1" + std::string(10'000'000, '0') + "e-10000000";  // NOLINT: meant
  const std::string nines(10'000'000, '9');                                   // NOLINT: meant
  const Result r = run("85\n" + one + "\ny\n" + nines + "\n75\nn\n");
  EXPECT_EQ(r.out,
            sizes("1.0" + toolarge, "-100" + toolarge) + sizes("75.0" + toolarge, "34" + toolarge));
  EXPECT_EQ(r.status, 0);
}

// The address space the process has mapped, in KiB.
long mapped_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
  }
  return -1;
}

// An answer of 100 MB with 48 MiB of address space to spare: the program
// says why it stops and ends with status 1, the screen ended as at the end of
// input; it does not abort.
TEST(DialogueLimits, AnswerTooLongForTheMemoryEndsWithStatusOne) {
  const Child c = start();
  std::string out;
  char buf[4096];
  while (out.size() < head.size()) {
    const ssize_t n = read(c.out, buf, sizeof buf);
    ASSERT_GT(n, 0);
    out.append(buf, n);
  }
  const long kib = mapped_kib(c.pid);
  ASSERT_GT(kib, 0);
  const auto bytes = static_cast<rlim_t>(kib + 48L * 1024) * 1024;
  const rlimit limit{bytes, bytes};
  ASSERT_EQ(prlimit(c.pid, RLIMIT_AS, &limit, nullptr), 0);
  std::thread writer([in = c.in] {
    const std::string digits(1 << 20, '9');
    for (int i = 0; i < 100; ++i) {
      if (!write_all(in, digits)) break;
    }
    close(in);
  });
  out += drain(c.out);
  writer.join();
  EXPECT_EQ(lf(out), head + "\n" + golden("toolong.txt"));
  EXPECT_EQ(status(c.pid), 1);
}

// An answer of twenty million full-width nines, a bust read as an infinity,
// under address-space limits about the size it takes to read: at every one
// the program either reads it and answers with the sizes, or runs out while
// reading and says so with status 1. Never is memory short once it is read,
// where the answer would be taken for one that is not a number.
TEST(DialogueLimits, HugeAnswerUnderTightMemoryIsReadOrRefused) {
  std::string nines;
  for (int i = 0; i < 20'000'000; ++i) nines += "\uff19";
  const std::string input = nines + "\n75\nn\n";
  const std::string answered = sizes("75.0" + toolarge, "34" + toolarge);
  const std::string refused = head + "\n" + golden("toolong.txt");
  std::set<std::string> seen;
  for (long mib = 40; mib <= 200; mib += 16) {
    const Child c = start();
    std::string out;
    char buf[4096];
    while (out.size() < head.size()) {
      const ssize_t n = ::read(c.out, buf, sizeof buf);
      ASSERT_GT(n, 0);
      out.append(buf, n);
    }
    const auto bytes = static_cast<rlim_t>(mapped_kib(c.pid) + mib * 1024) * 1024;
    const rlimit limit{bytes, bytes};
    ASSERT_EQ(prlimit(c.pid, RLIMIT_AS, &limit, nullptr), 0);
    std::thread writer([&] {
      write_all(c.in, input);
      close(c.in);
    });
    out += drain(c.out);
    out = lf(out);
    writer.join();
    const int st = status(c.pid);
    EXPECT_TRUE((out == answered && st == 0) || (out == refused && st == 1))
        << mib << " MiB to spare: status " << st << ", "
        << (out == piece("failed") ? "the input-error message"
                                   : "output of " + std::to_string(out.size()) + " bytes");
    seen.insert(out == answered ? "read" : "refused");
  }
  EXPECT_EQ(seen, (std::set<std::string>{"read", "refused"})) << "the limits do not reach both";
}

// Peak memory of the program after each part of its input, each measured
// once it has read all it was given and waits for more. One process for all
// parts, so that where its libraries happen to lie does not count.
std::vector<long> peaks_kib(const std::vector<std::string>& parts) {
  int in[2];
  pipe_cloexec(in);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = spawn(in[0], null);
  close(in[0]);
  close(null);
  const std::string proc = "/proc/" + std::to_string(pid);
  std::vector<long> peaks;
  for (const std::string& input : parts) {
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    long kib = -1;
    for (int tries = 0; tries < 600 && kib < 0; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      int unread = 0;
      ioctl(in[1], FIONREAD, &unread);
      std::ifstream stat(proc + "/stat");
      std::string pidtext, comm, state;
      stat >> pidtext >> comm >> state;
      if (unread != 0 || state != "S") continue;  // still reading
      std::ifstream status(proc + "/status");
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) kib = std::stol(line.substr(6));
      }
    }
    peaks.push_back(kib);
  }
  close(in[1]);
  status(pid);
  return peaks;
}

TEST(DialogueLimits, ManyPassesUseNoMoreMemoryThanOne) {
  std::string many;
  for (int i = 0; i < 100'000; ++i) many += i % 2 ? "85\n75\ny\n" : "x\n1e16\ny\n";
  const std::vector<long> peaks = peaks_kib({"85\n75\ny\nx\n1e16\ny\n", many});
  ASSERT_EQ(peaks.size(), 2u);
  ASSERT_GT(peaks[0], 0);
  EXPECT_LE(peaks[1], peaks[0] + 64) << "after two passes " << peaks[0] << " KiB";
}

}  // namespace
