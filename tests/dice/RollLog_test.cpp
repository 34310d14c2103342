// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/RollLog.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "dice/RollLogService.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

namespace {

// Only the total and the name vary, and the text ends in "= 14" whatever the total is. Two entries
// without a name whose totals have the same number of digits therefore encode to lines of one
// length, which the rotation test counts on.
RollLogEntry Entry(long long total, std::string name = {}) {
    RollLogEntry e;
    e.time = "2027-01-03T10:15:02+01:00";
    e.source = kSourceCli;
    e.expression = "4d6kh3";
    e.dice = {{"6", "5", "3", "1d"}};
    e.total = total;
    e.text = "4d6kh3: [6, 5, 3, 1d] = 14";
    e.name = std::move(name);
    return e;
}

// Opened as binary so the bytes come back as they are on disk. A file that cannot be opened gives
// an empty string, not a failure.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Finds the logs renamed aside by their "rolls-" prefix; the current rolls.jsonl has a dot there
// and stays out. The names are sorted because a directory iterator gives them in no set order. The
// folder must exist, or the iterator throws.
std::vector<std::string> RotatedFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("rolls-", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(RollLogLine, EncodesOneLineAndDecodesBack) {
    // The name mixes characters with a short escape, control characters without one, and UTF-8 of
    // two and three bytes, so one round trip covers each way a character can be written.
    RollLogEntry e = Entry(-3, "Quote \" back \\ tab \t line\n\x01 del \x7f é ☃");
    e.source = kSourceCritical;
    e.roll = 19;
    e.critical = "critical; Adbomen; severity 3";
    const std::string line = EncodeRollLogLine(e);
    // The log holds one entry per line, so a raw newline from a name would cut the entry in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find(R"("name":"Quote \" back \\ tab \t line\n\u0001 del \u007f é ☃")"),
              std::string::npos)
        << line;
    const auto back = DecodeRollLogLine(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(*back, e);

    // The optional keys stay out when empty.
    const std::string plain = EncodeRollLogLine(Entry(14));
    EXPECT_EQ(plain,
              R"({"time":"2027-01-03T10:15:02+01:00","source":"cli","expression":"4d6kh3",)"
              R"("dice":[["6","5","3","1d"]],"total":14,"text":"4d6kh3: [6, 5, 3, 1d] = 14"})");

    // A name in Windows-1252 is written as UTF-8.
    const auto latin = DecodeRollLogLine(EncodeRollLogLine(Entry(1, "Caf\xe9")));
    ASSERT_TRUE(latin);
    // The lone byte E9 is no valid UTF-8. Read as Windows-1252 it is U+00E9, which takes the two
    // bytes C3 A9.
    EXPECT_EQ(latin->name, "Caf\xc3\xa9");
}

TEST(RollLogLine, MadeFromAResult) {
    CrtRandom random;
    // The seed makes the roll repeatable, but the checks compare the entry with the result itself
    // and so hold for whatever dice come up.
    random.Seed(5);
    std::string error;
    const auto result = RollDiceText("2x1d20+1", random, error);
    ASSERT_TRUE(result) << error;
    const RollLogEntry e = MakeRollLogEntry(kSourceSpell, *result, "Magic Missile");
    EXPECT_EQ(e.source, "spell");
    EXPECT_EQ(e.expression, "2x1d20+1");
    EXPECT_EQ(e.total, result->total);
    // One group of dice for each of the two repetitions, not one flat list.
    EXPECT_EQ(e.dice.size(), 2u);
    EXPECT_EQ(e.text, FormatRollResult(*result));
    EXPECT_EQ(e.name, "Magic Missile");
    // ISO 8601 with its offset: 2027-01-03T10:15:02+01:00.
    ASSERT_EQ(e.time.size(), 25u) << e.time;
    // Positions 0 to 18 hold date and time, 19 the sign of the offset and 22 its colon. Only the
    // shape is checked, since the offset depends on the machine's time zone.
    EXPECT_EQ(e.time[10], 'T');
    EXPECT_TRUE(e.time[19] == '+' || e.time[19] == '-') << e.time;
    EXPECT_EQ(e.time[22], ':');
}

TEST(RollLogLine, ALabelRoundTripsAndOldLinesReadAsBefore) {
    CrtRandom random;
    random.Seed(5);
    std::string error;
    const auto labelled = RollDiceText("1d20[to hit]+1d4[bless]", random, error);
    ASSERT_TRUE(labelled) << error;
    // Without a comment on the roll, the labels of its terms are joined in the order they are
    // written.
    EXPECT_EQ(MakeRollLogEntry(kSourceCli, *labelled).label, "to hit, bless");
    const auto commented = RollDiceText("1d20[to hit]+5 # attack", random, error);
    ASSERT_TRUE(commented) << error;
    const RollLogEntry e = MakeRollLogEntry(kSourceCli, *commented);
    EXPECT_EQ(e.label, "attack");  // the comment names the roll

    const std::string line = EncodeRollLogLine(e);
    EXPECT_NE(line.find(R"(,"label":"attack")"), std::string::npos) << line;
    const auto back = DecodeRollLogLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, e);
    // A line of before has no label; a label that is no string is skipped,
    // the roll kept.
    const std::string old = EncodeRollLogLine(Entry(14));
    ASSERT_TRUE(DecodeRollLogLine(old));
    EXPECT_EQ(DecodeRollLogLine(old)->label, "");
    std::string odd = old;
    // size() - 1 is the place of the closing brace, so the odd key goes in as the last one of an
    // object that is still well formed.
    odd.insert(odd.size() - 1, R"(,"label":[1])");
    const auto kept = DecodeRollLogLine(odd);
    ASSERT_TRUE(kept) << odd;
    EXPECT_EQ(kept->label, "");
    EXPECT_EQ(kept->total, 14);
    // The label is the last column, so its value stands right before the line end.
    EXPECT_NE(EncodeRollLogCsvRow(e).find(",attack\r\n"), std::string::npos);
}

TEST(RollLogLine, BadLinesAreRefused) {
    // Each line breaks a rule of its own: no complete object, a required key left out, a value of
    // the wrong type, a total that is no plain integer, a bad escape, half a surrogate pair,
    // invalid UTF-8, a raw tab in a string, or text after the object. Unlike an odd label, an odd
    // dice or roll value costs the whole line.
    for (const char* line :
         {"", "{", "[]", "null", "{\"time\":\"t\"}",
          R"({"time":"t","source":"s","expression":"e"})",
          R"({"time":"t","source":"s","expression":"e","total":"14"})",
          R"({"time":"t","source":"s","expression":"e","total":1.5})",
          R"({"time":1,"source":"s","expression":"e","total":1})",
          R"({"time":"t","source":"s","expression":"e","total":1,"dice":[1]})",
          R"({"time":"t","source":"s","expression":"e","total":1,"roll":"x"})",
          R"({"time":"t\x","source":"s","expression":"e","total":1})",
          R"({"time":"\ud800","source":"s","expression":"e","total":1})",
          "{\"time\":\"\xff\",\"source\":\"s\",\"expression\":\"e\",\"total\":1}",
          "{\"time\":\"a\tb\",\"source\":\"s\",\"expression\":\"e\",\"total\":1}",
          R"({"time":"t","source":"s","expression":"e","total":1} x)",
          R"({"time":"t","source":"s","expression":"e","total":1)",
          R"({"time":"t","source":"s","expression":"e","total":01})"})
        EXPECT_FALSE(DecodeRollLogLine(line)) << line;

    // What a later version may add is skipped; escapes and spaces are read.
    const auto e = DecodeRollLogLine(
        R"( { "time" : "\u00e9\ud83c\udfb2" , "source":"s","expression":"e","total":-7,)"
        R"("later":{"a":[1.5e3,true,false,null,{}]}} )");
    ASSERT_TRUE(e);
    // The pair d83c dfb2 joins to U+1F3B2: 0x10000 + 0x3c * 0x400 + 0x3b2. The decoder must join
    // the halves before writing UTF-8.
    EXPECT_EQ(e->time, "é🎲");
    EXPECT_EQ(e->total, -7);

    // Nesting within the bound is skipped, beyond it the line is refused.
    auto nested = [](int depth) {
        // The object itself is the first level, so depth - 1 arrays make up the rest: for a depth
        // of 3 the value is [["]"]]. The bracket inside the innermost string must not count as
        // closing an array.
        return R"({"time":"t","source":"s","expression":"e","total":1,"x":)" +
               std::string(depth - 1, '[') + "\"]\"" + std::string(depth - 1, ']') + "}";
    };
    EXPECT_TRUE(DecodeRollLogLine(nested(kMaxRollLogDepth)));
    EXPECT_FALSE(DecodeRollLogLine(nested(kMaxRollLogDepth + 1)));
    // Brackets in a string, after an escaped quote, are no nesting.
    EXPECT_TRUE(DecodeRollLogLine(R"({"time":"t","source":"s","expression":"e","total":1,)"
                                  R"("x":"\"\\)" +
                                  std::string(kMaxRollLogDepth + 1, '[') + "\"}"));
}

// Lines as the log has always written them: every writer and reader of the
// files keeps to them byte for byte.
TEST(RollLogLine, WritesTheLinesItAlwaysWrote) {
    RollLogEntry plain = Entry(14);
    RollLogEntry critical = plain;
    critical.source = kSourceCritical;
    critical.dice = {{"19C"}};
    critical.total = -3;
    critical.name = "Long Sword";
    critical.roll = 19;
    critical.critical = "critical; Adbomen; severity 3";
    RollLogEntry controls = plain;
    controls.name = "Ctl \b \f \x01 \x1f \x7f q\" bs\\ / tab\t nl\n cr\r é ☃ 🎲";
    controls.dice = {};
    // The largest value cannot pass through a double unchanged, so this catches a decoder that
    // reads totals as floating point.
    controls.total = std::numeric_limits<long long>::max();
    RollLogEntry latin = plain;
    // In Windows-1252 the bytes 80 and 9f are the euro sign and Ÿ; read as Latin-1 they would be
    // control characters.
    latin.name = "Caf\xe9 \x80 \x9f";
    latin.expression = "2x1d20+1";
    // A group without dice in the middle of a roll is kept as [], so the number of groups
    // survives.
    latin.dice = {{"3"}, {"20C", "1d"}, {}};
    latin.total = std::numeric_limits<long long>::min();
    latin.roll = std::numeric_limits<int>::min();
    latin.critical = "x";
    // An empty text is still written as a key, while an empty name, critical or label is left out.
    latin.text = "";
    const struct {
        RollLogEntry entry;
        const char* line;
    } cases[] = {
        {plain, R"({"time":"2027-01-03T10:15:02+01:00","source":"cli","expression":"4d6kh3",)"
                R"("dice":[["6","5","3","1d"]],"total":14,"text":"4d6kh3: [6, 5, 3, 1d] = 14"})"},
        {critical,
         R"({"time":"2027-01-03T10:15:02+01:00","source":"critical","expression":"4d6kh3",)"
         R"("dice":[["19C"]],"total":-3,"text":"4d6kh3: [6, 5, 3, 1d] = 14","name":"Long Sword",)"
         R"("roll":19,"critical":"critical; Adbomen; severity 3"})"},
        {controls,
         R"({"time":"2027-01-03T10:15:02+01:00","source":"cli","expression":"4d6kh3",)"
         R"("dice":[],"total":9223372036854775807,"text":"4d6kh3: [6, 5, 3, 1d] = 14",)"
         R"("name":"Ctl \u0008 \u000c \u0001 \u001f \u007f q\" bs\\ / tab\t nl\n cr\r é ☃ 🎲"})"},
        {latin, R"({"time":"2027-01-03T10:15:02+01:00","source":"cli","expression":"2x1d20+1",)"
                R"("dice":[["3"],["20C","1d"],[]],"total":-9223372036854775808,"text":"",)"
                R"("name":"Café € Ÿ","roll":-2147483648,"critical":"x"})"},
        {RollLogEntry{},
         R"({"time":"","source":"","expression":"","dice":[],"total":0,"text":""})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeRollLogLine(c.entry), c.line);
        const auto back = DecodeRollLogLine(c.line);
        ASSERT_TRUE(back) << c.line;
        // Compares lines, not entries: the name in Windows-1252 comes back as UTF-8 and so differs
        // from the entry that went in. Encoding it again must not convert it a second time.
        EXPECT_EQ(EncodeRollLogLine(*back), c.line);
    }

    // A writer's id and number go last, and read back.
    RollLogEntry own = plain;
    own.writer = "0a1b2c";
    own.sequence = 7;
    const std::string line = EncodeRollLogLine(own);
    // The tail is 27 characters long: 18 for the writer with its comma and key, 7 for the comma
    // and key of the number, then 7 and the closing brace.
    EXPECT_EQ(line.substr(line.size() - 27), R"(,"writer":"0a1b2c","seq":7})");
    EXPECT_EQ(DecodeRollLogLine(line), own);
    EXPECT_FALSE(DecodeRollLogLine(line.substr(0, line.size() - 3) + "-7}"));
    EXPECT_NE(NewRollLogWriterId(), NewRollLogWriterId());
}

TEST(RollLog, AppendsAndReadsBackSkippingBadLines) {
    TempTree tree;
    // None of the folders below the root exist yet, so the first append has to create the whole
    // path.
    const std::string folder = tree.root() + "/state/Dravik/Arvendo";
    CRollLog log(folder);
    ASSERT_TRUE(log.Append(Entry(1))) << log.Error();
    ASSERT_TRUE(log.AppendLine("not json"));
    ASSERT_TRUE(log.Append(Entry(2)));
    // An empty line must not raise the skipped count, which is 2 further down.
    ASSERT_TRUE(log.AppendLine(""));
    ASSERT_TRUE(log.Append(Entry(3)));
    // Masked with perms::all so that bits such as set-group-ID, which a folder may take from its
    // parent, do not disturb the comparison. The folder must be open to its owner alone.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(log.Path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The lock file's mode is checked after a rotation, when the file is sure to be there.
    ASSERT_TRUE(log.RotateNow()) << log.Error();
    EXPECT_EQ(fs::status(folder + "/" + kRollLogLockName).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // One rotation left one renamed file and no rolls.jsonl, so this puts the lines back under the
    // current name. With several files, each rename would overwrite the one before.
    for (const std::string& name : RotatedFiles(folder))
        fs::rename(folder + "/" + name, log.Path());
    // A torn last line: the program that wrote it died half way.
    {
        std::ofstream out(log.Path(), std::ios::app | std::ios::binary);
        out << R"({"time":"t","source":"cli","expr)";
    }
    const RollLogContents contents = ReadRollLogFile(log.Path());
    EXPECT_EQ(contents.error, "");
    ASSERT_EQ(contents.entries.size(), 3u);
    EXPECT_EQ(contents.entries[2].total, 3);
    EXPECT_EQ(contents.skipped, 2u);  // "not json" and the torn line

    // The next entry starts a line of its own rather than finish the torn one.
    ASSERT_TRUE(log.Append(Entry(4)));
    const RollLogContents after = ReadRollLogFile(log.Path());
    ASSERT_EQ(after.entries.size(), 4u);
    EXPECT_EQ(after.entries.back().total, 4);
    // The torn line is ended by the append, not removed, so it still counts once.
    EXPECT_EQ(after.skipped, 2u);

    // A log that does not exist yet reads as an empty one, without an error.
    const RollLogContents missing = ReadRollLogFile(tree.root() + "/none.jsonl");
    EXPECT_TRUE(missing.entries.empty());
    EXPECT_EQ(missing.error, "");
}

TEST(RollLog, RefusesALinkOrAFolderInPlaceOfTheLog) {
    TempTree tree;
    tree.Write("elsewhere.txt", "keep me\n");
    fs::create_directories(tree.root() + "/log");
    // The link stands exactly where the log would be. An append that followed it would write into
    // a file outside the folder, so the target's content is read back afterwards.
    fs::create_symlink(tree.root() + "/elsewhere.txt", tree.root() + "/log/rolls.jsonl");
    CRollLog log(tree.root() + "/log");
    EXPECT_FALSE(log.Append(Entry(1)));
    EXPECT_NE(log.Error(), "");
    EXPECT_EQ(ReadAll(tree.root() + "/elsewhere.txt"), "keep me\n");

    tree.Write("file", "x");
    // A path below a plain file can never become a folder, so this fails even for a user whom
    // permissions do not stop.
    CRollLog blocked(tree.root() + "/file/below");
    EXPECT_FALSE(blocked.Append(Entry(1)));
    EXPECT_NE(blocked.Error(), "");
}

TEST(RollLog, RotatesAtItsSizeWithoutLosingOrOverwriting) {
    TempTree tree;
    CRollLog log(tree.root());
    // Totals of three digits: lines of one length.
    const std::size_t lineBytes = EncodeRollLogLine(Entry(100)).size() + 1;
    // Exactly ten lines fit. Totals 100 to 109, 110 to 119 and 120 to 129 end up in renamed files,
    // and 130 to 134 stay in rolls.jsonl.
    log.SetRotateBytes(lineBytes * 10);
    for (int i = 0; i < 35; ++i) ASSERT_TRUE(log.Append(Entry(100 + i))) << log.Error();
    const std::vector<std::string> rotated = RotatedFiles(tree.root());
    // 35 lines of which 10 per file: three renamed, five lines in rolls.jsonl.
    ASSERT_EQ(rotated.size(), 3u);
    for (const std::string& name : rotated) {
        EXPECT_EQ(fs::file_size(tree.root() + "/" + name), lineBytes * 10) << name;
        EXPECT_EQ(name.substr(name.size() - 6), ".jsonl");
    }
    EXPECT_EQ(fs::file_size(log.Path()), lineBytes * 5);

    // Reading the folder joins the renamed files and the current one, oldest first, so the totals
    // must run on without a gap or a repeat.
    const RollLogContents all = ReadRollLogFolder(tree.root());
    ASSERT_EQ(all.entries.size(), 35u);
    for (int i = 0; i < 35; ++i) EXPECT_EQ(all.entries[static_cast<std::size_t>(i)].total, 100 + i);

    // Clearing renames aside too; an empty log is left alone.
    ASSERT_TRUE(log.RotateNow());
    // A rotation leaves no empty log behind; the next append makes the file anew. The second
    // rotation then has nothing to rename and still succeeds.
    EXPECT_FALSE(fs::exists(log.Path()));
    EXPECT_EQ(RotatedFiles(tree.root()).size(), 4u);
    ASSERT_TRUE(log.RotateNow());
    EXPECT_EQ(RotatedFiles(tree.root()).size(), 4u);
    EXPECT_EQ(ReadRollLogFolder(tree.root()).entries.size(), 35u);
}

TEST(RollLog, AWriterReopensAfterAnotherRenamedTheLog) {
    TempTree tree;
    CRollLog first(tree.root()), second(tree.root());
    ASSERT_TRUE(first.Append(Entry(1)));
    ASSERT_TRUE(second.RotateNow());
    // A writer that went on with the file it had opened before the rename would put this entry
    // into the renamed one, and rolls.jsonl would lack it.
    ASSERT_TRUE(first.Append(Entry(2)));
    const RollLogContents now = ReadRollLogFile(first.Path());
    ASSERT_EQ(now.entries.size(), 1u);
    EXPECT_EQ(now.entries[0].total, 2);
}

namespace {

// Two programs appending `lines` entries each at once, the log renamed at
// `rotateBytes`; every entry of both must be whole and in its writer's order.
void TwoWritersAtOnce(std::uintmax_t rotateBytes) {
    TempTree tree;
    constexpr int kLines = 10000;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // Made after the fork, so that the two children share neither an open file nor a lock,
            // just as two separate programs would not.
            CRollLog log(tree.root());
            log.SetRotateBytes(rotateBytes);
            for (int i = 0; i < kLines; ++i)
                if (!log.Append(Entry(i, c == 0 ? "first" : "second"))) _exit(1);
            // _exit ends the child here: it must not go on into the parent's checks, nor run exit
            // handlers or flush buffers copied from the parent. A failed append reaches the parent
            // only as exit status 1.
            _exit(0);
        }
    }
    // Both children must have ended before the folder is read, or the count would be taken
    // halfway.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const RollLogContents all = ReadRollLogFolder(tree.root());
    EXPECT_EQ(all.skipped, 0u);
    ASSERT_EQ(all.entries.size(), 2u * kLines);
    // The next total expected of each writer. The two may interleave freely: first 0, second 0,
    // first 1 is fine, but first 1 before first 0 fails, as does a lost or doubled entry.
    long long next[2] = {0, 0};
    for (const RollLogEntry& e : all.entries) {
        const int c = e.name == "first" ? 0 : 1;
        ASSERT_EQ(e.total, next[c]) << e.name;
        ++next[c];
    }
}

}  // namespace

