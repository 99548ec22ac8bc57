#include <poll.h>
#include <unistd.h>

#include <cerrno>
#ifndef __wasi__  // WASI has no signals
#include <csignal>
#endif
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/term/platform.h"

namespace term {
namespace {

// Input read but not yet taken: in[used, have).
char in[1 << 14];
std::size_t used = 0, have = 0;

// Why the last show failed, as errno said.
int failure = 0;

// Whether a read or write of fd that failed may be made again: it was
// interrupted, or fd is non-blocking and now ready for it (events). A parent
// may hand over its streams marked so, and the mark belongs to what they
// share, so it stays as it is.
bool again([[maybe_unused]] int fd, [[maybe_unused]] short events) {
  if (errno == EINTR) return true;
#ifndef __wasi__  // where the page's host, which has no poll, never says so
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    pollfd ready{fd, events, 0};
    while (::poll(&ready, 1, -1) < 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }
#endif
  return false;
}

// Writes all of text to fd; false, with errno, when it cannot.
bool put(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && again(fd, POLLOUT)) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> platform::line() {
  std::string text;
  for (;;) {
    const char* begin = in + used;
    if (const void* nl = std::memchr(begin, '\n', have - used)) {
      const auto n = static_cast<std::size_t>(static_cast<const char*>(nl) - begin);
      used += n + 1;
      text.append(begin, n);
      // A carriage return is part of the line end only before a line feed.
      if (!text.empty() && text.back() == '\r') text.pop_back();
      return text;
    }
    text.append(begin, have - used);
    used = have = 0;
    ssize_t n = 0;
    do {
      n = ::read(STDIN_FILENO, in, sizeof in);
    } while (n < 0 && again(STDIN_FILENO, POLLIN));
    if (n > 0) have = static_cast<std::size_t>(n);
    if (n < 0 || (n == 0 && text.empty())) return std::nullopt;
    if (n == 0) return text;  // the last line, without its line end
  }
}

bool platform::show(std::string_view text) {
#ifndef __wasi__
  // A reader that has gone, or a file grown to the size this process may
  // write, is a failed write, not the end of the process.
  static const bool quiet =
      std::signal(SIGPIPE, SIG_IGN) != SIG_ERR && std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)quiet;
#endif
  if (put(STDOUT_FILENO, text)) return true;
  failure = errno;
  return false;
}

// The WebAssembly program's one host is the page, whose output never fails
// and whose terminal always clears: it carries neither the C library's table
// of reasons (the number says why) nor the environment, which would weigh on
// the page's first visit.
void platform::complain(std::string_view text) {
#ifdef __wasi__
  const std::string why = "error " + std::to_string(failure);
#else
  const std::string why = std::strerror(failure);
#endif
  (void)put(STDERR_FILENO, std::string(text) + ": " + why + "\n");
}

bool platform::output_is_terminal() {
  if (::isatty(STDOUT_FILENO) == 0) return false;
#ifndef __wasi__
  const char* kind = std::getenv("TERM");
  if (kind && std::string_view(kind) == "dumb") return false;
#endif
  return true;
}

// Cursor home, erase the screen, erase the scroll-back.
bool platform::clear(std::string& pending) {
  pending += "\x1b[H\x1b[2J\x1b[3J";
  return true;
}

}  // namespace term
