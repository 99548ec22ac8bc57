/*
 * Starts the program under test as a child process with pipes on its standard streams, and
 * collects what it writes. Each way of starting goes through started, which calls spawn, and spawn
 * runs the words from command as the argv vector built from them. run feeds input and reads output
 * through one poll loop until the output ends, then reaps the child with status and passes the
 * text through lf. The first spawn sets SIGPIPE to ignored for this whole process.
 */
#include "transcript.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

// Passed to posix_spawnp, so the child gets this process's environment, including the CUPSIZE_
// variables.
extern char** environ;

namespace transcript {

void pipe_cloexec(int fds[2]) {
#if CUPSIZE_HAVE_PIPE2
  EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
#else
  // Each end is marked close-on-exec, so a later child does not hold a write end open and keep its
  // reader from seeing end of file.
  EXPECT_EQ(pipe(fds), 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(fcntl(fds[i], F_SETFD, FD_CLOEXEC), 0);
#endif
}

std::vector<std::string> command() {
  std::vector<std::string> words;
  // For example, CUPSIZE_RUN="wine cupsize.exe" gives {"wine", "cupsize.exe"}; an empty value
  // falls back to the built binary.
  if (const char* env = std::getenv("CUPSIZE_RUN"); env && *env) {
    std::istringstream in(env);
    for (std::string w; in >> w;) words.push_back(w);
  } else {
    words.emplace_back(CUPSIZE_BIN);
  }
  return words;
}

std::vector<char*> argv(const std::vector<std::string>& words) {
  std::vector<char*> args;
  args.reserve(words.size() + 1);
  // The pointers point into words, so words must outlive the vector.
  for (const auto& w : words) args.push_back(const_cast<char*>(w.c_str()));
  args.push_back(nullptr);
  return args;
}

pid_t spawn(int in, int out, int err) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  for (const int fd : {0, 1, 2}) {
    const int from = fd == 0 ? in : fd == 1 ? out : err;
    // The descriptor is already in place; err defaults to 2, so the child shares this process's
    // standard error.
    if (from == fd) continue;
    if (from >= 0) {
      posix_spawn_file_actions_adddup2(&fa, from, fd);
    } else {
      posix_spawn_file_actions_addclose(&fa, fd);
    }
  }
  // The program starts with the signals as a shell gives them, whatever this
  // process ignores.
  (void)std::signal(SIGPIPE, SIG_IGN);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec, so these two are reset to their default in the
  // child.
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  const std::vector<std::string> words = command();
  std::vector<char*> args = argv(words);
  pid_t pid = 0;
  // posix_spawnp searches PATH when args[0] has no slash.
  const int spawned = posix_spawnp(&pid, args[0], &fa, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << args[0];
    return -1;
  }
  return pid;
}

int status(pid_t pid) {
  int st = 0;
  waitpid(pid, &st, 0);
  // For example, a SIGKILL (9) gives 137.
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

std::string lf(const std::string& out) {
  if (!std::getenv("CUPSIZE_CRLF")) return out;
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Only a CR right before an LF is dropped: "a\r\nb" becomes "a\nb". A lone CR is kept.
    if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
    if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r')) ADD_FAILURE() << "bare LF at " << i;
    text += out[i];
  }
  return text;
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    // With SIGPIPE ignored, a gone reader shows up as an EPIPE error here instead of a signal.
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string drain(int fd, std::chrono::milliseconds pause) {
  std::string seen;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
    seen.append(buf, static_cast<std::size_t>(n));
    std::this_thread::sleep_for(pause);
  }
  close(fd);
  return seen;
}

int preloaded(const std::string& input) {
  int in[2];
  pipe_cloexec(in);
  // Nothing reads the pipe before the child starts, so a write larger than the pipe's room would
  // block forever.
  if (input.size() > 4096) {
    ADD_FAILURE() << "more input than a pipe is sure to hold";
  } else {
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  }
  // Closing the write end lets the program see end of input right after the preloaded bytes.
  close(in[1]);
  return in[0];
}

namespace {

void nonblocking(int fd) { EXPECT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0); }

// The program started with in as its standard input, which this process
// then closes, and a pipe from its standard output, its end non-blocking if
// asked. writer: the other end of in's pipe, if this process keeps it.
Child started(int in, int writer, bool out_nonblocking = false) {
  int out[2];
  pipe_cloexec(out);
  if (out_nonblocking) nonblocking(out[1]);
  const pid_t pid = spawn(in, out[1]);
  close(in);
  close(out[1]);
  return {pid, writer, out[0]};
}

}  // namespace

Child start() {
  int in[2];
  pipe_cloexec(in);
  // The caller keeps in[1] and must close it before the program can see end of input.
  return started(in[0], in[1]);
}

Child start_nonblocking(bool in, bool out) {
  int fds[2];
  pipe_cloexec(fds);
  if (in) nonblocking(fds[0]);
  return started(fds[0], fds[1], out);
}

Child start(const std::string& input) { return started(preloaded(input), -1); }

Result run(const std::string& input) {
  const Child c = start();
  int to = c.in, from = c.out;
  Result r;
  if (c.pid >= 0) {
    // Feed the input and drain the output together, so neither pipe fills
    // up; a write takes what the pipe has room for and never waits, so the
    // deadline holds.
    EXPECT_EQ(fcntl(to, F_SETFL, fcntl(to, F_GETFL) | O_NONBLOCK), 0);
    std::size_t sent = 0;
    // With no input, the end is closed at once, so the program sees end of file without waiting
    // for a write.
    if (input.empty()) close(to), to = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    char buf[65536];
    while (from >= 0 || to >= 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "no end within a minute";
        kill(c.pid, SIGKILL);
        break;
      }
      pollfd fds[2] = {{from, POLLIN, 0}, {to, POLLOUT, 0}};
      // The one-second timeout lets the deadline be checked even when neither pipe moves.
      poll(fds, 2, 1000);  // a closed end is -1, which poll skips
      if (from >= 0 && fds[0].revents) {
        const ssize_t n = read(from, buf, sizeof buf);
        // Hangup also sets revents, so the end of output shows up as a read of 0 bytes.
        if (n <= 0) {
          close(from);
          from = -1;
        } else {
          r.out.append(buf, static_cast<std::size_t>(n));
        }
      }
      if (to >= 0 && fds[1].revents) {
        const ssize_t n = write(to, input.data() + sent, input.size() - sent);
        if (n > 0) sent += static_cast<std::size_t>(n);
        // When the pipe is full, the write is retried on a later poll. Any other failure, such as
        // EPIPE after the program has exited, stops the feeding.
        const bool full = n < 0 && (errno == EAGAIN || errno == EINTR);
        if ((n <= 0 && !full) || sent == input.size()) close(to), to = -1;
      }
    }
    r.status = status(c.pid);
    r.out = lf(r.out);
  }
  // After a deadline break, the ends that are still open are closed here.
  for (const int fd : {to, from}) {
    if (fd >= 0) close(fd);
  }
  return r;
}

}  // namespace transcript
