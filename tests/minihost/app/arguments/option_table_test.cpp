// The argument layer: one table per command reads its arguments and writes its help.
#include "minihost/app/arguments/option_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "minihost/app/arguments/choices.h"

namespace {

using minihost::RenderFields;
using minihost::app::ChoiceValue;
using minihost::app::Command;
using minihost::app::ImageSize;
using minihost::app::OptionTable;
using Outcome = minihost::app::OptionTable::Outcome;

// A command's options as the commands keep theirs: defaults in place, optionals for "not given".
struct Sample {
  std::string out;
  // Stays empty unless --size is read, so a test can tell "not given" from any real size.
  std::optional<ImageSize> size;
  // The initial value doubles as the default that help prints, here "(default: 1)".
  int zoom = 1;
  RenderFields fields = RenderFields::kEven;
  std::optional<float> rate;
  bool skip = false;
  std::vector<std::string> images;
};

// Command needs a function to run, but these tests only read arguments and print help, so it does
// nothing.
int NoRun(const minihost::app::Args&) { return 0; }
// Help builds its usage line from the name and the synopsis: "usage: minihost sample --out FILE
// [options] IMAGE...".
const Command kSample{"sample", "--out FILE [options] IMAGE...", "a command for the tests",
                      NoRun};

// The table is bound to the members of options, so a successful Read shows up there. GoogleTest
// builds a new fixture for each test, so every test starts from the defaults in Sample.
class OptionTableTest : public testing::Test {
 protected:
  OptionTableTest() {
    using namespace minihost::app;
    // A Read without --out is refused with "give --out FILE", and help marks the option
    // "(required)".
    table.Add("--out", TextValue("FILE", "a file name"), options.out, "the file to write")
        .Required();
    // An empty optional has no value to print as its default, so the last argument supplies the
    // words for help. --rate passes none, and its help line shows no default.
    table.Add("--size", ImageSizeValue(), options.size, "the output's size", "the image's size");
    table.Add("--zoom", WholeNumberValue<int>("N", 1, 16), options.zoom, "enlargement");
    table.Add("--fields", ChoiceValue(RenderFieldsChoices()), options.fields, "field order");
    table.Add("--rate", FiniteNumberValue<float>("R"), options.rate, "the rate");
    table.AddFlag("--skip-existing", options.skip, "leave existing files alone");
    // Called with each operand in turn. Returning true accepts it, and the unused string could
    // carry the reason for a refusal.
    table.AcceptOperands("IMAGE...", "the images", [this](const std::string& image, std::string*) {
      options.images.push_back(image);
      return true;
    });
  }

  // Failures leave their message in error, which the tests inspect after a kRefused outcome.
  Outcome Read(const std::vector<std::string>& args) { return table.Read(args, &error); }

