// The program as a pipe sees it: every byte of the transcript and the status.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "transcript.h"

namespace {

using namespace transcript;
using namespace std::string_literals;

const std::string refused = "???本工具不支持测量如此奇耻大乳";
const std::string notnumber = "???请输入正常范围内的数值哦";
const std::string worked = sizes("75.0A", "34A");

struct Case {
  const char* name;
  std::string input;
  std::string out;
  int status;
};

const Case cases[] = {
    {"worked example", "85\n75\nn\n", worked, 0},
    {"crlf line ends", "85\r\n75\r\ny\r\n85\r\n75\r\nn\r\n", worked + worked, 0},
    {"last line without line end", "85\n75\nn", worked, 0},
    // a carriage return goes with the line end only before a line feed
    {"y and a carriage return at the end", "85\n75\ny\r", worked, 0},
    {"cup E, band 32", "90.5\n70.5\nn\n", sizes("70.5E", "32E"), 0},
    {"in a band gap", "100\n72.5\nn\n", sizes("72.5" + refused, "-100" + refused), 0},
    {"bust below under-bust", "60\n75\nn\n", sizes("75.0AA", "34AA"), 0},
    {"just under a threshold", "128.2\n113.2\nn\n", sizes("113.2B", "-100B"), 0},
    {"nan bust", "nan\n75\nn\n", sizes("75.0" + notnumber, "34" + notnumber), 0},
    {"both inf", "inf\ninf\nn\n", sizes("inf" + notnumber, "-100" + notnumber), 0},
    {"spaces around", " 80 \n\u3000 80\u00a0\nn\n", sizes("80.0AA", "36AA"), 0},
    {"full-width digits", "\uff19\uff10.\uff15\n\uff17\uff10.\uff15\nn\n", sizes("70.5E", "32E"),
     0},
    {"exponent", "8e1\n8e1\nn\n", sizes("80.0AA", "36AA"), 0},
    {"underscores", "1_0_0\n8_0\nn\n", sizes("80.0E", "36E"), 0},
    {"1e16", "85\n1e16\nn\n", sizes("1e+16AA", "-100AA"), 0},
    {"0.00001", "85\n0.00001\nn\n", sizes("1e-05" + refused, "-100" + refused), 0},
    {"minus zero", "85\n-0\nn\n", sizes("-0.0" + refused, "-100" + refused), 0},
    {"1e400", "85\n1e400\nn\n", sizes("infAA", "-100AA"), 0},
    // input errors: the rule line, the message, the repeat prompt
    {"bad bust", "abc\n75\nn\n", failed(), 0},
    {"bad under-bust", "85\n75cm\nn\n", failed(), 0},
    {"both bad", "70,5\n\nn\n", failed(), 0},
    {"full-width point", "\uff18\uff10\uff0e\uff15\n75\nn\n", failed(), 0},
    {"doubled underscore", "1__00\n75\nn\n", failed(), 0},
    {"underscore first", "_100\n75\nn\n", failed(), 0},
    {"underscore last", "100_\n75\nn\n", failed(), 0},
    {"empty answers", "\n\nn\n", failed(), 0},
    {"bytes that are not UTF-8", "\xff\xfe\xc0\x80\n\xed\xa0\x80\nn\n", failed(), 0},
    {"control characters and escapes",
     "8\0"
     "5\n\x1b[2J\x1b]0;x\x07\nn\n"s,
     failed(), 0},
    {"error then sizes", "x\n75\ny\n85\n75\nn\n", failed() + worked, 0},
    // the repeat prompt: only "y" goes on
    {"y chains passes", "85\n75\ny\n90.5\n70.5\ny\n100\n72.5\nn\n",
     worked + sizes("70.5E", "32E") + sizes("72.5" + refused, "-100" + refused), 0},
    {"Y ends", "85\n75\nY\n", worked, 0},
    {"yes ends", "85\n75\nyes\n", worked, 0},
    {"y and a space ends", "85\n75\ny \n", worked, 0},
    {"space and y ends", "85\n75\n y\n", worked, 0},
    {"empty answer ends", "85\n75\n\n", worked, 0},
    {"full-width y ends", "85\n75\n\uff59\n", worked, 0},
    {"junk ends", "85\n75\n\xff\x1b[A\n", worked, 0},
    // end of input at each prompt: a line end, status 1, the screen kept
    {"no input", "", head + "\n", 1},
    {"end at second prompt", "85\n", head + second + "\n", 1},
    {"end at second prompt, no line end", "85", head + second + "\n", 1},
    {"end at repeat prompt", "85\n75\n", worked + "\n", 1},
    {"end at repeat prompt, no line end", "85\n75", worked + "\n", 1},
    {"end after an error", "x\ny\n", failed() + "\n", 1},
    {"end in the second pass", "85\n75\ny\n85\n", worked + head + second + "\n", 1},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Dialogue : public testing::TestWithParam<Case> {};

TEST_P(Dialogue, Transcript) {
  const Case& c = GetParam();
  const Result r = run(c.input);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Pipe, Dialogue, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.name)) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

// The table as JSON, for the tests that type it into the web page: with
// CUPSIZE_CASES_JSON set to a file name, each case as its name, status, and the
// bytes of its input and output.
TEST(Cases, WriteJson) {
  const char* path = std::getenv("CUPSIZE_CASES_JSON");
  if (!path) GTEST_SKIP() << "CUPSIZE_CASES_JSON not set";
  const auto bytes = [](const std::string& s) {
    std::string list = "[";
    for (const char c : s) {
      if (list.size() > 1) list += ',';
      list += std::to_string(static_cast<unsigned char>(c));
    }
    return list + "]";
  };
  std::ofstream json(path, std::ios::binary);
  json << "[\n";
  for (const Case& c : cases) {
    json << (&c == cases ? "" : ",\n") << R"({"name": ")" << c.name << R"(", "status": )"
         << c.status << R"(, "input": )" << bytes(c.input) << R"(, "out": )" << bytes(c.out) << "}";
  }
  json << "\n]\n";
  ASSERT_TRUE(json.good()) << path;
}

// Input that comes a line at a time, as a person types it, and a reader that
// is slower than the program: neither is the end of input or a failed write.
TEST(Pace, SlowInput) {
  const Child c = start();
  for (const std::string line : {"85\n", "75\n", "y\n", "85\n", "75\n", "n\n"}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(write(c.in, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  close(c.in);
  EXPECT_EQ(lf(drain(c.out)), worked + worked);
  EXPECT_EQ(status(c.pid), 0);
}

TEST(Pace, SlowReader) {
  std::string input, expected;
  for (int i = 0; i < 300; ++i) input += "85\n75\ny\n", expected += worked;
  input += "85\n75\nn\n", expected += worked;
  const Child c = start();
  ASSERT_EQ(write(c.in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(c.in);
  // Far more than a pipe holds, read a little at a time.
  EXPECT_EQ(lf(drain(c.out, std::chrono::milliseconds(2))), expected);
  EXPECT_EQ(status(c.pid), 0);
}

TEST(DialogueLimits, UnreadableInputIsTheEndOfInput) {
  int out[2];
  pipe_cloexec(out);
  const pid_t pid = spawn(-1, out[1]);
  close(out[1]);
  EXPECT_EQ(drain(out[0]), head + "\n");
  EXPECT_EQ(status(pid), 1);
}

// Output closed, or its reader gone: the documented status 1 at once, even
// where the input would go on to end normally.
TEST(DialogueLimits, ClosedOutputEndsWithStatusOne) {
  for (const bool reader_gone : {false, true}) {
    for (const std::string input : {"85\n75\nn\n", "85\n75\ny\n85\n75\nn\n"}) {
      int in[2], out[2];
      pipe_cloexec(in);
      pipe_cloexec(out);
      close(out[0]);  // nobody reads
      const pid_t pid = spawn(in[0], reader_gone ? out[1] : -1);
      close(in[0]);
      close(out[1]);
      ASSERT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
      close(in[1]);
      EXPECT_EQ(status(pid), 1) << "reader gone: " << reader_gone << ", input " << input;
    }
  }
}

}  // namespace
