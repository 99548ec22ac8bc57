/* The floor for timing cupsize, in C with no C++ runtime: the same bytes for
   the answers 85 and 75, one write per prompt, and no reading of numbers. The
   texts come from pieces.h, which the build's cases_json writes. */
#include <string.h>
#include <unistd.h>

#include "pieces.h"

static char buf[1 << 16];
static size_t have, used;

static void put(const char* s, size_t n) {
  while (n > 0) {
    const ssize_t k = write(1, s, n);
    if (k <= 0) _exit(1);
    s += k;
    n -= (size_t)k;
  }
}

/* The next line of input (without its line feed) in line; 0 at the end. */
static int next(const char** line, size_t* len) {
  for (;;) {
    char* nl = memchr(buf + used, '\n', have - used);
    if (nl) {
      *line = buf + used;
      *len = (size_t)(nl - (buf + used));
      used = (size_t)(nl - buf) + 1;
      return 1;
    }
    memmove(buf, buf + used, have - used);
    have -= used;
    used = 0;
    if (have == sizeof buf) return 0;
    const ssize_t k = read(0, buf + have, sizeof buf - have);
    if (k <= 0) return 0;
    have += (size_t)k;
  }
}

int main(void) {
  static const char head[] = PIECE_HEAD, second[] = PIECE_SECOND, rest[] = PIECE_WORKED_AFTER;
  const char* line;
  size_t len;
  do {
    put(head, sizeof head - 1);
    if (!next(&line, &len)) return 1;
    put(second, sizeof second - 1);
    if (!next(&line, &len)) return 1;
    put(rest, sizeof rest - 1);
    if (!next(&line, &len)) return 1;
  } while (len == 1 && line[0] == 'y');
  return 0;
}
