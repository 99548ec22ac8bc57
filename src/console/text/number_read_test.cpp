#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "console/text/number.h"
#include "console/text/number_read.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double tiny = std::numeric_limits<double>::denorm_min();
const double one_up = std::nextafter(1.0, 2.0);  // 1 + 2^-52

// 1 + 2^-53 and 1 + 3 * 2^-53: exactly halfway between two neighbouring doubles.
const std::string mid1 = "1.00000000000000011102230246251565404236316680908203125";
const std::string mid3 = "1.00000000000000033306690738754696212708950042724609375";
// Half of the smallest subnormal, 2^-1075, written out in full.
const std::string halftiny =
    "2.47032822920623272088284396434110686182529901307162382212792841250337753635104375932649918180"
    "817996189898282347722858865463328355177969898199387398005390939063150356595155702263922908583"
    "924491051844359318028499365361525003193704576782492193656236698636584807570015857692699037063"
    "119282795585513329278343384093519780155312465972635795746227664652728272200563740064854999770"
    "965994704540208281662262378573934507363390079677619305775067401763246736009689513405355374585"
    "166611342237666786041621596804619144672918403005300575308490487653917113865916462395249126236"
    "538818796362393732804238910186723484976682350898633885879256283027559956575244555072551893136"
    "908362547791869486679949683240497058210285131854513962138377228261454376934125320985913276672"
    "36328125e-324";

// The midpoint between the largest subnormal and the smallest normal double,
// (2^53 - 1) * 2^-1075: 307 zeros after the point, then 768 significant
// digits, all of which its rounding depends on.
const std::string belownormal = "0." + std::string(307, '0') +
                                "222507385850720113605740979670913197593481954635164564802342610972"
                                "48222220210769455165295239081"
                                "350879141491589130396211068700864386945946455276572074078206217433"
                                "79988141063267329253552286881"
                                "372149012981122451451889849057222307285255133155755015914397476397"
                                "98341180199932396254828901710"
                                "708185069063066665599493827577257201576306269066333264756530000924"
                                "58883164330377797918696120494"
                                "973903778297049050510806099407302629371289589500035837999672072543"
                                "04360284078895771796150945516"
                                "748243471030702609144621572289880258182545180325707018860872113128"
                                "07951223342628836862232150377"
                                "566662250398253433597456888442390026549819838548794829220689472168"
                                "98310996983658468140228542433"
                                "306603398508864458040010349339704275671864433837704860378616227717"
                                "38545623065874679014086723327"
                                "63671875";

// 75 + 2^-47: exactly halfway between 75 and the double above it.
const std::string mid75 = "75.00000000000000710542735760100185871124267578125";

// NOLINTNEXTLINE(modernize-return-braced-init-list): braces would make two characters
std::string zeros(std::size_t n) { return std::string(n, '0'); }

struct Case {
  std::string text;
  std::optional<double> value;  // nothing: not a number
};

void check(const Case& c, std::optional<double> got) {
  const std::string shown = testing::PrintToString(c.text.substr(0, 80));
  if (!c.value) {
    EXPECT_FALSE(got) << shown << " read as " << *got;
    return;
  }
  ASSERT_TRUE(got) << shown;
  if (std::isnan(*c.value)) {
    EXPECT_TRUE(std::isnan(*got)) << shown;
  } else {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(*c.value))
        << shown << " read as " << *got << ", want " << *c.value;
  }
}

// Both conversions must give the value, bit for bit.
void check(const Case& c) {
  for (const auto parse : {num::parse, num::parse_strtod}) {
    SCOPED_TRACE(parse == num::parse ? "parse" : "parse_strtod");
    check(c, parse(c.text));
  }
}

