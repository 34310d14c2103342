// SPDX-License-Identifier: GPL-3.0-or-later
// Replays tests/fuzz/corpus (the seeds and every input a fuzzer found
// faulty, minimised) through the same entries the fuzz programs call, and
// checks that reading bytes in memory is reading the same bytes from a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzBytes.h"
#include "FuzzTargets.h"
#include "files/TextFile.h"
#include "spells/SpellFile.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> CorpusFiles(const std::string& target) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& e :
         fs::directory_iterator(fs::path(ARVENDO_FUZZ_CORPUS) / target, ec)) {
        if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> Lines(CTextReader& reader) {
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    return lines;
}

class CorpusReplay : public testing::TestWithParam<FuzzTarget> {};

TEST_P(CorpusReplay, EveryInputPasses) {
    const std::vector<fs::path> files = CorpusFiles(GetParam().name);
    ASSERT_FALSE(files.empty()) << "no corpus for " << GetParam().name;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadAll(file);
        // A failing property aborts the program, naming the file above.
        std::fprintf(stderr, "%s\n", file.filename().c_str());
        GetParam().entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, testing::ValuesIn(kFuzzTargets),
                         [](const testing::TestParamInfo<FuzzTarget>& test) {
                             return std::string(test.param.name);
                         });

// Every corpus file, read from disk and from memory under several limits:
// the same lines and the same cut.
TEST(ReaderInMemory, ReadsAsTheFileReads) {
    for (const FuzzTarget& target : kFuzzTargets) {
        for (const fs::path& file : CorpusFiles(target.name)) {
            SCOPED_TRACE(file.string());
            for (std::size_t limit : {kMaxTextFileBytes, std::size_t{0}, std::size_t{1},
                                      std::size_t{7}, std::size_t{100}}) {
                CTextReader fromFile;
                ASSERT_TRUE(fromFile.OpenExact(file.string()));
                fromFile.SetReadLimit(limit);
                CTextReader fromBytes;
                fromBytes.OpenBytes(ReadAll(file));
                fromBytes.SetReadLimit(limit);
                EXPECT_EQ(Lines(fromFile), Lines(fromBytes)) << "limit " << limit;
                EXPECT_EQ(fromFile.Truncated(), fromBytes.Truncated()) << "limit " << limit;
                // And again from the start.
                fromFile.SeekToBegin();
                fromBytes.SeekToBegin();
                EXPECT_EQ(Lines(fromFile), Lines(fromBytes)) << "limit " << limit << ", reread";
            }
        }
    }
}

// A file past the reader's limit: the in-memory parse cuts it where the file
// parse does, with the same mark.
TEST(ReaderInMemory, SpellPastTheLimitIsCutTheSame) {
    std::string bytes = "Title\n(School)\nRange\n\n\n\n\n\n\n";
    bytes += std::string(kMaxTextFileBytes, 'x');
    bytes += "\nlast\n";
    const fs::path path =
        fs::temp_directory_path() / ("arvendo-replay-" + std::to_string(::getpid()) + ".txt");
    { std::ofstream(path, std::ios::binary) << bytes; }
    FuzzPrompter prompter;
    const std::optional<SpellRecord> fromFile = ParseSpellFile(path.string(), prompter);
    fs::remove(path);
    ASSERT_TRUE(fromFile.has_value());
    const SpellRecord fromBytes = ParseSpellBytes(bytes);
    EXPECT_EQ(fromFile->title, fromBytes.title);
    EXPECT_EQ(fromFile->description, fromBytes.description);
    EXPECT_NE(fromBytes.description.find(kCutMark), std::string::npos);
    EXPECT_EQ(prompter.Boxes(), 0);
}

TEST(ReaderInMemory, SpellFilesParseAsTheirBytes) {
    for (const fs::path& file : CorpusFiles("spell_file")) {
        SCOPED_TRACE(file.string());
        FuzzPrompter prompter;
        const std::optional<SpellRecord> a = ParseSpellFile(file.string(), prompter);
        ASSERT_TRUE(a.has_value());
        const SpellRecord b = ParseSpellBytes(ReadAll(file));
        EXPECT_EQ(a->title, b.title);
        EXPECT_EQ(a->schoolLine, b.schoolLine);
        EXPECT_EQ(a->reversible, b.reversible);
        EXPECT_EQ(a->range, b.range);
        EXPECT_EQ(a->components, b.components);
        EXPECT_EQ(a->duration, b.duration);
        EXPECT_EQ(a->castingTime, b.castingTime);
        EXPECT_EQ(a->areaOfEffect, b.areaOfEffect);
        EXPECT_EQ(a->savingThrow, b.savingThrow);
        EXPECT_EQ(a->description, b.description);
    }
}

}  // namespace