  Sample options;
  OptionTable table;
  std::string error;
};

TEST_F(OptionTableTest, ReadsEveryKindOfValueIntoItsMember) {
  // The operands stand before and after the options, so reading must not stop at the first
  // operand, and both images must arrive in their order.
  ASSERT_EQ(Read({"a.png", "--size", "64x48", "--out", "m.png", "--zoom", "3", "--fields", "odd",
                  "--rate", "2.5", "--skip-existing", "b.png"}),
            Outcome::kRead)
      << error;
  EXPECT_EQ(options.out, "m.png");
  ASSERT_TRUE(options.size);
  EXPECT_EQ(options.size->width, 64);
  EXPECT_EQ(options.size->height, 48);
  EXPECT_EQ(options.zoom, 3);
  EXPECT_EQ(options.fields, RenderFields::kOdd);
  // 2.5 has an exact binary form, so comparing floats for equality holds here.
  EXPECT_EQ(options.rate, 2.5f);
  EXPECT_TRUE(options.skip);
  EXPECT_EQ(options.images, (std::vector<std::string>{"a.png", "b.png"}));
}

TEST_F(OptionTableTest, TakesAValueAfterAnEqualsSignAsAfterASpace) {
  // Both forms are mixed in one call: --zoom takes the next argument while its neighbours carry
  // their values after the equals sign.
  ASSERT_EQ(Read({"--out=a=b.png", "--size=64x48", "--zoom", "3", "--fields=odd"}), Outcome::kRead)
      << error;
  EXPECT_EQ(options.out, "a=b.png");  // only the first '=' separates
  ASSERT_TRUE(options.size);
  EXPECT_EQ(options.size->width, 64);
  EXPECT_EQ(options.zoom, 3);
  EXPECT_EQ(options.fields, RenderFields::kOdd);
}

TEST_F(OptionTableTest, LeavesDefaultsOfOptionsNotGiven) {
  // --out is the only required option, so this is the shortest argument list that can be read.
  ASSERT_EQ(Read({"--out", "m.png"}), Outcome::kRead) << error;
  EXPECT_FALSE(options.size);
  EXPECT_FALSE(options.rate);
  EXPECT_EQ(options.zoom, 1);
  EXPECT_EQ(options.fields, RenderFields::kEven);
  EXPECT_FALSE(options.skip);
}

TEST_F(OptionTableTest, RefusalsSayWhatIsWrongWithWhichOption) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // A missing value is worded "needs", a bad one "takes ... not", and an empty value after '='
  // counts as bad rather than missing. All cases share one table, so the lone "a.png" must be
  // refused for lacking --out although earlier cases passed it: presence is judged per Read, not
  // from the member's value.
  for (const Case& c : std::vector<Case>{
           {{"--out", "m.png", "--bogus"}, "unknown option '--bogus'"},
           {{"--out", "m.png", "--bogus", "1"}, "unknown option '--bogus'"},
           {{"--out"}, "--out needs a file name"},
           {{"--out", "m.png", "--zoom"}, "--zoom needs a whole number from 1 to 16"},
           {{"--out", "m.png", "--zoom", "17"},
            "--zoom takes a whole number from 1 to 16, not '17'"},
           {{"--out", "m.png", "--fields", "sideways"},
            "--fields takes even|odd|none, not 'sideways'"},
           {{"--out", "m.png", "--rate", "inf"}, "--rate takes a finite number, not 'inf'"},
           {{"--out", "m.png", "--size", "0x1"}, "--size takes WxH with sides from 1 to"},
           {{"a.png"}, "give --out FILE"},
           {{"--out=m.png", "--skip-existing=yes"}, "--skip-existing takes no value"},
           {{"--out=m.png", "--bogus=1"}, "unknown option '--bogus'"},
           {{"--out=m.png", "--zoom="}, "--zoom takes a whole number from 1 to 16, not ''"},
       }) {
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    EXPECT_EQ(Read(c.args), Outcome::kRefused) << joined;
    // A search with rfind from position 0 matches only at the start, so this is a prefix test. The
    // --size case relies on it, because its expected text stops before the upper limit.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << joined << ": " << error;
  }
}

TEST_F(OptionTableTest, HelpIsAskedAnywhereAndReadsNothing) {
  // Help wins even when a bad value or an unknown option comes before it, and when the required
  // --out is absent.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"--zoom", "99", "-h"}, {"--bogus", "--help"}}) {
    EXPECT_EQ(Read(args), Outcome::kHelpAsked);
  }
  // The 99 given ahead of -h must not have reached the member.
  EXPECT_EQ(options.zoom, 1);
}

TEST_F(OptionTableTest, ChecksRunAfterEveryArgumentInTheirOrder) {
  std::vector<std::string> seen;
  // Recording options.out shows that values are already stored when the first check runs.
  table.AddCheck([&](std::string*) {
    seen.push_back("first saw " + options.out);
    return true;
  });
  table.AddCheck([&](std::string* why) {
    seen.push_back("second");
    *why = "the second check refuses";
    // Returning false ends the checks, so "third" is never recorded and this check's message
    // becomes the error.
    return false;
  });
  table.AddCheck([&](std::string*) {
    seen.push_back("third");
    return true;
  });
  EXPECT_EQ(Read({"--out", "last.png"}), Outcome::kRefused);
  EXPECT_EQ(error, "the second check refuses");
  EXPECT_EQ(seen, (std::vector<std::string>{"first saw last.png", "second"}));
}

TEST(OptionTable, OperandsAreRefusedWhereTheCommandTakesNone) {
  std::string out;
  OptionTable table;
  // AcceptOperands is not called on this table. In the arguments below "a" is the value of --out,
  // which leaves "stray" as the only operand.
  table.Add("--out", minihost::app::TextValue("FILE", "a file name"), out, "the file");
  std::string error;
  EXPECT_EQ(table.Read({"--out", "a", "stray"}, &error), Outcome::kRefused);
  EXPECT_EQ(error, "unexpected argument 'stray'");
}

