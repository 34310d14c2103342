// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds argument lists to the command line's readers and compares what they return.
// ParseCommandLine() does the full reading and reports errors, while RequestedAnswer(),
// RequestsCards() and RequestedLanguage() look early for a few options among those meant for Qt
// and pass over the rest. Argv() turns a list of strings into the argument array they take. The
// readers must agree that the word after --data is a folder's name, even when it looks like an
// option.
std::vector<const char*> Argv(const std::vector<std::string>& args) {
    // The program's name takes the first place, as in main(), so the arguments proper start at
    // index 1.
    std::vector<const char*> argv{"arvendo"};
    // The pointers lead into the caller's strings, which must outlive the array. No null pointer
    // closes it, so the count passed along is what marks its end.
    for (const std::string& a : args) argv.push_back(a.c_str());
    return argv;
}

}  // namespace

struct CommandLineCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    std::vector<std::string> args;
    CommandLine::Action action;
    std::string folder;
    std::string error;
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

// Action, folder and error are compared in every case, so a refused line must also leave the
// folder empty: "--data lib x" ends with no folder although "lib" was read before the error.
TEST_P(CommandLineTest, Parses) {
    const CommandLineCase& c = GetParam();
    const std::vector<const char*> argv = Argv(c.args);
    const CommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.dataFolder, c.folder);
    EXPECT_EQ(parsed.error, c.error);
}

using A = CommandLine::Action;
// Reading goes from left to right. A repeated --data replaces the earlier one, and --help ends the
// reading, so the "--bogus" after it is no error. Options must match whole: "--dat" and
// "--database" are both unknown. Only the first "=" of "--data=" separates, and in "--data a=b"
// the value stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    testing::Values(
        CommandLineCase{"None", {}, A::Run, "", ""},
        CommandLineCase{"Data", {"--data", "lib"}, A::Run, "lib", ""},
        CommandLineCase{"DataEquals", {"--data=my lib"}, A::Run, "my lib", ""},
        CommandLineCase{"DataEqualsInTheValue", {"--data", "a=b"}, A::Run, "a=b", ""},
        CommandLineCase{"LastDataWins", {"--data", "a", "--data", "b"}, A::Run, "b", ""},
        CommandLineCase{"Help", {"--help"}, A::Help, "", ""},
        CommandLineCase{"ShortHelp", {"-h"}, A::Help, "", ""},
        CommandLineCase{"Version", {"--version"}, A::Version, "", ""},
        CommandLineCase{"HelpBeforeABadArgument", {"--help", "--bogus"}, A::Help, "", ""},
        CommandLineCase{
            "DataWithoutAValue", {"--data"}, A::Error, "", "--data needs a folder: --data DIR"},
        CommandLineCase{
            "EmptyData", {"--data", ""}, A::Error, "", "--data was given an empty folder name"},
        CommandLineCase{
            "EmptyDataEquals", {"--data="}, A::Error, "", "--data was given an empty folder name"},
        CommandLineCase{"Unknown", {"--bogus"}, A::Error, "", "unknown argument \"--bogus\""},
        CommandLineCase{
            "PrefixOfAnOption", {"--dat", "x"}, A::Error, "", "unknown argument \"--dat\""},
        CommandLineCase{
            "LongerThanAnOption", {"--database"}, A::Error, "", "unknown argument \"--database\""},
        CommandLineCase{
            "UnknownAfterData", {"--data", "lib", "x"}, A::Error, "", "unknown argument \"x\""}),
    [](const testing::TestParamInfo<CommandLineCase>& test) {
        // Names the instances after their case instead of a number, so a failure tells which
        // arguments were parsed.
        return std::string(test.param.name);
    });

// Before the window system has taken its options, only --help and --version
// are looked for: anything else may be Qt's and is left for later.
TEST(CommandLine, AnswersLookedForAmongQtOptions) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Action action;
    };
    // Run stands for "no answer asked for". The first answer from the left wins, so "--version
    // --help" gives Version, and unknown words such as "--bogus" are passed over where
    // ParseCommandLine() would refuse them.
    const Case cases[] = {
        {{}, A::Run},
        {{"-style", "fusion", "-platform", "offscreen", "--data", "lib"}, A::Run},
        {{"-style", "fusion", "--help"}, A::Help},
        {{"-reverse", "-h", "--version"}, A::Help},
        {{"--bogus", "--version", "--help"}, A::Version},
        {{"--data=x", "--version"}, A::Version},
        // The value of --data is a folder's name, whatever it looks like.
        {{"--data", "--help"}, A::Run},
        {{"--data"}, A::Run},
    };
    for (const Case& c : cases) {
        const std::vector<const char*> argv = Argv(c.args);
        EXPECT_EQ(RequestedAnswer(static_cast<int>(argv.size()), argv.data()), c.action)
            << testing::PrintToString(c.args);
    }
}

