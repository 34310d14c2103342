#include "files/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/TempTree.h"

namespace fs = std::filesystem;

TEST(DataFolder, ChosenFolder) {
    TempTree tree({{"given/arvendo.cfg", "x"}, {"here/arvendo.cfg", "x"}});
    std::string error;
    ASSERT_EQ(ChooseDataFolder("given", "user", "", error), std::string("given"));
    ASSERT_EQ(ChooseDataFolder("missing", "user", "", error), std::string());
    ASSERT_EQ(error, std::string("the data folder \"missing\" does not exist"));
    error.clear();
    ASSERT_EQ(ChooseDataFolder("given/arvendo.cfg", "user", "", error), std::string());
    ASSERT_EQ(error, std::string("the data folder \"given/arvendo.cfg\" is not a folder"));
    fs::current_path("here");
    error.clear();
    ASSERT_EQ(ChooseDataFolder("", "../user", "", error), fs::current_path().string());
    ASSERT_FALSE(fs::exists("../user"));
}

TEST(DataFolder, UserFolderFilledOnceFromTheSample) {
    TempTree tree({{"sample/arvendo.cfg", "sample"}, {"sample/Wizard/1/Sleep.txt", "Sleep"}});
    std::string error;
    const std::string user = tree.root() + "/home/Dravik/Arvendo";
    ASSERT_EQ(ChooseDataFolder("", user, "sample", error), user);
    ASSERT_TRUE(fs::exists(user + "/Wizard/1/Sleep.txt"));
    // What the user changed there stays on the next start.
    std::ofstream(user + "/arvendo.cfg") << "mine";
    fs::remove(user + "/Wizard/1/Sleep.txt");
    ASSERT_EQ(ChooseDataFolder("", user, "sample", error), user);
    std::ifstream in(user + "/arvendo.cfg");
    std::string content;
    in >> content;
    ASSERT_EQ(content, std::string("mine"));
    ASSERT_FALSE(fs::exists(user + "/Wizard/1/Sleep.txt"));
}

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    CommandLine::Action action;
    std::string folder;
    std::string error;
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, Parses) {
    const CommandLineCase& c = GetParam();
    std::vector<const char*> argv{"arvendo"};
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    const CommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.dataFolder, c.folder);
    EXPECT_EQ(parsed.error, c.error);
}

using A = CommandLine::Action;
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    testing::Values(
        CommandLineCase{"None", {}, A::Run, "", ""},
        CommandLineCase{"Data", {"--data", "lib"}, A::Run, "lib", ""},
        CommandLineCase{"DataEquals", {"--data=my lib"}, A::Run, "my lib", ""},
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
            "UnknownAfterData", {"--data", "lib", "x"}, A::Error, "", "unknown argument \"x\""}),
    [](const testing::TestParamInfo<CommandLineCase>& info) {
        return std::string(info.param.name);
    });

TEST(CommandLine, UsageTellsEveryOption) {
    const std::string usage = UsageText();
    for (const char* part : {"Usage: arvendo", "--data DIR", "--help", "--version", "arvendo.cfg",
                             ".local/share/Dravik/Arvendo"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_EQ(usage.back(), '\n');
}
