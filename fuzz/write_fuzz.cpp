// The number writer on arbitrary bit patterns: the text reads back as the
// same double and has one of the two layouts.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/text/number.h"
#include "number_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size != sizeof(double)) return 0;
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, sizeof bits);
  const auto v = std::bit_cast<double>(bits);
  const std::string text = num::format(v);
  if (std::isnan(v)) {
    if (text != "nan") std::abort();
    return 0;
  }
  if (std::isinf(v)) {
    if (text != (v > 0 ? "inf" : "-inf")) std::abort();
    return 0;
  }
  const auto back = num::parse(text);
  if (!back || std::bit_cast<std::uint64_t>(*back) != bits || !num::check::layout(text, v))
    std::abort();
  return 0;
}
