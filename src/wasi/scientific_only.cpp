// WebAssembly only, with libc++ 14: its double-to-text conversion with a precision,
// left out of the program. num::format asks std::to_chars for the shortest
// text, in scientific notation or, below ten to the sixteen, in fixed
// notation. libc++'s fixed notation calls these for a value of 2^53 or more,
// and num::format never gives it one: it writes whole numbers itself, and
// every double from 2^52 on is whole (the cases from 2^52 to past 1e17 in
// tests/golden/cases.txt hold it to that). The shortest-form code still
// refers to them, and with them come 104 KB of tables, two thirds of
// cupsize.wasm. Defining the four functions of that part of libc++ here keeps
// the linker from taking it. Reached after all, they abort, as any trap in
// the program does.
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
