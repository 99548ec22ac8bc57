# The WebAssembly program without libc++'s fixed-notation conversion (see
# src/wasi/scientific_only.cpp), where this libc++ is the one the file was
# written for: its functions link in place of the library's, and nothing else
# pulls that part of the library in. Elsewhere the program links as it is.
set(probe ${CMAKE_BINARY_DIR}/scientific_only_probe.cpp)
file(WRITE ${probe} [[
#include <charconv>
int main() {
  char s[32];
  return std::to_chars(s, s + 32, 1.5, std::chars_format::scientific).ec != std::errc();
}
]])
try_compile(CUPSIZE_WASI_SCIENTIFIC_ONLY ${CMAKE_BINARY_DIR}/scientific_only_probe
  SOURCES ${probe} ${CMAKE_SOURCE_DIR}/src/wasi/scientific_only.cpp
  CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
message(STATUS "cupsize.wasm without libc++'s fixed notation: ${CUPSIZE_WASI_SCIENTIFIC_ONLY}")
if(CUPSIZE_WASI_SCIENTIFIC_ONLY)
  target_sources(cupsize PRIVATE src/wasi/scientific_only.cpp)
endif()
