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

// Input read but not yet taken: in[used, in.size()). It grows to hold the
// longest line, and keeps its room.
std::string in;
std::size_t used = 0;

}  // namespace

std::optional<std::string_view> platform::line() {
  std::size_t from = used;  // where the line end may be
  for (;;) {
    if (const void* nl = std::memchr(in.data() + from, '\n', in.size() - from)) {
      const auto end = static_cast<std::size_t>(static_cast<const char*>(nl) - in.data());
      std::string_view text(in.data() + used, end - used);
      used = end + 1;
      // A carriage return is part of the line end only before a line feed.
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      return text;
    }
    // Read more after what is left, into at least as much room again.
    in.erase(0, used);
    used = 0;
    from = in.size();
    in.resize(std::max<std::size_t>(2 * from, 1 << 14));
    ssize_t n = 0;
    do {
      n = ::read(STDIN_FILENO, in.data() + from, in.size() - from);
    } while (n < 0 && errno == EINTR);
    in.resize(from + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0 || (n == 0 && from == 0)) return std::nullopt;
    if (n == 0) {  // the last line, without its line end
      used = from;
      return std::string_view(in.data(), from);
    }
  }
}

bool platform::show(std::span<std::string_view> texts) {
#ifndef __wasi__
  // A reader that has gone is a failed write, not the end of the process.
  static const bool quiet = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)quiet;
#endif
  // The texts go out where they stand, as many as one call takes.
  std::array<iovec, 16> iov;  // filled below, as far as used
  while (!texts.empty()) {
    const std::size_t count = std::min(texts.size(), iov.size());
    std::size_t size = 0;
    for (std::size_t k = 0; k < count; ++k) {
      iov[k] = {const_cast<char*>(texts[k].data()), texts[k].size()};  // NOLINT: writev only reads
      size += texts[k].size();
    }
    ssize_t n = 0;
    if (size > 0) {
      n = ::writev(STDOUT_FILENO, iov.data(), static_cast<int>(count));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // closed, or nobody reads any more
      if (static_cast<std::size_t>(n) == size && count == texts.size()) return true;
    }
    // Past what was written, which may end inside a text.
    auto done = static_cast<std::size_t>(n);
    while (!texts.empty() && done >= texts.front().size()) {
      done -= texts.front().size();
      texts = texts.subspan(1);
    }
    if (done > 0) texts.front().remove_prefix(done);
  }
  return true;
}

bool platform::output_is_terminal() { return ::isatty(STDOUT_FILENO) != 0; }

// Cursor home, erase the screen, erase the scroll-back.
void platform::clear() { gather("\x1b[H\x1b[2J\x1b[3J"); }

}  // namespace term