TEST(RollLog, TwoProgramsAppendingAtOnceNeverMixTheirLines) {
    TwoWritersAtOnce(kRollLogRotateBytes);
}

// The 20000 lines are each a little over 160 bytes, so a limit of 64 KiB makes for about fifty
// renames while both programs write.
TEST(RollLog, TwoProgramsAppendingAcrossRotations) { TwoWritersAtOnce(64 * 1024); }

TEST(RollLogFollower, GivesWhatIsAppendedAcrossRotations) {
    TempTree tree;
    CRollLog log(tree.root());
    CRollLogFollower follower(tree.root());
    // Polling before any log exists gives nothing, and the follower must still pick the log up
    // once it appears.
    EXPECT_TRUE(follower.Poll().empty());
    ASSERT_TRUE(log.Append(Entry(1)));
    ASSERT_TRUE(log.Append(Entry(2)));
    auto got = follower.Poll();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].total, 2);
    EXPECT_TRUE(follower.Poll().empty());

    // Half a line waits for its end.
    const std::string line = EncodeRollLogLine(Entry(3));
    {
        std::ofstream out(log.Path(), std::ios::app | std::ios::binary);
        // Flushed so the half line is really in the file when the follower polls; left in the
        // stream's buffer, it would test nothing.
        out << line.substr(0, 10) << std::flush;
        EXPECT_TRUE(follower.Poll().empty());
        out << line.substr(10) << '\n';
    }
    got = follower.Poll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].total, 3);

    // Renamed aside: the last line of the old file, then the new one.
    ASSERT_TRUE(log.Append(Entry(4)));
    ASSERT_TRUE(log.RotateNow());
    ASSERT_TRUE(log.Append(Entry(5)));
    // Entry 4 was not polled before the rename. The follower has to finish the old file before it
    // turns to the new one, or 4 would be lost or come after 5.
    got = follower.Poll();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].total, 4);
    EXPECT_EQ(got[1].total, 5);
    // The half line was held back, not counted as a bad one.
    EXPECT_EQ(follower.Skipped(), 0u);
}

