// A buffer overrun in a Windows program built as cupsize.exe is: on the stack
// (the stack protector), or by a copy into an object whose size the compiler
// knows (_FORTIFY_SOURCE), it ends the program with STATUS_STACK_BUFFER_OVERRUN
// (src/windows/stack_guard.cpp); without one, it prints the guard, which differs
// from run to run.
//   windows_overrun.exe [stack|copy]
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

extern "C" std::uintptr_t __stack_chk_guard;  // NOLINT(bugprone-reserved-identifier)

namespace {

char four[4];
char after[16];

// Past the end of a local array, a byte at a time: no copy that fortify checks.
[[gnu::noinline]] void on_the_stack(std::size_t count) {
  char local[8] = {};
  volatile char* bytes = local;
  for (std::size_t i = 0; i < count; ++i) bytes[i] = 'x';
  std::puts(local);
}

// Past the end of a global, which no canary guards.
[[gnu::noinline]] void by_a_copy(const char* from, std::size_t count) {
  std::memcpy(four, from, count);
  std::printf("%.4s%s\n", four, after);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view how = argc > 1 ? argv[1] : "";
  // Counts the compiler cannot know, as a real overrun's.
  volatile std::size_t count = 64;
  if (how == "stack") on_the_stack(count);
  if (how == "copy") by_a_copy("0123456789abcdef", count / 4);
  std::printf("guard %016llx\n", static_cast<unsigned long long>(__stack_chk_guard));
  return 0;
}
