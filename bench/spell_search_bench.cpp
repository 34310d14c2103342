// SPDX-License-Identifier: GPL-3.0-or-later
// The spell search on a generated library of 100 000 spell files (25 000 per
// caster) by reader count, for profiling, next to `grep -lF` and a plain
// loop on one thread. The goals, against the strongest floors (ripgrep on
// every thread, plain loops on as many threads), are library_bench's.
// The library is generated once under the build folder and kept there.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/TextFile.h"
#include "search/SpellSearch.h"
#include "spells/CasterConfigFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSpells = 100000;
// Occurs in no generated spell: every file is read to its end.
constexpr char kMissingText[] = "Dragon";
// Occurs in many: the scan stops early in those.
constexpr char kCommonText[] = "faint light";

const fs::path& LibraryDir() {
    static const fs::path dir = [] {
        const fs::path d = fs::path(ARVENDO_BINARY_DIR) / "bench-library" / std::to_string(kSpells);
        const fs::path done = d / ".complete";
        if (!fs::exists(done)) {
            fs::remove_all(d);
            const std::string cmd =
                "python3 '" ARVENDO_SOURCE_DIR "/bench/spells/gen_library.py' '" + d.string() +
                "' --count " + std::to_string(kSpells) + " > /dev/null";
            if (std::system(cmd.c_str()) != 0) std::abort();
            std::ofstream(done) << "generated\n";
        }
        return d;
    }();
    return dir;
}

struct Library {
    std::vector<std::string> casters;
    CasterSchoolTable table;
    MemoryProfile profile;
    std::vector<std::string> wizardLevels;
    // The files a search of every Wizard level reads, in its order.
    std::vector<std::string> wizardFiles;
};

class NoBoxes : public IPrompter {
  public:
    int MessageBox(const Prompt& /*prompt*/, BoxOwner /*owner*/) override { std::abort(); }
};

class CountingSink : public ISearchSink {
  public:
    void AddFound(const std::string& /*title*/) override { ++found; }
    long found = 0;
};

Library& Lib() {
    static Library lib = [] {
        fs::current_path(LibraryDir());
        Library l;
        NoBoxes prompter;
        CCasterConfigFile config(prompter);
        if (!config.LoadCasters(l.casters, l.table, l.profile)) std::abort();
        for (const DirEntry& e : ListDirectory("Wizard"))
            if (e.isDirectory) l.wizardLevels.push_back(e.name);
        for (const std::string& level : l.wizardLevels) {
            const std::string dir = JoinPath("Wizard", level);
            for (const std::string& name : ListLevelFiles(dir))
                l.wizardFiles.push_back(JoinPath(dir, name));
        }
        // The same list for grep, NUL-separated.
        std::ofstream list("../wizard-files.list", std::ios::binary);
        for (const std::string& f : l.wizardFiles) list << f << '\0';
        return l;
    }();
    fs::current_path(LibraryDir());
    return lib;
}

SearchCriteria WizardCriteria() {
    Library& lib = Lib();
    SearchCriteria c;
    c.caster = "Wizard";
    c.levels = lib.wizardLevels;
    c.schools = *lib.table.GroupAt(0, 0);
    c.allSchools = true;
    return c;
}

void RunOnce(benchmark::State& state, const SearchCriteria& criteria) {
    Library& lib = Lib();
    NoBoxes prompter;
    long found = 0;
    for (auto _ : state) {
        CountingSink sink;
        RunSearch(criteria, lib.casters, lib.table, lib.profile, prompter, sink,
                  static_cast<int>(state.range(0)));
        found = sink.found;
    }
    state.counters["files"] = static_cast<double>(lib.wizardFiles.size());
    state.counters["found"] = static_cast<double>(found);
}

// range(0): reader threads; -1 sizes the pool to the machine, 0 reads on the
// calling thread.
void BM_SearchFreeTextMissing(benchmark::State& state) {
    SearchCriteria c = WizardCriteria();
    c.globalString = kMissingText;
    RunOnce(state, c);
}

void BM_SearchFreeTextCommon(benchmark::State& state) {
    SearchCriteria c = WizardCriteria();
    c.globalString = kCommonText;
    RunOnce(state, c);
}

void Grep(benchmark::State& state, const char* text) {
    Lib();
    const std::string cmd =
        std::string("xargs -0 grep -lF -- '") + text + "' < ../wizard-files.list > /dev/null";
    for (auto _ : state) {
        const int rc = std::system(cmd.c_str());
        benchmark::DoNotOptimize(rc);
    }
    state.counters["files"] = static_cast<double>(Lib().wizardFiles.size());
}

void BM_GrepMissing(benchmark::State& state) { Grep(state, kMissingText); }
void BM_GrepCommon(benchmark::State& state) { Grep(state, kCommonText); }

SearchCriteria FieldCriteria() {
    SearchCriteria c = WizardCriteria();
    // Every file's field lines are reached; the Saving Throw condition makes
    // each file read through to the sixth field.
    c.fieldConditions[SearchCriteria::Range] = "30>";
    c.fieldConditions[SearchCriteria::Component] = "v;s";
    c.fieldConditions[SearchCriteria::SavingThrow] = "n";
    return c;
}

void BM_SearchFields(benchmark::State& state) { RunOnce(state, FieldCriteria()); }

// The least the field search must do: open every file it reads and read its
// first ten lines (up to the last field), on one thread, with the C library.
void BM_PlainLoopSameLines(benchmark::State& state) {
    Library& lib = Lib();
    char line[4096];
    long lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const std::string& path : lib.wizardFiles) {
            std::FILE* f = std::fopen(path.c_str(), "rb");
            if (!f) continue;
            for (int i = 0; i < 10 && std::fgets(line, sizeof line, f); ++i) ++lines;
            benchmark::DoNotOptimize(line);
            std::fclose(f);
        }
    }
    state.counters["files"] = static_cast<double>(lib.wizardFiles.size());
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_SearchListAll(benchmark::State& state) { RunOnce(state, WizardCriteria()); }

void BM_SearchOneSchool(benchmark::State& state) {
    SearchCriteria c = WizardCriteria();
    c.allSchools = false;
    c.schools = {"Evocation/Invocation"};
    c.fieldConditions[SearchCriteria::Component] = "m";
    RunOnce(state, c);
}

void Readers(benchmark::internal::Benchmark* b) {
    b->Arg(kReadersForMachine)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_SearchFreeTextMissing)->Apply(Readers);
BENCHMARK(BM_GrepMissing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFreeTextCommon)->Apply(Readers);
BENCHMARK(BM_GrepCommon)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFields)->Apply(Readers);
BENCHMARK(BM_PlainLoopSameLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchOneSchool)->Apply(Readers);
BENCHMARK(BM_SearchListAll)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