TEST(RollLogService, AFailingLogIsToldOnceAndNeverStopsARoll) {
    TempTree tree;
    tree.Write("file", "x");
    // Atomic because the handler may be called from a thread other than the test's.
    std::atomic<int> told{0};
    SetRollLogProblemHandler([&](const std::string& problem) {
        EXPECT_NE(problem, "");
        ++told;
    });
    SetRollLogFolder(tree.root() + "/file/below");
    LogRoll(Entry(1));
    LogRoll(Entry(2));
    // Entries are queued, so the state may only be looked at once the queue has been worked off.
    FlushRollLog();
    EXPECT_TRUE(RollLogUnavailable());
    EXPECT_NE(RollLogProblem(), "");
    EXPECT_EQ(told.load(), 1);

    SetRollLogFolder(tree.root() + "/good");
    LogRoll(Entry(3));
    FlushRollLog();
    // The failure is not final: a new folder that can be written to clears it.
    EXPECT_FALSE(RollLogUnavailable());
    const RollLogContents contents = ReadRollLogFile(tree.root() + "/good/rolls.jsonl");
    ASSERT_EQ(contents.entries.size(), 1u);
    EXPECT_EQ(contents.entries[0].total, 3);
    // The handler refers to the local counter and must be gone before this test returns. Handler
    // and folder belong to the whole process, so they are reset for the tests that follow.
    SetRollLogProblemHandler({});
    SetRollLogFolder({});
}

