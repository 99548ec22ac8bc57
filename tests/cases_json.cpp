// Writes the case table, expanded, as JSON for the web page's tests
// (tests/cases.mjs loads it):
//   cases_json OUT
// An array with an object a case: its name, input and output as strings
// that hold each byte as the character of that code, U+0000 to U+00FF, and
// its status as a number. The file is ASCII, a case a line.
#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cases.h"

namespace {

// bytes as a JSON string, one character a byte.
std::string quoted(const std::string& bytes) {
  constexpr std::string_view hex = "0123456789abcdef", controls = "\n\r\t", names = "nrt";
  std::string out = "\"";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += {'\\', c};
    } else if (const std::size_t i = controls.find(c); i != std::string_view::npos) {
      out += {'\\', names[i]};
    } else if (b >= 0x20 && b < 0x7f) {
      out += c;
    } else {
      out += "\\u00";
      out += hex[b >> 4];
      out += hex[b & 0xf];
    }
  }
  return out + '"';
}

std::string json(const std::vector<transcript::Case>& cases) {
  std::string out = "[";
  for (const transcript::Case& c : cases) {
    char status[16];
    const auto end = std::to_chars(status, status + sizeof status, c.status).ptr;
    out += out.size() == 1 ? "\n" : ",\n";
    out += "{\"name\": " + quoted(c.name) + ", \"status\": " + std::string(status, end) +
           ", \"input\": " + quoted(c.input) + ", \"out\": " + quoted(c.out) + "}";
  }
  return out + "\n]\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    (void)std::fputs("usage: cases_json OUT\n", stderr);
    return 2;
  }
  try {
    const std::string text = json(transcript::cases());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    (void)std::fprintf(stderr, "cases_json: %s\n", e.what());
    return 1;
  }
  return 0;
}
