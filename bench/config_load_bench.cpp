// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the caster configuration of 1 000, 3 000 and 10 000 casters, each
// with two groups of eight schools and comment lines as the sample has, beside
// one plain read of the same file's lines (std::getline over the file). The
// load should grow linearly with the file and stay within 3x the plain read.
// Run with --benchmark_repetitions=5 on a quiet machine: the figures move
// with the load of the machine.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/MainFrame.h"
#include "host/Profile.h"
#include "host/Prompter.h"
#include "platform/Services.h"
#include "spells/CasterConfigFile.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"

namespace fs = std::filesystem;

namespace {

class SilentPrompter : public IPrompter {
  public:
    int MessageBox(const Prompt& /*prompt*/, BoxOwner /*owner*/) override {
        ++shown;
        return IDOK;
    }
    int shown = 0;
};

const char* const kSchools[2][8] = {
    {"Abjuration", "Alteration", "Conjuration/Summoning", "Divination", "Enchantment/Charm",
     "Evocation/Invocation", "Illusion/Phantasm", "Necromancy"},
    {"Abiurazione", "Alterazione", "Convocazione/Evocazione", "Divinazione",
     "Ammaliamento/Incantamento", "Invocazione", "Illusione/Fantasma", "Necromanzia"}};

// The folder holding the configuration of `casters` casters, made once.
const fs::path& ConfigFolder(int casters) {
    static std::map<int, fs::path> made;
    auto it = made.find(casters);
    if (it != made.end()) return it->second;
    const fs::path dir =
        fs::temp_directory_path() / "arvendo-bench-config" / std::to_string(casters);
    fs::create_directories(dir);
    std::ofstream out(dir / CCasterConfigFile::kFileName, std::ios::binary);
    out << "; generated for the benchmark\n\n[New Caster]\n";
    for (int i = 0; i < casters; ++i) out << "Caster " << i << "\n";
    out << "\n";
    for (int i = 0; i < casters; ++i) {
        out << "[Caster " << i << "]\n; the schools\n";
        for (const auto& group : kSchools) {
            out << ">" << group[0] << "\n";
            for (int s = 1; s < 8; ++s) out << group[s] << "\n";
            out << ";\n";
        }
        out << "\n";
    }
    return made[casters] = dir;
}

void BM_PlainReadLines(benchmark::State& state) {
    fs::current_path(ConfigFolder(static_cast<int>(state.range(0))));
    std::size_t lines = 0;
    for (auto _ : state) {
        std::ifstream in(CCasterConfigFile::kFileName, std::ios::binary);
        std::string line;
        lines = 0;
        while (std::getline(in, line)) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// One load as the Spell View does it when it opens: the file read, the
// caster list and the school table built. The lists are freed outside the
// timed part: that happens when the Spell View closes.
void BM_LoadCasters(benchmark::State& state) {
    const int casters = static_cast<int>(state.range(0));
    fs::current_path(ConfigFolder(casters));
    MemoryProfile profile;
    SilentPrompter prompter;
    for (auto _ : state) {
        auto list = std::make_unique<std::vector<std::string>>();
        auto table = std::make_unique<CasterSchoolTable>();
        {
            CCasterConfigFile file(prompter);
            if (!file.LoadCasters(*list, *table, profile) || table->RowCount() != casters) {
                state.SkipWithError("the configuration did not load");
                break;
            }
        }
        state.PauseTiming();
        list.reset();
        table.reset();
        state.ResumeTiming();
    }
    if (prompter.shown != 0) state.SkipWithError("a box was shown");
}

// The same with the freeing of the lists timed as well.
void BM_LoadAndFreeCasters(benchmark::State& state) {
    const int casters = static_cast<int>(state.range(0));
    fs::current_path(ConfigFolder(casters));
    MemoryProfile profile;
    SilentPrompter prompter;
    for (auto _ : state) {
        std::vector<std::string> list;
        CasterSchoolTable table;
        CCasterConfigFile file(prompter);
        file.LoadCasters(list, table, profile);
        benchmark::DoNotOptimize(list.data());
    }
}

// Opening the Spell View on that configuration: the load, the caster list
// filled and the Global View's tree of every caster built (no caster has a
// folder here, so the tree holds the roots only).
void BM_OpenSpellView(benchmark::State& state) {
    const int casters = static_cast<int>(state.range(0));
    fs::current_path(ConfigFolder(casters));
    CMainFrame frame;
    for (auto _ : state) {
        auto* view = new CSpellViewDlg(0, &frame);
        state.PauseTiming();
        if (view->Combo(1055).GetCount() != casters) state.SkipWithError("casters missing");
        view->OnCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PlainReadLines)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCasters)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSpellView)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndFreeCasters)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    SetProfile(std::make_unique<MemoryProfile>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(fs::temp_directory_path() / "arvendo-bench-config", ec);
    return 0;
}
