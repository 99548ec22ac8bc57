// The program on a real pseudo-terminal: clearing, and Ctrl+C and Ctrl+D at a prompt.
#include <fcntl.h>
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
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "transcript.h"

namespace {

using transcript::again, transcript::second;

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

// The program on a terminal of the kind given, as TERM names it (none: TERM
// unset).
Pty start(const char* kind = "xterm-256color") {
  Pty p;
  const std::vector<std::string> words = transcript::command();
  std::vector<char*> args = transcript::argv(words);
  winsize ws{};
  ws.ws_row = 50;
  ws.ws_col = 100;
  p.pid = forkpty(&p.fd, nullptr, nullptr, &ws);
  if (p.pid == 0) {
    // The signals as a shell gives them, whatever this process ignores.
    (void)std::signal(SIGPIPE, SIG_DFL);
    (void)std::signal(SIGINT, SIG_DFL);
    if (kind) {
      setenv("TERM", kind, 1);
    } else {
      unsetenv("TERM");
    }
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

void type(int fd, const std::string& keys) {
  ASSERT_EQ(write(fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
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

const std::string head = shown(transcript::head);
const std::string result_lines =
    shown(transcript::results(transcript::worked_international, transcript::worked_inch));

TEST(Terminal, ClearsBeforeTheBannerOnEveryPass) {
  Pty p = start();
  ASSERT_TRUE(wait_for(p, head));
  EXPECT_EQ(p.seen.find(clearing + head), 0u) << p.seen;
  type(p.fd, "85\r");
  ASSERT_TRUE(wait_for(p, second));
  type(p.fd, "75\r");
  ASSERT_TRUE(wait_for(p, again));
  EXPECT_NE(p.seen.find("85\r\n" + second + "75\r\n" + result_lines), std::string::npos) << p.seen;
  const std::size_t first = p.seen.size();
  type(p.fd, "y\r");
  ASSERT_TRUE(wait_for(p, head, first));
  EXPECT_NE(p.seen.find("y\r\n" + clearing + head, first), std::string::npos) << p.seen;
  type(p.fd, "85\r75\rn\r");
  EXPECT_EQ(finish(p), 0);
}

// A terminal that says it cannot be cleared (TERM=dumb: Emacs's shell, some
// IDEs' consoles) gets no escape sequence at all, and the rest as any other;
// one that does not say (TERM unset, as under env -i) is cleared.
TEST(Terminal, ADumbTerminalGetsNoEscapeSequence) {
  for (const char* term : {"dumb", "xterm-256color", static_cast<const char*>(nullptr)}) {
    const bool dumb = term && std::string_view(term) == "dumb";
    const char* kind = term ? term : "TERM unset";
    Pty p = start(term);
    ASSERT_TRUE(wait_for(p, head)) << kind;
    type(p.fd, "85\r75\ry\r");
    ASSERT_TRUE(wait_for(p, head, head.size() + 1)) << kind;
    type(p.fd, "85\r75\rn\r");
    EXPECT_EQ(finish(p), 0) << kind;
    std::size_t clearings = 0;
    for (std::size_t at = 0; (at = p.seen.find(clearing, at)) != std::string::npos; ++at) {
      ++clearings;
    }
    EXPECT_EQ(clearings, dumb ? 0u : 2u) << kind;
    if (dumb) {
      EXPECT_EQ(p.seen.find('\x1b'), std::string::npos) << p.seen;
    }
    EXPECT_EQ(p.seen.find((dumb ? "" : clearing) + head), 0u) << kind << ": " << p.seen;
    EXPECT_NE(p.seen.find(result_lines), std::string::npos) << kind;
  }
}

TEST(Terminal, CtrlCAtAPromptEndsWithFailure) {
  for (const std::string& before : {std::string(), std::string("85\r"), std::string("85\r75\r")}) {
    Pty p = start();
    ASSERT_TRUE(wait_for(p, head));
    type(p.fd, before);
    if (!before.empty()) {
      ASSERT_TRUE(wait_for(p, before.size() > 3 ? again : second));
    }
    type(p.fd, "\x03");
    EXPECT_EQ(finish(p), 128 + SIGINT) << before;
  }
}

TEST(Terminal, CtrlDAtAPromptEndsWithStatusOne) {
  Pty p = start();
  ASSERT_TRUE(wait_for(p, head));
  type(p.fd, "85\r75\r");
  ASSERT_TRUE(wait_for(p, again));
  type(p.fd, "\x04");
  EXPECT_EQ(finish(p), 1);
  EXPECT_NE(p.seen.find(result_lines), std::string::npos);  // the results stay
}

// A terminal of which the program has only one end, the other a pipe: the
// master, and the descriptor of the end that the program gets.
struct HalfTerminal {
  int master = -1, end = -1;
};

HalfTerminal half() {
  HalfTerminal t;
  EXPECT_EQ(openpty(&t.master, &t.end, nullptr, nullptr, nullptr), 0);
  for (const int fd : {t.master, t.end}) EXPECT_EQ(fcntl(fd, F_SETFD, FD_CLOEXEC), 0);
  return t;
}

// Whether to clear is the output's to say: answers typed on a terminal,
// output into a pipe, no clearing at all.
TEST(Terminal, NoClearingIntoAPipe) {
  const HalfTerminal t = half();
  type(t.master, "85\n75\nn\n");  // the terminal holds them until read
  int out[2];
  transcript::pipe_cloexec(out);
  const pid_t pid = transcript::spawn(t.end, out[1]);
  close(t.end);
  close(out[1]);
  EXPECT_EQ(transcript::lf(transcript::drain(out[0])), transcript::worked);
  EXPECT_EQ(transcript::status(pid), 0);
  close(t.master);
}

// And the reverse: answers from a pipe, output on a terminal, cleared first.
TEST(Terminal, ClearsOnATerminalWhateverTheInput) {
  setenv("TERM", "xterm-256color", 1);  // whatever the tests' own terminal is
  const HalfTerminal t = half();
  const int in = transcript::preloaded("85\n75\nn\n");
  const pid_t pid = transcript::spawn(in, t.end);
  close(in);
  close(t.end);
  // Until the program has gone, and its end with it.
  const std::string seen = transcript::drain(t.master);
  EXPECT_EQ(transcript::status(pid), 0);
  EXPECT_EQ(seen, clearing + shown(transcript::worked));
}

}  // namespace
