// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving spell books of 1 000 names (4 groups of 250) and of
// 100 000 names (20 groups of 5 000), each beside the least the same job
// needs with the same bytes:
// - LoadBook against reading the file into memory;
// - SaveBook (a temporary file, flushed to the disk, renamed over the book,
//   the folder flushed) against writing the same bytes the same durable way.
// The table of `make bench` holds the goals (library_bench.cpp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "books/BookArchive.h"
#include "books/SpellBook.h"

namespace fs = std::filesystem;

namespace {

class QuietPrompter : public IPrompter {
  public:
    int MessageBox(const Prompt& /*prompt*/, BoxOwner /*owner*/) override { return IDOK; }
};

// The book of `names` names: groups of 250 up to 1 000 names, of 5 000 above.
std::vector<CGroupSpell> MakeBook(int names) {
    const int perGroup = names <= 1000 ? 250 : 5000;
    const int count = names / perGroup;
    std::vector<CGroupSpell> groups;
    for (int g = 0; g < count; ++g) {
        CGroupSpell group{
            g < count / 2 ? "Wizard" : "Priest", "Level " + std::to_string(10 + g), {}};
        for (int n = 0; n < perGroup; ++n)
            group.m_aSpells.push_back("Spell of the Long Name " + std::to_string(100000 + n));
        groups.push_back(std::move(group));
    }
    return groups;
}

std::string Title(const benchmark::State& state) { return "Book" + std::to_string(state.range(0)); }
std::string Path(const benchmark::State& state) { return "SpellBook/" + Title(state) + ".bk"; }

// A data folder, entered for the run, with the book of `state.range(0)`
// names written once.
const std::string& Bytes(const benchmark::State& state) {
    static std::map<std::int64_t, std::string> books;
    static const bool entered = [] {
        const fs::path dir = fs::temp_directory_path() / "arvendo-bench-books";
        fs::remove_all(dir);
        fs::create_directories(dir / "SpellBook");
        fs::current_path(dir);
        return true;
    }();
    (void)entered;
    auto [it, added] = books.try_emplace(state.range(0));
    if (added) {
        it->second = WriteBookArchive(MakeBook(static_cast<int>(state.range(0))));
        std::FILE* f = std::fopen(Path(state).c_str(), "wb");
        std::fwrite(it->second.data(), 1, it->second.size(), f);
        std::fclose(f);
    }
    return it->second;
}

void SetCounters(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(Bytes(state).size()));
    state.counters["names"] = static_cast<double>(state.range(0));
}

void BM_LoadBook(benchmark::State& state) {
    Bytes(state);
    const std::string title = Title(state);
    QuietPrompter prompter;
    CSpellBook book(prompter);
    for (auto _ : state) {
        book.m_strBookName.clear();
        if (book.LoadBook(title) != LoadOutcome::Loaded) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(book.m_aGroups.data());
    }
    SetCounters(state);
}

void BM_PlainRead(benchmark::State& state) {
    Bytes(state);
    const std::string path = Path(state);
    std::string bytes;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        bytes.resize(static_cast<std::size_t>(std::ftell(f)));
        std::rewind(f);
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    SetCounters(state);
}

// The same, into a new buffer each time, as a load must build its book in
// memory it did not have before.
void BM_PlainReadFresh(benchmark::State& state) {
    Bytes(state);
    const std::string path = Path(state);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        const auto size = static_cast<std::size_t>(std::ftell(f));
        std::rewind(f);
        auto bytes = std::make_unique_for_overwrite<char[]>(size);
        benchmark::DoNotOptimize(std::fread(bytes.get(), 1, size, f));
        std::fclose(f);
    }
    SetCounters(state);
}

void BM_SaveBook(benchmark::State& state) {
    Bytes(state);
    QuietPrompter prompter;
    CSpellBook book(prompter);
    book.LoadBook(Title(state));
    for (auto _ : state) {
        book.m_bModified = true;
        if (book.SaveBook() != SaveOutcome::Saved) state.SkipWithError("not saved");
    }
    SetCounters(state);
}

// The same bytes, replaced as durably: temporary file, fsync, rename, fsync
// of the folder.
void BM_PlainDurableWrite(benchmark::State& state) {
    const std::string& bytes = Bytes(state);
    for (auto _ : state) {
        const int fd = ::open("SpellBook/.plain.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
        std::rename("SpellBook/.plain.tmp", "SpellBook/Plain.bk");
        const int dir = ::open("SpellBook", O_RDONLY | O_DIRECTORY);
        ::fsync(dir);
        ::close(dir);
    }
    SetCounters(state);
}

// Writing without flushing to the disk: the floor of any save.
void BM_PlainWrite(benchmark::State& state) {
    const std::string& bytes = Bytes(state);
    for (auto _ : state) {
        std::FILE* f = std::fopen("SpellBook/Plain.bk", "wb");
        benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    SetCounters(state);
}

}  // namespace

BENCHMARK(BM_PlainRead)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadFresh)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBook)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDurableWrite)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBook)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