// A folder set while another thread logs: each entry lands whole in the
// folder that was set when it was queued, none lost, none in two.
TEST(RollLogService, TheFolderChangesWhileAnotherThreadLogs) {
    TempTree tree;
    constexpr int kEntries = 400;
    std::atomic<int> queued{0};
    SetRollLogFolder(tree.root() + "/f0");
    std::thread roller([&] {
        for (int i = 0; i < kEntries; ++i) {
            LogRoll(Entry(i));
            ++queued;
        }
    });
    // Starts at 1 because f0 is already set. When the loop ends, the folders used are f0 up to
    // folders - 1; how many there are depends on how the threads were scheduled.
    int folders = 1;
    for (; queued.load() < kEntries; ++folders)
        SetRollLogFolder(tree.root() + "/f" + std::to_string(folders));
    roller.join();
    // What was queued before a change is written to the folder it left.
    SetRollLogFolder(tree.root() + "/last");
    std::vector<long long> totals;
    // No flush is called first: setting the last folder must itself have seen the queue written
    // out. Reading the folders in the order they were set gives the totals in the order they were
    // queued.
    for (int f = 0; f < folders; ++f) {
        const RollLogContents c = ReadRollLogFolder(tree.root() + "/f" + std::to_string(f));
        EXPECT_EQ(c.skipped, 0u);
        for (const RollLogEntry& e : c.entries) totals.push_back(e.total);
    }
    ASSERT_EQ(totals.size(), static_cast<std::size_t>(kEntries));
    for (int i = 0; i < kEntries; ++i) EXPECT_EQ(totals[i], i);
    // The last entry was queued before this folder was set, so nothing may have landed in it.
    EXPECT_FALSE(fs::exists(tree.root() + "/last/rolls.jsonl"));
    SetRollLogFolder({});
}