TEST_F(OptionTableTest, HelpListsEveryOptionWithItsValuesAndDefault) {
  const std::string help = table.Help(kSample);
  EXPECT_EQ(help.rfind("usage: minihost sample --out FILE [options] IMAGE...\n", 0), 0u) << help;
  // The descriptions begin at column 32. The lines cover a required option, a default given in
  // words, a default taken from the member and an unset optional without one. Each line is
  // searched for separately, so their order is not checked.
  for (const char* line : {
           "  IMAGE...                      the images\n",
           "  --out FILE                    the file to write (required)\n",
           "  --size WxH                    the output's size (default: the image's size)\n",
           "  --zoom N                      enlargement (default: 1)\n",
           "  --fields even|odd|none        field order (default: even)\n",
           "  --rate R                      the rate\n",
           "  --skip-existing               leave existing files alone\n",
           "  --help                        print this help and exit\n",
       }) {
    EXPECT_NE(help.find(line), std::string::npos) << line << "in\n" << help;
  }
}

TEST(OptionTable, HelpWrapsLongTextBelowItsColumn) {
  std::string value;
  OptionTable table;
  std::string text;
  // Forty times five characters make 200, which cannot fit on one line of at most 100.
  for (int i = 0; i < 40; ++i) text += "word ";
  table.Add("--long", minihost::app::TextValue("X", "x"), value, text);
  const std::string help = table.Help(kSample);
  const size_t begin = help.find("  --long X");
  // The --help entry follows the table's own options, so its position marks where the wrapped text
  // ends.
  const size_t end = help.find("  --help");
  ASSERT_LT(begin, end) << help;
  std::vector<std::string> lines;
  // Each step moves to the character after the next newline, and the loop stops on reaching the
  // --help line.
  for (size_t at = begin; at < end; at = help.find('\n', at) + 1) {
    lines.push_back(help.substr(at, help.find('\n', at) - at));
  }
  ASSERT_GE(lines.size(), 2u) << help;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 100u) << lines[i];
    if (i > 0) {
      // Continuation lines need exactly 32 spaces before the first word: fewer would leave the
      // column, and one more would mean a space carried over from the break.
      EXPECT_EQ(lines[i].rfind(std::string(32, ' ') + "word", 0), 0u) << lines[i];
    }
  }
}

TEST(ChoiceTables, ParseWhatTheyPrint) {
  using minihost::app::ChoiceTable;
  // The parameter is generic because the tables hold different value types. A failed ASSERT_TRUE
  // leaves only this lambda, so the remaining tables are still tried.
  auto roundTrips = [](const auto& table) {
    for (const auto& entry : table.Entries()) {
      auto parsed = table.Parse(entry.name);
      ASSERT_TRUE(parsed) << entry.name;
      EXPECT_EQ(*table.Name(*parsed), entry.name);
    }
    // Names match by exact case, and an empty text is no name in any table.
    EXPECT_FALSE(table.Parse("EVEN"));
    EXPECT_FALSE(table.Parse(""));
  };
  roundTrips(minihost::app::FieldOrderChoices());
  roundTrips(minihost::app::EndConditionChoices());
  roundTrips(minihost::app::FilterChoices());
  roundTrips(minihost::app::AlphaSourceChoices());
  roundTrips(minihost::app::MonoOutputChoices());
  roundTrips(minihost::app::MapClassChoices());
  roundTrips(minihost::app::RenderFieldsChoices());
  roundTrips(minihost::app::DepthChoices());
  // Values as the settings interface numbers them; one without a name prints as its number.
  EXPECT_EQ(minihost::app::AlphaSourceChoices().Parse("rgb"), 2);
  EXPECT_EQ(minihost::app::AlphaSourceChoices().List(), "image|rgb|none");
  // The alpha table has no name for 1, so the number itself is printed, while the filter table
  // below names its 1 "sat".
  EXPECT_EQ(NameOrNumber(minihost::app::AlphaSourceChoices(), 1), "1");
  EXPECT_EQ(NameOrNumber(minihost::app::FilterChoices(), 1), "sat");
}

}  // namespace
