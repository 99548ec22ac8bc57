// The program on a real pseudo-terminal: clearing, and Ctrl+C and Ctrl+D at a prompt.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
// forkpty and openpty: <pty.h> on glibc and musl, <util.h> on macOS and the
// other BSDs, <libutil.h> on FreeBSD.
#if __has_include(<pty.h>)
#include <pty.h>
#elif __has_include(<libutil.h>)
#include <libutil.h>
#else
#include <util.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "transcript.h"

namespace {

const std::string clearing = "\x1b[H\x1b[2J\x1b[3J";

// What the terminal shows for text: each line end becomes CR LF.
std::string shown(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

struct Pty {
  int fd = -1;
  pid_t pid = -1;
  std::string seen;  // everything the terminal showed so far
};

Pty start() {
  Pty p;
  const std::vector<std::string> words = transcript::command();
  std::vector<char*> args = transcript::argv(words);
  winsize ws{};
  ws.ws_row = 50;
  ws.ws_col = 100;
  p.pid = forkpty(&p.fd, nullptr, nullptr, &ws);
  if (p.pid == 0) {
    execvp(args[0], args.data());
    _exit(127);
  }
  EXPECT_GT(p.pid, 0);
  return p;
}

// Reads until the terminal has shown text after position from; false on timeout or end.
bool wait_for(Pty& p, const std::string& text, std::size_t from = 0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (p.seen.find(text, from) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd fd{p.fd, POLLIN, 0};
    if (poll(&fd, 1, 200) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(p.fd, buf, sizeof buf);
    if (n <= 0) return false;
    p.seen.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

void type(const Pty& p, const std::string& keys) {
  ASSERT_EQ(write(p.fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

int finish(Pty& p) {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waitpid(p.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "still running";
      kill(p.pid, SIGKILL);
      waitpid(p.pid, &status, 0);
      break;
    }
    wait_for(p, "\x01never", 0);  // keep draining what it shows
  }
  close(p.fd);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Terminal, ClearsBeforeTheBannerOnEveryPass) {
  Pty p = start();
  ASSERT_TRUE(wait_for(p, "请输入您的上胸围:"));
  EXPECT_EQ(p.seen.find(clearing + shown(transcript::head)), 0u) << p.seen;
  type(p, "85\r");
  ASSERT_TRUE(wait_for(p, "请输入您的下胸围:"));
  type(p, "75\r");
  ASSERT_TRUE(wait_for(p, transcript::again));
  EXPECT_NE(
      p.seen.find("85\r\n请输入您的下胸围:75\r\n-----------\r\n您的尺寸：\r\n国际标准为75.0A\r\n"
                  "转换英寸为34A\r\n"),
      std::string::npos)
      << p.seen;
  const std::size_t first = p.seen.size();
  type(p, "y\r");
  ASSERT_TRUE(wait_for(p, "请输入您的上胸围:", first));
  EXPECT_NE(p.seen.find("y\r\n" + clearing + "■■■", first), std::string::npos) << p.seen;
  type(p, "85\r75\rn\r");
  EXPECT_EQ(finish(p), 0);
}

TEST(Terminal, CtrlCAtAPromptEndsWithFailure) {
  for (const std::string& before : {std::string(), std::string("85\r"), std::string("85\r75\r")}) {
    Pty p = start();
    ASSERT_TRUE(wait_for(p, "请输入您的上胸围:"));
    type(p, before);
    if (!before.empty()) {
      ASSERT_TRUE(wait_for(p, before.size() > 3 ? transcript::again : transcript::second));
    }
    type(p, "\x03");
    EXPECT_EQ(finish(p), 128 + SIGINT) << before;
  }
}

TEST(Terminal, CtrlDAtAPromptEndsWithStatusOne) {
  Pty p = start();
  ASSERT_TRUE(wait_for(p, "请输入您的上胸围:"));
  type(p, "85\r75\r");
  ASSERT_TRUE(wait_for(p, transcript::again));
  type(p, "\x04");
  EXPECT_EQ(finish(p), 1);
  EXPECT_NE(p.seen.find("转换英寸为34A"), std::string::npos);  // the results stay
}

}  // namespace