TEST(RollLogFolder, FollowsXdgStateHome) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied at once, since setenv may change or release what getenv's pointer refers to. After
    // this the pointer serves only to tell whether the variable was set.
    const std::string keep = saved ? saved : "";
    setenv("XDG_STATE_HOME", "/somewhere/state", 1);
    EXPECT_EQ(RollLogFolder(), "/somewhere/state/Dravik/Arvendo");
    setenv("XDG_STATE_HOME", "relative/state", 1);
    // The XDG rules want an absolute path, so a relative one is ignored and the default below HOME
    // is used.
    EXPECT_EQ(RollLogFolder(), std::string(std::getenv("HOME")) + "/.local/state/Dravik/Arvendo");
    // Unset and empty are different states, so a variable that was not set is removed again, not
    // set to "".
    if (saved)
        setenv("XDG_STATE_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

TEST(RollLogLine, TimesAndCsv) {
    // 2027-01-03T09:15:02Z, written four ways.
    const std::time_t utc = 1798967702;
    EXPECT_EQ(ParseIsoTime("2027-01-03T09:15:02Z"), utc);
    EXPECT_EQ(ParseIsoTime("2027-01-03T10:15:02+01:00"), utc);
    // Four and a half hours behind UTC: 04:45:02 + 4:30 = 09:15:02. The colon in the offset may be
    // left out.
    EXPECT_EQ(ParseIsoTime("2027-01-03T04:45:02-0430"), utc);
    EXPECT_EQ(ParseIsoTime("2027-01-03 09:15:02+00:00"), utc);
    // Missing seconds count as zero, two less than the 02 of the full time.
    EXPECT_EQ(ParseIsoTime("2027-01-03T09:15Z"), utc - 2);
    EXPECT_EQ(ParseIsoTime("2024-02-29T00:00:00Z"), std::time_t{1709164800});
    // Without an offset, local time; the entries' own times read back.
    EXPECT_EQ(ParseIsoTime(IsoLocalTime(utc)), utc);
    // A bare date is taken in local time, so its value differs between machines and only its being
    // accepted is checked.
    EXPECT_TRUE(ParseIsoTime("2027-01-03"));
    // Among these are a month 13, a 29 February outside a leap year, an hour 25, an offset cut
    // short, a year of two digits and a trailing space: nothing is rounded into range or ignored.
    for (const char* bad : {"", "2027", "2027-13-01", "2027-02-29", "2027-01-32",
                            "2027-01-03T25:00", "2027-01-03T10:15:02+1", "2027-01-03T10:15:02X",
                            "27-01-03", "2027-01-03T10:15:02+01:00 "})
        EXPECT_FALSE(ParseIsoTime(bad)) << bad;

    RollLogEntry e = Entry(14, "Sword, \"great\"");
    e.dice = {{"6", "5d"}, {"3"}};
    EXPECT_EQ(DiceText(e), "6 5d | 3");
    EXPECT_EQ(RollLogCsvHeader(),
              "time,source,expression,dice,total,name,roll,critical,text,label\r\n");
    // The name has a comma and quotes, so it is quoted and its quotes doubled; the text is quoted
    // for its commas. A roll that is not set leaves its column empty, not 0.
    EXPECT_EQ(EncodeRollLogCsvRow(e),
              "2027-01-03T10:15:02+01:00,cli,4d6kh3,6 5d | 3,14,\"Sword, \"\"great\"\"\",,,"
              "\"4d6kh3: [6, 5, 3, 1d] = 14\",\r\n");
}

namespace {

// The entries of a day, two seconds apart from 10:00 UTC.
RollLogEntry Timed(int n) {
    // The total doubles as the entry's number. Entry 2100 is 4200 seconds on, at 11:10:00, and
    // entry 3000 at 11:40:00. The hours stay below 24 for n under 25200.
    RollLogEntry e = Entry(n);
    char text[40];
    const int s = 2 * n;
    std::snprintf(text, sizeof text, "2027-01-03T%02d:%02d:%02dZ", 10 + s / 3600, s / 60 % 60,
                  s % 60);
    e.time = text;
    return e;
}

// The totals number the entries, so comparing these lists checks which entries came and in what
// order, and a failure prints short.
std::vector<long long> Totals(const std::vector<RollLogEntry>& entries) {
    std::vector<long long> out;
    for (const RollLogEntry& e : entries) out.push_back(e.total);
    return out;
}

}  // namespace

// Read from the end across renamed logs, with blocks ending inside lines,
// junk and CRLF lines, and a last line without its end: the same entries as
// the whole log filtered.
TEST(RollLogNewest, GivesWhatTheWholeLogFilteredGives) {
    TempTree tree;
    CRollLog log(tree.root());
    // Each file several read blocks long.
    log.SetRotateBytes(100 * 1024);
    constexpr int kEntries = 3000;
    // Junk goes in after entries 5, 705, 1405, 2105 and 2805, and a second copy ending in CRLF
    // after 7, 907, 1807 and 2707.
    for (int i = 0; i < kEntries; ++i) {
        ASSERT_TRUE(log.Append(Timed(i)));
        if (i % 700 == 5) {
            ASSERT_TRUE(log.AppendLine("{not an entry"));
        }
        if (i % 900 == 7) {
            ASSERT_TRUE(log.AppendLine(EncodeRollLogLine(Timed(i)) + "\r"));
        }
    }
    {
        std::ofstream out(log.Path(), std::ios::app | std::ios::binary);
        out << EncodeRollLogLine(Timed(kEntries));
    }
    ASSERT_GE(RotatedFiles(tree.root()).size(), 3u);
    const RollLogContents all = ReadRollLogFolder(tree.root());
    // 3000 entries, four CRLF copies and the last line without its end. That one counts because
    // its object is complete.
    ASSERT_EQ(all.entries.size(), kEntries + 5u);
    EXPECT_EQ(all.skipped, 5u);

    const std::size_t kAll = std::numeric_limits<std::size_t>::max();
    struct Case {
        std::size_t last;
        const char* since;
    } cases[] = {{1, nullptr},
                 {10, nullptr},
                 {2500, nullptr},
                 {kAll, nullptr},
                 {kAll, "2027-01-03T11:10Z"},
                 {5, "2027-01-03T11:10Z"},
                 {kAll, "2027-01-04"},
                 {0, nullptr}};
    for (const Case& c : cases) {
        std::optional<std::time_t> since;
        if (c.since) since = ParseIsoTime(c.since);
        std::vector<RollLogEntry> want;
        // The plain way to the answer: filter everything by time first, then cut to the newest.
        // From 11:10 on there are entries 2100 to 3000 and the copy of 2707, 902 in all.
        for (const RollLogEntry& e : all.entries)
            if (!since || *ParseIsoTime(e.time) >= *since) want.push_back(e);
        // The size check comes first so that end() - c.last is never formed with a number larger
        // than the list, as kAll would be.
        if (want.size() > c.last) want.erase(want.begin(), want.end() - c.last);
        const RollLogContents got = ReadRollLogNewest(tree.root(), c.last, since);
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(Totals(got.entries), Totals(want)) << c.last << " " << (c.since ? c.since : "");
    }
    // Only the lines read are counted.
    EXPECT_EQ(ReadRollLogNewest(tree.root(), 1).skipped, 0u);
    // Without a count the whole log is read, so the five junk lines show up here.
    EXPECT_EQ(ReadRollLogNewest(tree.root()).skipped, 5u);
}

// A line past the bound is skipped without being held, and the file is not
// cut there: the entries after it are read, forward and from the end.
TEST(RollLogNewest, ALineLongerThanTheBoundIsSkippedAndTheRestRead) {
    TempTree tree;
    const std::string path = tree.root() + "/rolls.jsonl";
    {
        std::ofstream out(path, std::ios::binary);
        out << EncodeRollLogLine(Timed(1)) << '\n';
        // Written a mebibyte at a time so the test need not hold the long line in memory either.
        // The loop runs while n <= the limit, so the line ends up longer than the bound, never
        // equal to it.
        const std::string chunk(1024 * 1024, 'x');
        for (std::uintmax_t n = 0; n <= kRollLogReadLimit; n += chunk.size()) out << chunk;
        out << '\n' << EncodeRollLogLine(Timed(2)) << '\n';
    }
    const RollLogContents whole = ReadRollLogFile(path);
    EXPECT_EQ(Totals(whole.entries), (std::vector<long long>{1, 2}));
    EXPECT_EQ(whole.skipped, 1u);
    const RollLogContents newest = ReadRollLogNewest(tree.root());
    EXPECT_EQ(Totals(newest.entries), (std::vector<long long>{1, 2}));
    EXPECT_EQ(newest.skipped, 1u);
    // The one entry asked for lies after the long line, so reading from the end finds it first.
    EXPECT_EQ(Totals(ReadRollLogNewest(tree.root(), 1).entries), (std::vector<long long>{2}));
}

TEST(RollLogFollower, StartsAtTheNewestAndKeepsTheOlderForLater) {
    TempTree tree;
    CRollLog log(tree.root());
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(log.Append(Timed(i)));
    // A line being written when the window opens.
    const std::string line = EncodeRollLogLine(Timed(100));
    std::ofstream out(log.Path(), std::ios::app | std::ios::binary);
    // The stream stays open with ten bytes of the line flushed, so the file has an unfinished end
    // when the follower starts.
    out << line.substr(0, 10) << std::flush;

    CRollLogFollower follower(tree.root());
    // Called before the first poll, which then gives the newest 30 whole lines, 70 to 99. The
    // unfinished line is not one of the 30.
    follower.StartAtNewest(30);
    std::vector<long long> want;
    for (int i = 70; i < 100; ++i) want.push_back(i);
    EXPECT_EQ(Totals(follower.Poll()), want);
    out << line.substr(10) << '\n' << std::flush;
    EXPECT_EQ(Totals(follower.Poll()), (std::vector<long long>{100}));

    // The older ones, from the same file after it was renamed aside.
    ASSERT_TRUE(log.RotateNow());
    ASSERT_TRUE(log.Append(Timed(101)));
    EXPECT_EQ(Totals(follower.Poll()), (std::vector<long long>{101}));
    want.clear();
    for (int i = 0; i < 70; ++i) want.push_back(i);
    // The follower has to remember the file and the point where it started: rolls.jsonl by now is
    // another file, holding only 101. Neither the entries already polled nor the new one may show
    // up here.
    EXPECT_EQ(Totals(follower.Older()), want);
    follower.DropOlder();
    EXPECT_TRUE(follower.Older().empty());

    // A file shorter than asked for has no older entries.
    TempTree small;
    CRollLog few(small.root());
    ASSERT_TRUE(few.Append(Timed(1)));
    CRollLogFollower all(small.root());
    // Asks for 30 where there is one: the poll gives that one, and nothing is left over as older.
    all.StartAtNewest(30);
    EXPECT_EQ(Totals(all.Poll()), (std::vector<long long>{1}));
    EXPECT_TRUE(all.Older().empty());
}
