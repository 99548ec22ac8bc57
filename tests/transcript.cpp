#include "transcript.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace transcript {

using namespace std::string_view_literals;

std::string golden(const std::string& name) {
  std::ifstream in(std::string(CUPSIZE_GOLDEN) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("no golden file " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// cases.txt as written: the pieces' texts by name, and each case's fields.
struct Table {
  std::map<std::string, std::string, std::less<>> pieces;
  std::vector<std::vector<std::string>> cases;  // name, input, status, output
};

[[noreturn]] void bad(const std::string& what) { throw std::runtime_error("cases.txt: " + what); }

int number(std::string_view text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size())
    bad("not a number: " + std::string(text));
  return n;
}

// The lines of text, without their line ends.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    out.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return out;
}

// The fields of a line, split at the bars that are not escaped and stripped
// of the spaces around them.
std::vector<std::string> fields(std::string_view line) {
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '|') {
      out.emplace_back();
      continue;
    }
    if (line[i] == '\\' && i + 1 < line.size()) out.back() += line[i++];
    out.back() += line[i];
  }
  for (std::string& f : out) {
    f.erase(0, f.find_first_not_of(' '));
    f.erase(f.find_last_not_of(' ') + 1);
  }
  return out;
}

Table read_table() {
  Table t;
  const std::string text = golden("cases.txt");
  int n = 0;
  for (const std::string_view l : lines(text)) {
    ++n;
    if (l.empty() || l[0] == '#') continue;
    const std::size_t eq = l.find(" = ");
    if (l.substr(0, 5) == "case ") {
      t.cases.push_back(fields(l.substr(5)));
      if (t.cases.back().size() != 4) bad("line " + std::to_string(n) + ": not four fields");
    } else if (eq != std::string_view::npos) {
      t.pieces.emplace(l.substr(0, eq), l.substr(eq + 3));
    } else {
      bad("line " + std::to_string(n) + ": neither a piece nor a case");
    }
  }
  return t;
}

const Table& table() {
  static const Table t = read_table();
  return t;
}

void utf8(std::string& out, unsigned c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// The escape at the front of text, after its backslash, taken off.
void unescape(std::string& out, std::string_view& text) {
  if (text.empty()) bad("a backslash at the end");
  const char c = text[0];
  const auto hex = [&text](std::size_t digits) {
    unsigned v = 0;
    const std::string_view h = text.substr(1, digits);
    const auto [end, ec] = std::from_chars(h.data(), h.data() + h.size(), v, 16);
    if (h.size() != digits || ec != std::errc() || end != h.data() + h.size()) {
      bad("a bad escape: \\" + std::string(text.substr(0, digits + 1)));
    }
    text.remove_prefix(digits);
    return v;
  };
  if (c == 'x') {
    out += static_cast<char>(hex(2));
  } else if (c == 'u') {
    utf8(out, hex(4));
  } else if (const std::string_view from = "nrt0\\|{}", to = "\n\r\t\0\\|{}"sv;
             from.find(c) != std::string_view::npos) {
    out += to[from.find(c)];
  } else {
    bad(std::string("an unknown escape: \\") + c);
  }
  text.remove_prefix(1);
}

std::string expand(std::string_view& text, const std::vector<std::string>& args, bool argument);

// The text that a reference names, with its arguments.
std::string resolve(const std::string& name, const std::vector<std::string>& a,
                    const std::vector<std::string>& args) {
  if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
    const int n = number(name);
    if (n < 1 || static_cast<std::size_t>(n) > args.size()) bad("no argument " + name);
    return args[static_cast<std::size_t>(n) - 1];
  }
  if (name == "repeat" && a.size() == 2) {
    std::string out;
    for (int i = number(a[0]); i > 0; --i) out += a[1];
    return out;
  }
  if (name.size() > 4 && name.substr(name.size() - 4) == ".txt" && a.size() <= 1) {
    std::string file = golden(name);
    if (a.empty()) return file;
    const std::vector<std::string_view> all = lines(file);
    const int n = number(a[0]);
    if (n < 1 || static_cast<std::size_t>(n) > all.size()) bad("no line " + a[0] + " in " + name);
    return std::string(all[static_cast<std::size_t>(n) - 1]);
  }
  const auto it = table().pieces.find(name);
  if (it == table().pieces.end()) bad("no piece " + name);
  std::string_view body = it->second;
  return expand(body, a, false);
}