TEST(Parse, Accepts) {
  const Case cases[] = {
      {"85", 85},
      {"0", 0},
      {"-0", -0.0},
      {"+0.0", 0},
      {"00080", 80},
      {"70.5", 70.5},
      {".5", 0.5},
      {"5.", 5},
      {"+.5", 0.5},
      {"-5.", -5},
      {"8e1", 80},
      {"8E+1", 80},
      {"800e-1", 80},
      {"8.e1", 80},
      {".8e2", 80},
      {"1e0010", 1e10},
      // white space of any script around the number
      {" 80 ", 80},
      {"\t\v\f80\r\n ", 80},
      {"\u3000\u00a080\u2009\u3000", 80},
      {"\u0085\u2028\u2029\u1680 80\u202f\u205f", 80},
      // digits of any script
      {"\uff18\uff10", 80},           // full width
      {"\uff19\uff10.\uff15", 90.5},  // full width, ASCII point
      {"\u0668\u0660", 80},           // Arabic-Indic
      {"\u096e\u0966", 80},           // Devanagari
      {"\U0001d7d6\U0001d7ce", 80},   // mathematical bold
      {"8\u0660", 80},                // mixed scripts
      {"\uff11e\uff12", 100},         // full-width exponent digits
      {"-\uff17\uff15.\uff10", -75},  //
      // underscores between two digits
      {"1_0_0", 100},
      {"1_000.000_1", 1000.0001},
      {"1e1_0", 1e10},
      {"\uff11_\uff10", 10},
      // the words, any case, either sign
      {"inf", inf},
      {"INF", inf},
      {"-Inf", -inf},
      {"+iNfInItY", inf},
      {"-infinity", -inf},
      {" nan ", std::numeric_limits<double>::quiet_NaN()},
      {"-NaN", std::numeric_limits<double>::quiet_NaN()},
      // past the range: an infinity or a zero of the sign
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e99999999999999999999999999", inf},
      {"1" + zeros(400) + "e-10", inf},
      {"17976931348623159e292", inf},  // nearer 2^1024 than the largest double
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"1e-400", 0},
      {"-1e-400", -0.0},
      {"1e-99999999999999999999999999", 0},
      {"0." + zeros(400) + "1e70", 0},
      // exponents past 1 000 that the digits before them outweigh
      {"1" + zeros(1100) + "e-1500", 0},
      {"0." + zeros(1100) + "1e1500", inf},
      {"0e99999999999999999999", 0},
      {"-0e-99999999999999999999", -0.0},
      // subnormals and the edge of zero
      {"4.9406564584124654e-324", tiny},
      {"-5e-324", -tiny},
      {"2.4703282292062328e-324", tiny},
      {"2.4703282292062327e-324", 0},
      {halftiny, 0},  // exactly half: ties to even, which is zero
      {"-" + halftiny, -0.0},
      {halftiny.substr(0, halftiny.size() - 5) + "00001e-324", tiny},
      {"2.2250738585072011e-308", std::nextafter(std::numeric_limits<double>::min(), 0.0)},
      {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
      {belownormal, std::numeric_limits<double>::min()},  // ties to even, upwards
      // correct rounding on and beside the midpoint between neighbours
      {mid1, 1.0},
      {mid1 + zeros(5000), 1.0},
      {mid1 + zeros(5000) + "1", one_up},
      {mid1 + zeros(745) + "1", one_up},  // the 800th significant digit, the last the reader keeps
      {mid1 + zeros(746) + "1", one_up},  // the first it does not, which it knows is not zero
      {mid75 + zeros(751) + "10", std::nextafter(75.0, 76.0)},  // a zero after the rest
      {"1.000000000000000111022302462515654042363166809082031249999", 1.0},
      {mid3, std::nextafter(one_up, 2.0)},  // tie to the even neighbour, upwards
      {"1.00000000000000033306690738754696212708950042724609374999", one_up},
      {"9007199254740993", 9007199254740992.0},  // 2^53 + 1: even neighbour below
      {"9007199254740993." + zeros(3000) + "1", 9007199254740994.0},
      {"9007199254740995", 9007199254740996.0},  // even neighbour above
      {"9999999999999999999", 1e19},             // more digits than an int64 holds
      {"18446744073709551617", 18446744073709551616.0},
      // long inputs
      {"1" + zeros(20000) + "e-20000", 1},
      {"0." + zeros(20000) + "1e20001", 1},
      {zeros(100000) + "75", 75},
      {"7_5." + std::string(10000, '0') + "e0", 75},
      {"1" + zeros(10'000'000) + "e-10000000", 1},
      {std::string(10'000'000, '9'), inf},  // NOLINT(bugprone-string-constructor): meant
  };
  for (const Case& c : cases) check(c);
}

TEST(Parse, Rejects) {
  const Case cases[] = {
      {"", std::nullopt},
      {" ", std::nullopt},
      {"\u3000", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"-.", std::nullopt},
      {"e5", std::nullopt},
      {".e5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1e-", std::nullopt},
      {"1.5.2", std::nullopt},
      {"++1", std::nullopt},
      {"+-1", std::nullopt},
      {"- 1", std::nullopt},
      {"8 0", std::nullopt},
      {"8\u30000", std::nullopt},
      {"80\u3000cm", std::nullopt},
      {"75cm", std::nullopt},
      {"70,5", std::nullopt},
      {"1,000", std::nullopt},
      {"0x10", std::nullopt},
      {"0b1", std::nullopt},
      {"1f", std::nullopt},
      {"\uff18\uff10\uff0e\uff15", std::nullopt},  // full-width full stop
      {"80\uff0e5", std::nullopt},
      {"\u00b2", std::nullopt},    // superscript two is not a decimal digit
      {"\u2467", std::nullopt},    // circled eight
      {"\u200b80", std::nullopt},  // zero-width space is not white space
      {"\ufeff80", std::nullopt},  // nor is a byte-order mark
      // underscores out of place
      {"1__00", std::nullopt},
      {"_100", std::nullopt},
      {"100_", std::nullopt},
      {"1_.5", std::nullopt},
      {"1._5", std::nullopt},
      {"_.5", std::nullopt},
      {"1_e5", std::nullopt},
      {"1e_5", std::nullopt},
      {"1e5_", std::nullopt},
      {"-_1", std::nullopt},
      {"_", std::nullopt},
      {"1_ ", std::nullopt},
      {"1_\u3000", std::nullopt},
      // words
      {"in", std::nullopt},
      {"infin", std::nullopt},
      {"infinityy", std::nullopt},
      {"in f", std::nullopt},
      {"nan(123)", std::nullopt},
      {"nan()", std::nullopt},
      {"nana", std::nullopt},
      {"-nan-", std::nullopt},
      {"inf5", std::nullopt},
      {"1inf", std::nullopt},
      // control characters and escape sequences
      {std::string("8\0", 2) + "0", std::nullopt},
      {std::string("\0", 1), std::nullopt},
      {"\x1b[A", std::nullopt},
      {"80\x1b", std::nullopt},
      {"\x08"
       "80",
       std::nullopt},
      {"\x7f", std::nullopt},
      {"\x1c"
       "80",
       std::nullopt},  // ASCII separators are not white space
      // bad UTF-8
      {"\xff"
       "80",
       std::nullopt},
      {"80\x80", std::nullopt},
      {"8\xc0\xb0", std::nullopt},     // overlong '0'
      {"\xe0\x80\xb0", std::nullopt},  // overlong '0'
      {"\xed\xa0\x80", std::nullopt},  // surrogate
      {"\xf4\x90\x80\x80", std::nullopt},
      {"\xef\xbc", std::nullopt},  // cut-off full-width digit
      {"\xef\xbc\x98\xef\xbc", std::nullopt},
      {"\xc2"
       "80",
       std::nullopt},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