// The cards' options: the book, the file and the paper go together.
TEST(CommandLine, CardsOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string book, out, paper, error;
    };
    // The order of the options is free and the paper comes back in lower case, so "Letter" gives
    // "letter"; left out, it stays empty for the caller to settle. Neither --out nor --paper is
    // accepted without --cards, and --cards needs --out.
    const Case cases[] = {
        {{"--cards", "Elandra", "--out", "c.pdf"}, "Elandra", "c.pdf", "", ""},
        {{"--out=c.pdf", "--paper", "Letter", "--cards=My Book"}, "My Book", "c.pdf", "letter", ""},
        {{"--cards", "B", "--out", "c.pdf", "--paper", "A4"}, "B", "c.pdf", "a4", ""},
        {{"--cards", "B"}, "", "", "", "--cards needs --out FILE.pdf"},
        {{"--out", "c.pdf"}, "", "", "", "--out goes with --cards BOOK"},
        {{"--paper", "a4"}, "", "", "", "--paper goes with --cards BOOK"},
        {{"--cards", "B", "--out", "c.pdf", "--paper", "legal"},
         "",
         "",
         "",
         "--paper takes a4 or letter, not \"legal\""},
        {{"--cards", "", "--out", "c.pdf"}, "", "", "", "--cards was given an empty book name"},
        {{"--cards", "B", "--out="}, "", "", "", "--out was given an empty file name"},
        {{"--cards"}, "", "", "", "--cards needs a book name: --cards BOOK"},
    };
    for (const Case& c : cases) {
        const std::vector<const char*> argv = Argv(c.args);
        const CommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        const std::string what = testing::PrintToString(c.args);
        EXPECT_EQ(parsed.error, c.error) << what;
        EXPECT_EQ(parsed.action, c.error.empty() ? A::Run : A::Error) << what;
        // After an error only the message and the action count; the fields below are checked for
        // accepted lines.
        if (!c.error.empty()) continue;
        EXPECT_TRUE(parsed.cards) << what;
        EXPECT_EQ(parsed.cardsBook, c.book) << what;
        EXPECT_EQ(parsed.outFile, c.out) << what;
        EXPECT_EQ(parsed.paper, c.paper) << what;
    }
    // Any of them asks for the offscreen platform, so that its errors too
    // come without a display; the value of --data is only a folder.
    const std::vector<std::vector<std::string>> headless = {
        {"--cards", "B"}, {"-style", "fusion", "--out=x"}, {"--paper", "a4"}};
    // One of the three options is enough, even in a line ParseCommandLine() will refuse, such as
    // --paper alone, because that refusal has to be shown without a display as well.
    for (const auto& args : headless) {
        const std::vector<const char*> argv = Argv(args);
        EXPECT_TRUE(RequestsCards(static_cast<int>(argv.size()), argv.data()))
            << testing::PrintToString(args);
    }
    // In the second list "--cards" is the folder's name given to --data, so the program still
    // opens its windows.
    const std::vector<std::vector<std::string>> windowed = {{}, {"--data", "--cards"}};
    for (const auto& args : windowed) {
        const std::vector<const char*> argv = Argv(args);
        EXPECT_FALSE(RequestsCards(static_cast<int>(argv.size()), argv.data()))
            << testing::PrintToString(args);
    }
}

TEST(CommandLine, UsageTellsEveryOption) {
    const std::string usage = UsageText();
    // Looks for parts and not the whole text, so the wording may change as long as each option,
    // the names of the settings file and data folder, and the Qt options stay mentioned.
    for (const char* part :
         {"Usage: arvendo", "--data DIR", "--cards BOOK", "--out FILE", "--paper SIZE", "--help",
          "--version", "arvendo.cfg", ".local/share/Dravik/Arvendo", "-platform NAME",
          "-style NAME", "-reverse", "-qwindowgeometry"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    // The text ends its own last line, so it can be printed as it is.
    EXPECT_EQ(usage.back(), '\n');
}

// --lang takes one of the languages for the run; before the window system
// has taken its options it is read too, for --help and the first messages.
TEST(CommandLine, LangChoosesTheRunsLanguage) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Action action;
        std::string language;  // what ParseCommandLine keeps
        std::string early;     // what RequestedLanguage reads
        std::string error;
    };
    // The two readers differ on purpose in some rows. For "--lang de" the early one returns
    // nothing and leaves the error to the full parse. For "--lang it --help" it still returns
    // "it", so the help can come in that language. In "--data --lang it" the folder is "--lang",
    // which leaves "it" as an unknown argument.
    const Case cases[] = {
        {{}, A::Run, "", "", ""},
        {{"--lang", "en"}, A::Run, "en", "en", ""},
        {{"--lang=it", "--data", "lib"}, A::Run, "it", "it", ""},
        {{"--lang", "original"}, A::Run, "original", "original", ""},
        {{"--lang", "it", "--lang", "en"}, A::Run, "en", "en", ""},
        {{"--lang", "de"}, A::Error, "", "", "--lang takes en, it or original, not \"de\""},
        // "system" is the profile's choice, not one for a single run.
        {{"--lang", "system"}, A::Error, "", "", "--lang takes en, it or original, not \"system\""},
        {{"--lang"}, A::Error, "", "", "--lang needs a language: --lang en|it|original"},
        {{"--lang", "it", "--help"}, A::Help, "", "it", ""},
        // The value of --data is a folder's name, whatever it looks like.
        {{"--data", "--lang", "it"}, A::Error, "", "", "unknown argument \"it\""},
    };
    for (const Case& c : cases) {
        const std::vector<const char*> argv = Argv(c.args);
        const int argc = static_cast<int>(argv.size());
        const CommandLine parsed = ParseCommandLine(argc, argv.data());
        EXPECT_EQ(parsed.action, c.action) << testing::PrintToString(c.args);
        // The language is compared for a normal run alone; for help or an error, what counts is
        // the early reading checked below.
        if (parsed.action == A::Run) {
            EXPECT_EQ(parsed.language, c.language);
        }
        EXPECT_EQ(parsed.error, c.error) << testing::PrintToString(c.args);
        // Checked for every row, refused ones included, since this reading takes place before the
        // full parse has judged the line.
        EXPECT_EQ(RequestedLanguage(argc, argv.data()), c.early) << testing::PrintToString(c.args);
    }
}
