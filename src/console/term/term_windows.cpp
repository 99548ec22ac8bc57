#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/term/platform.h"
#include "console/text/utf16.h"

namespace term {
namespace {

// Why the last show failed, as GetLastError said.
DWORD failure = ERROR_SUCCESS;

bool console(HANDLE h) {
  DWORD mode = 0;
  return GetConsoleMode(h, &mode) != 0;
}

// Ends the process the way Windows ends one that a Ctrl+C stops.
BOOL WINAPI interrupted(DWORD) {
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

bool put(HANDLE h, const void* data, std::size_t size, bool wide) {
  const char* p = static_cast<const char*>(data);
  const std::size_t unit = wide ? 2 : 1;
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 15));
    DWORD done = 0;
    const BOOL ok =
        wide ? WriteConsoleW(h, p, chunk, &done, nullptr) : WriteFile(h, p, chunk, &done, nullptr);
    if (!ok) return false;
    if (done == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    p += done * unit;
    size -= done;
  }
  return true;
}

// One line from the console, with its line end removed; nothing at the end
// of input.
std::optional<std::string> console_line(HANDLE in) {
  std::u16string line;
  char16_t buf[4096];
  do {
    DWORD got = 0;
    SetLastError(ERROR_SUCCESS);
    if (!ReadConsoleW(in, buf, sizeof buf / sizeof buf[0], &got, nullptr) || got == 0) {
      // A read that Ctrl+C breaks off comes back aborted while the handler
      // starts on a thread of its own; it ends the process with its status,
      // however long it takes to get there.
      if (GetLastError() == ERROR_OPERATION_ABORTED) {
        for (;;) Sleep(INFINITE);
      }
      return std::nullopt;
    }
    line.append(buf, got);
    if (utf16::ctrlz(line)) return std::nullopt;
  } while (!utf16::complete(line));
  return utf16::to_utf8(line);
}

// One line of UTF-8 bytes from a file or pipe, as on any other system.
std::optional<std::string> byte_line() {
  _setmode(_fileno(stdin), _O_BINARY);
  std::string line;
  int c = 0;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  if (c == EOF && (line.empty() || std::ferror(stdin))) return std::nullopt;
  // A carriage return is part of the line end only before a line feed.
  if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Writes text to h: to a console as UTF-16, elsewhere as UTF-8 with the
// Windows line end.
bool write(HANDLE h, std::string_view text) {
  if (console(h)) {
    const std::u16string wide = utf16::from_utf8(text);
    return put(h, wide.data(), wide.size(), true);
  }
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  return put(h, bytes.data(), bytes.size(), false);
}

// The system's words for an error, in the user's language, without the line
// end they come with.
std::string reason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string words(reinterpret_cast<const char16_t*>(text), text ? n : 0);
  LocalFree(text);
  while (!words.empty() &&
         (words.back() == u'\n' || words.back() == u'\r' || words.back() == u' ')) {
    words.pop_back();
  }
  if (words.empty()) return "error " + std::to_string(error);
  return utf16::to_utf8(words);
}

}  // namespace

bool platform::show(std::string_view text) {
  if (write(GetStdHandle(STD_OUTPUT_HANDLE), text)) return true;
  failure = GetLastError();
  return false;
}

void platform::complain(std::string_view text) {
  (void)write(GetStdHandle(STD_ERROR_HANDLE), std::string(text) + ": " + reason(failure) + "\n");
}

std::optional<std::string> platform::line() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (!console(in)) return byte_line();
  // Only a waiting prompt can be interrupted, so the handler is there just then.
  SetConsoleCtrlHandler(interrupted, TRUE);
  std::optional<std::string> line = console_line(in);
  SetConsoleCtrlHandler(interrupted, FALSE);
  return line;
}

bool platform::output_is_terminal() { return console(GetStdHandle(STD_OUTPUT_HANDLE)); }

// cls blanks the console itself, so what is gathered goes out first.
bool platform::clear(std::string& pending) {
  const bool ok = show(pending);
  pending.clear();
  (void)std::system("cls");  // NOLINT(cert-env33-c): a fixed command, no outside input
  return ok;
}

}  // namespace term
