// Writes out the case table and the worked example's pieces for the tests
// that cannot read cases.txt:
//   cases_json DIR
// DIR/cases.json, for the web page's tests (tests/cases.mjs loads it): an
// array with an object a case, its name, input and output as strings that
// hold each byte as the character of that code, U+0000 to U+00FF, and its
// status as a number; the file is ASCII, a case a line. DIR/pieces/NAME, the
// bytes of each piece below; DIR/pieces.h, the same as C string literals,
// PIECE_NAME, for bench/floor.c.
#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cases.h"

namespace {

constexpr const char* pieces[] = {"head",          "second",       "again",
                                  "international", "inch",         "worked_international",
                                  "worked_inch",   "worked_after", "worked"};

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

// bytes as a C string literal, each byte past ASCII's printable ones in octal.
std::string literal(const std::string& bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += {'\\', c};
    } else if (b >= 0x20 && b < 0x7f) {
      out += c;
    } else {
      out += {'\\', static_cast<char>('0' + (b >> 6)), static_cast<char>('0' + ((b >> 3) & 7)),
              static_cast<char>('0' + (b & 7))};
    }
  }
  return out + '"';
}

void write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    (void)std::fputs("usage: cases_json DIR\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    write(dir / "cases.json", json(transcript::cases()));
    std::filesystem::create_directories(dir / "pieces");
    std::string header;
    for (const std::string name : pieces) {
      const std::string text = transcript::piece(name);
      write(dir / "pieces" / name, text);
      std::string macro = "PIECE_" + name;
      for (char& c : macro) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      header += "#define " + macro + " " + literal(text) + "\n";
    }
    write(dir / "pieces.h", header);
  } catch (const std::exception& e) {
    (void)std::fprintf(stderr, "cases_json: %s\n", e.what());
    return 1;
  }
  return 0;
}
