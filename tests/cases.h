// The case table of tests/golden/cases.txt, and the golden files it is made of.
#pragma once

#include <string>
#include <vector>

namespace transcript {

// The screens as the golden files in tests/golden hold them, raw UTF-8. The
// tests keep their own copy of every text rather than take the program's, so
// that they check it. Where a text looks like a slip it is meant as it stands:
// the banner's trailing blanks, the two blanks after 依照下胸围, and the space
// in "15 cm" and "20 cm".
std::string golden(const std::string& name);

// A piece of the screens as tests/golden/cases.txt composes it from the
// golden files, with its arguments.
std::string piece(const std::string& name, const std::vector<std::string>& args = {});

// One case of the table in cases.txt: the dialogue over pipes.
struct Case {
  std::string name;
  std::string input;
  std::string out;
  int status = -1;
};
const std::vector<Case>& cases();

}  // namespace transcript
