#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#ifndef __wasi__  // WASI has no signals
#include <csignal>
#endif
#include <cstring>

#include "console/term/platform.h"
#include "console/term/term.h"

namespace term {
namespace {

// Input read but not yet taken: in[used, have).
char in[1 << 14];
std::size_t used = 0, have = 0;

// Reads more input into in, after what is left of it: what read gives, more
// than zero unless at the end of input or on an error.
ssize_t fill() {
  std::memmove(in, in + used, have - used);
  have -= used;
  used = 0;
  ssize_t n = 0;
  do {
    n = ::read(STDIN_FILENO, in + have, sizeof in - have);
  } while (n < 0 && errno == EINTR);
  if (n > 0) have += static_cast<std::size_t>(n);
  return n;
}

}  // namespace

std::optional<std::string> platform::line() {
  std::string text;
  for (;;) {
    const char* begin = in + used;
    if (const void* nl = std::memchr(begin, '\n', have - used)) {
      const auto n = static_cast<std::size_t>(static_cast<const char*>(nl) - begin);
      text.append(begin, n);
      used += n + 1;
      // A carriage return is part of the line end only before a line feed.
      if (!text.empty() && text.back() == '\r') text.pop_back();
      return text;
    }
    text.append(begin, have - used);
    used = have;
    const ssize_t n = fill();
    if (n < 0 || (n == 0 && text.empty())) return std::nullopt;
    if (n == 0) return text;
  }
}

bool platform::show(std::span<std::string_view> texts) {
#ifndef __wasi__
  // A reader that has gone is a failed write, not the end of the process.
  static const bool quiet = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)quiet;
#endif
  // The texts go out where they stand, as many as one call takes.
  std::array<iovec, 16> iov{};
  for (;;) {
    while (!texts.empty() && texts.front().empty()) texts = texts.subspan(1);
    if (texts.empty()) return true;
    const std::size_t count = std::min(texts.size(), iov.size());
    for (std::size_t k = 0; k < count; ++k) {
      iov[k] = {const_cast<char*>(texts[k].data()), texts[k].size()};  // NOLINT: writev only reads
    }
    const ssize_t n = ::writev(STDOUT_FILENO, iov.data(), static_cast<int>(count));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // closed, or nobody reads any more
    // Past what was written, which may end inside a text.
    for (auto left = static_cast<std::size_t>(n); left > 0;) {
      const std::size_t k = std::min(left, texts.front().size());
      texts.front().remove_prefix(k);
      left -= k;
      if (texts.front().empty()) texts = texts.subspan(1);
    }
  }
}

bool platform::output_is_terminal() { return ::isatty(STDOUT_FILENO) != 0; }

// Cursor home, erase the screen, erase the scroll-back.
void platform::clear() { gather("\x1b[H\x1b[2J\x1b[3J"); }

}  // namespace term