// The bytes that text stands for, read from its front: all of it, or as an
// argument up to the space or brace that ends it.
std::string expand(std::string_view& text, const std::vector<std::string>& args, bool argument) {
  std::string out;
  while (!text.empty()) {
    const char c = text[0];
    if (argument && (c == ' ' || c == '}')) break;
    text.remove_prefix(1);
    if (c == '\\') {
      unescape(out, text);
    } else if (c == '{') {
      const std::size_t end = text.find_first_of(" }");
      if (end == std::string_view::npos) bad("an open brace");
      const std::string name(text.substr(0, end));
      text.remove_prefix(end);
      std::vector<std::string> a;
      while (!text.empty() && text[0] == ' ') {
        text.remove_prefix(1);
        a.push_back(expand(text, args, true));
      }
      if (text.empty()) bad("an open brace");
      text.remove_prefix(1);
      out += resolve(name, a, args);
    } else {
      out += c;
    }
  }
  return out;
}

std::string expand(std::string_view text) { return expand(text, {}, false); }

}  // namespace

std::string piece(const std::string& name, const std::vector<std::string>& args) {
  return resolve(name, args, {});
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = [] {
    std::vector<Case> out;
    for (const std::vector<std::string>& f : table().cases) {
      out.push_back({f[0], expand(f[1]), expand(f[3]), number(f[2])});
    }
    return out;
  }();
  return all;
}

void pipe_cloexec(int fds[2]) {
#if CUPSIZE_HAVE_PIPE2
  EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
#else
  EXPECT_EQ(pipe(fds), 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(fcntl(fds[i], F_SETFD, FD_CLOEXEC), 0);
#endif
}

std::vector<std::string> command() {
  std::vector<std::string> words;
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
  for (const auto& w : words) args.push_back(const_cast<char*>(w.c_str()));
  args.push_back(nullptr);
  return args;
}

pid_t spawn(int in, int out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  for (const int fd : {0, 1}) {
    const int from = fd == 0 ? in : out;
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
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  const std::vector<std::string> words = command();
  std::vector<char*> args = argv(words);
  pid_t pid = 0;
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
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

std::string lf(const std::string& out) {
  if (!std::getenv("CUPSIZE_CRLF")) return out;
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
    if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r')) ADD_FAILURE() << "bare LF at " << i;
    text += out[i];
  }
  return text;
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
  if (input.size() > 4096) {
    ADD_FAILURE() << "more input than a pipe is sure to hold";
  } else {
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  }
  close(in[1]);
  return in[0];
}

namespace {

// The program started with in as its standard input, which this process
// then closes, and a pipe from its standard output. writer: the other end of
// in's pipe, if this process keeps it.
Child started(int in, int writer) {
  int out[2];
  pipe_cloexec(out);
  const pid_t pid = spawn(in, out[1]);
  close(in);
  close(out[1]);
  return {pid, writer, out[0]};
}

}  // namespace

Child start() {
  int in[2];
  pipe_cloexec(in);
  return started(in[0], in[1]);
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
      poll(fds, 2, 1000);  // a closed end is -1, which poll skips
      if (from >= 0 && fds[0].revents) {
        const ssize_t n = read(from, buf, sizeof buf);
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
        const bool full = n < 0 && (errno == EAGAIN || errno == EINTR);
        if ((n <= 0 && !full) || sent == input.size()) close(to), to = -1;
      }
    }
    r.status = status(c.pid);
    r.out = lf(r.out);
  }
  for (const int fd : {to, from}) {
    if (fd >= 0) close(fd);
  }
  return r;
}

}  // namespace transcript
