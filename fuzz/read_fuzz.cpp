// The answer reader on arbitrary bytes: whatever it accepts reads back, bit
// for bit, from the text the number writer makes of it.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/text/number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto v = num::parse(text);
  if (!v || std::isnan(*v)) return 0;
  const auto back = num::parse(num::format(*v));
  if (!back || std::bit_cast<std::uint64_t>(*back) != std::bit_cast<std::uint64_t>(*v)) {
    std::abort();
  }
  return 0;
}
