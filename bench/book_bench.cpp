// Loading and saving a spell book of 100 000 names (20 groups of 5 000),
// each beside the least the same job needs with the same bytes:
// - LoadBook against reading the file into memory;
// - SaveBook (a temporary file, flushed to the disk, renamed over the book,
//   the folder flushed) against writing the same bytes the same durable way.
// The book's own work (parsing, building the bytes) should cost at most as
// much again as the plain file work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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

constexpr int kGroups = 20;
constexpr int kNamesPerGroup = 5000;

std::vector<CGroupSpell> BigBook() {
    std::vector<CGroupSpell> groups;
    for (int g = 0; g < kGroups; ++g) {
        CGroupSpell group{g < 10 ? "Wizard" : "Priest", "Level " + std::to_string(10 + g), {}};
        for (int n = 0; n < kNamesPerGroup; ++n)
            group.m_aSpells.push_back("Spell of the Long Name " + std::to_string(100000 + n));
        groups.push_back(std::move(group));
    }
    return groups;
}

// A data folder with the book written once, entered for the run.
const std::string& Bytes() {
    static const std::string bytes = [] {
        const fs::path dir = fs::temp_directory_path() / "arvendo-bench-books";
        fs::remove_all(dir);
        fs::create_directories(dir / "SpellBook");
        fs::current_path(dir);
        std::string b = WriteBookArchive(BigBook());
        std::FILE* f = std::fopen("SpellBook/Big.bk", "wb");
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
        return b;
    }();
    return bytes;
}

void SetCounters(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(Bytes().size()));
    state.counters["names"] = kGroups * kNamesPerGroup;
}

void BM_LoadBook(benchmark::State& state) {
    Bytes();
    QuietPrompter prompter;
    CSpellBook book(prompter);
    for (auto _ : state) {
        book.m_strBookName.clear();
        if (book.LoadBook("Big") != LoadOutcome::Loaded) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(book.m_aGroups.data());
    }
    SetCounters(state);
}

void BM_PlainRead(benchmark::State& state) {
    Bytes();
    std::string bytes;
    for (auto _ : state) {
        std::FILE* f = std::fopen("SpellBook/Big.bk", "rb");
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
    Bytes();
    for (auto _ : state) {
        std::FILE* f = std::fopen("SpellBook/Big.bk", "rb");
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
    Bytes();
    QuietPrompter prompter;
    CSpellBook book(prompter);
    book.LoadBook("Big");
    for (auto _ : state) {
        book.m_bModified = true;
        if (book.SaveBook() != SaveOutcome::Saved) state.SkipWithError("not saved");
    }
    SetCounters(state);
}

// The same bytes, replaced as durably: temporary file, fsync, rename, fsync
// of the folder.
void BM_PlainDurableWrite(benchmark::State& state) {
    const std::string& bytes = Bytes();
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
    const std::string& bytes = Bytes();
    for (auto _ : state) {
        std::FILE* f = std::fopen("SpellBook/Plain.bk", "wb");
        benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    SetCounters(state);
}

}  // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDurableWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBook)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
