#include "console/flow/loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/term/term.h"
#include "term_script.h"
#include "transcript.h"

namespace {

using transcript::head, transcript::second, transcript::again;

const std::string worked = "[clear]" + transcript::worked;

int run(std::vector<std::string> answers, int writable = 1 << 30) {
  script::answers = std::move(answers);
  script::shown.clear();
  script::writable = writable;
  return print_main();
}

TEST(Loop, ClearsBeforeEveryPassAndEndsOnAnythingButY) {
  EXPECT_EQ(run({"85", "75", "y", "85", "75", "n"}), 0);
  EXPECT_EQ(script::shown, worked + worked);
  EXPECT_EQ(run({"85", "75", "Y"}), 0);
  EXPECT_EQ(script::shown, worked);
}

// The line the prompt left open is ended, as on a terminal.
TEST(Loop, EndOfInputAtAnyPromptIsStatusOne) {
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(script::shown, "[clear]" + head + "\n");
  EXPECT_EQ(run({"85"}), 1);
  EXPECT_EQ(script::shown, "[clear]" + head + second + "\n");
  EXPECT_EQ(run({"85", "75"}), 1);
  EXPECT_EQ(script::shown, worked + "\n");
}

// Output fails at the first prompt or at a later one: status 1 every time,
// and standard error says so once. A session writes once per prompt and
// nothing after the last one.
TEST(Loop, OutputThatCannotBeWrittenIsStatusOne) {
  for (int writable = 0; writable < 3; ++writable) {
    EXPECT_EQ(run({"85", "75", "n"}, writable), 1) << writable;
  }
  EXPECT_EQ(script::complained, "cupsize: " + transcript::golden("unwritable.txt") + "\n");
  EXPECT_EQ(run({"85", "75", "n"}, 3), 0);
  EXPECT_EQ(script::shown, worked);
}

// Memory that runs out after both answers are read, while the sizes are
// worked out (here reading a bust of 40 digits, which takes memory): what was
// gathered shows, with the message for answers that are not numbers, and the
// loop goes on.
TEST(Loop, MemoryShortWhileWorkingOutTheSizesIsAFailedPass) {
  script::answers_then_short = 2;
  EXPECT_EQ(run({"85." + std::string(37, '0') + "1", "75", "y", "85", "75", "n"}), 0);
  EXPECT_EQ(script::shown, "[clear]" + transcript::piece("failed") + worked);
}

// A text made on the spot is gone before the screen shows it; what shows is
// the copy, whatever took the text's memory since.
TEST(Term, GatherKeepsACopy) {
  script::shown.clear();
  script::writable = 1;
  term::gather(std::string(100, 'a'));
  const std::string other(100, 'b');
  ASSERT_TRUE(term::flush());
  EXPECT_EQ(script::shown, std::string(100, 'a'));
}

}  // namespace
