/*
 * Reads tests/golden/cases.txt once into named pieces and case rows, then turns each row's input
 * and output text into bytes. Expansion handles backslash escapes and brace references; a
 * reference names an argument, repeat, a golden file or one of its lines, or another piece, which
 * is expanded in turn with its own arguments. golden reads from the CUPSIZE_GOLDEN directory. Any
 * error throws std::runtime_error at first use, since table and cases fill function-local statics
 * lazily.
 */
#include "cases.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string_view>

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
    // find gives npos where no newline is left; the min turns that into the size, so a last line
    // without a line end is taken whole.
    const std::size_t end = std::min(text.find('\n'), text.size());
    out.push_back(text.substr(0, end));
    // The min keeps remove_prefix within the text on that last line; a final newline adds no empty
    // line, as the loop stops on empty text.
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
    // An escaped character keeps its backslash, so an escaped bar stays in the field for unescape
    // to decode later: "a\|b|c" gives "a\|b" and "c".
    if (line[i] == '\\' && i + 1 < line.size()) out.back() += line[i++];
    out.back() += line[i];
  }
  for (std::string& f : out) {
    // An all-space field ends empty: both finds give npos, and npos + 1 is 0.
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
    // Tested before " = ", so a case line holding " = " is still a case.
    if (l.substr(0, 5) == "case ") {
      t.cases.push_back(fields(l.substr(5)));
      if (t.cases.back().size() != 4) bad("line " + std::to_string(n) + ": not four fields");
    } else if (eq != std::string_view::npos) {
      // emplace keeps the first of two pieces with the same name.
      t.pieces.emplace(l.substr(0, eq), l.substr(eq + 3));
    } else {
      bad("line " + std::to_string(n) + ": neither a piece nor a case");
    }
  }
  return t;
}

const Table& table() {
  // If read_table throws, the static stays uninitialised and the next call reads the file again.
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
  // Reads the digits after the escape letter and removes only them; the letter goes at the end.
  // For "x41…", v is 0x41 and the text is left at "1…" until that last step.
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
  // An all-digit name is a 1-based argument of the enclosing piece: {1} is args[0].
  if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
    const int n = number(name);
    if (n < 1 || static_cast<std::size_t>(n) > args.size()) bad("no argument " + name);
    return args[static_cast<std::size_t>(n) - 1];
  }
  // {repeat 3 ab} gives "ababab"; a count of zero or less gives nothing.
  if (name == "repeat" && a.size() == 2) {
    std::string out;
    for (int i = number(a[0]); i > 0; --i) out += a[1];
    return out;
  }
  // A .txt name with no argument is the whole file; with one argument it is that 1-based line.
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
  // The body is expanded with this reference's arguments, not the caller's.
  return expand(body, a, false);
}

// The bytes that text stands for, read from its front: all of it, or as an
// argument up to the space or brace that ends it.
std::string expand(std::string_view& text, const std::vector<std::string>& args, bool argument) {
  std::string out;
  while (!text.empty()) {
    const char c = text[0];
    // Stops without consuming, so the caller sees the space or brace that ended the argument.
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
        // Arguments are expanded with the caller's arguments, so {1} inside one names the
        // enclosing piece's first.
        a.push_back(expand(text, args, true));
      }
      // The argument loop stops only at a closing brace or the end, so a non-empty text here
      // starts with the brace.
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
  // The arguments are the reference's own, and there is no enclosing piece, so an all-digit name
  // always fails here.
  return resolve(name, args, {});
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = [] {
    std::vector<Case> out;
    for (const std::vector<std::string>& f : table().cases) {
      // Row order is name, input, status, output; a status that is not an integer throws.
      out.push_back({f[0], expand(f[1]), expand(f[3]), number(f[2])});
    }
    return out;
  }();
  return all;
}

}  // namespace transcript
