// WebAssembly only: libc++'s double-to-text conversion in fixed notation,
// left out of the program. num::format asks std::to_chars for scientific
// notation alone, and that path never calls these; but the shortest-form
// code refers to the fixed-notation one for other formats, and with it come
// 104 KB of tables, two thirds of cupsize.wasm. Defining the four functions
// of that part of libc++ here keeps the linker from taking it. Reached after
// all, they abort, as any trap in the program does.
#include <charconv>
#include <cstdint>
#include <cstdlib>

// The names are libc++'s own, reserved to it, and must be these.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,cert-dcl58-cpp)
namespace std {
inline namespace __2 {

to_chars_result __d2fixed_buffered_n(char*, char*, double, uint32_t) { std::abort(); }
to_chars_result __d2exp_buffered_n(char*, char*, double, uint32_t) { std::abort(); }
void __append_n_digits(uint32_t, uint32_t, char*) { std::abort(); }
void __append_nine_digits(uint32_t, char*) { std::abort(); }

}  // namespace __2
}  // namespace std
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,cert-dcl58-cpp)
