// The stack protector's guard, and what ends the program when a check fails,
// for mingw-w64: its libssp would seed the guard through ADVAPI32.dll, where
// this seeds it through msvcrt's rand_s and the program imports from
// KERNEL32.dll and msvcrt.dll alone (tests/windows_imports_test.sh).
// -fstack-protector-strong reads __stack_chk_guard and calls __stack_chk_fail;
// the checked functions of _FORTIFY_SOURCE (libssp's) call __chk_fail. Both
// end the process at once with the status of an overrun, as Microsoft's own
// checks do; nothing more runs on a stack that was overwritten.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#define _CRT_RAND_S  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): rand_s
#include <windows.h>

#include <cstdint>
#include <cstdlib>

namespace {

[[noreturn]] void overrun() {
  TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
  __builtin_unreachable();
}

}  // namespace

// The names are the compiler's and libssp's.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
std::uintptr_t __stack_chk_guard = 0;
void __stack_chk_fail() { overrun(); }
void __chk_fail() { overrun(); }
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {

// Unprotected itself, as it changes the guard it would be checked against;
// where rand_s fails, a canary that ends a copied string (NUL, LF, 0xff).
[[gnu::no_stack_protector]] int __cdecl seed() {
  unsigned int high = 0;
  unsigned int low = 0;
  std::uint64_t value = 0xff0a0000U;
  if (rand_s(&high) == 0 && rand_s(&low) == 0) value = std::uint64_t{high} << 32U | low;
  __stack_chk_guard = static_cast<std::uintptr_t>(value);
  return 0;
}

// The C runtime calls what .CRT$XI* holds before any constructor and before
// main, and so before any function it protects.
[[gnu::section(".CRT$XIU"), gnu::used]] int(__cdecl* seed_first)() = seed;

}  // namespace
