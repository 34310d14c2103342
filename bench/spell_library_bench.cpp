// The spell library's two heavy walks on generated libraries of 5 000, 10 000
// and 20 000 spell files, each beside a plain C++ loop doing the least the
// same job needs:
// - filling the Spell View's spell list for one school (every file of the
//   caster opened, its first two lines read) against reading the first two
//   lines of every file of that caster;
// - opening the Global View (the tree of the whole library) against listing
//   the whole tree.
// Both should grow linearly with the library and stay within a small factor
// of their plain loop.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/MainFrame.h"
#include "books/ui/GlobalViewDlg.h"
#include "platform/Services.h"
#include "spells/ui/SpellViewDlg.h"

namespace fs = std::filesystem;

namespace {

const fs::path& LibraryRoot() {
    static const fs::path root = fs::temp_directory_path() / "arvendo-bench-library";
    return root;
}

// The generated library of `count` spells, made once per run.
fs::path Library(int count) {
    static std::map<int, fs::path> made;
    auto it = made.find(count);
    if (it != made.end()) return it->second;
    const fs::path dir = LibraryRoot() / std::to_string(count);
    fs::remove_all(dir);
    const std::string cmd = "python3 '" ARVENDO_SOURCE_DIR "/bench/spells/gen_library.py' '" +
                            dir.string() + "' --count " + std::to_string(count) + " > /dev/null";
    if (std::system(cmd.c_str()) != 0) std::abort();
    made[count] = dir;
    return dir;
}

void Enter(int count) { fs::current_path(Library(count)); }

void BM_PlainReadTwoLines(benchmark::State& state) {
    Enter(static_cast<int>(state.range(0)));
    char line[4096];
    std::size_t files = 0;
    for (auto _ : state) {
        files = 0;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator("Wizard")) {
            if (!e.is_regular_file()) continue;
            std::FILE* f = std::fopen(e.path().c_str(), "rb");
            if (!f) continue;
            if (std::fgets(line, sizeof line, f)) std::fgets(line, sizeof line, f);
            benchmark::DoNotOptimize(line);
            std::fclose(f);
            ++files;
        }
    }
    state.counters["files"] = static_cast<double>(files);
}

void BM_FillSpellListOneSchool(benchmark::State& state) {
    Enter(static_cast<int>(state.range(0)));
    CMainFrame frame;
    auto* view = new CSpellViewDlg(0, &frame);
    if (view->GlobalView()) view->GlobalView()->OnCancel();
    QCoreApplication::processEvents();
    CComboBox casters = view->Combo(1055);
    casters.SetCurSel(casters.FindStringExact("Wizard"));
    view->OnCasterChanged();
    CComboBox schools = view->Combo(1060);
    const int school = schools.FindStringExact("Evocation/Invocation");
    for (auto _ : state) {
        schools.SetCurSel(school);
        view->OnSchoolChanged();
    }
    state.counters["listed"] = static_cast<double>(view->Combo(1061).GetCount());
    view->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_PlainListTree(benchmark::State& state) {
    Enter(static_cast<int>(state.range(0)));
    std::size_t entries = 0;
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const char* caster : {"Wizard", "Priest", "Druid", "Bard"}) {
            for (const fs::directory_entry& e : fs::recursive_directory_iterator(caster))
                names.push_back(e.path().filename().string());
        }
        entries = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["entries"] = static_cast<double>(entries);
}

void BM_OpenGlobalView(benchmark::State& state) {
    Enter(static_cast<int>(state.range(0)));
    CMainFrame frame;
    auto* view = new CSpellViewDlg(0, &frame);
    if (view->GlobalView()) view->GlobalView()->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto _ : state) {
        view->ShowGlobalView();
        state.PauseTiming();
        view->GlobalView()->OnCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    view->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(BM_PlainReadTwoLines)->Apply(Sizes);
BENCHMARK(BM_FillSpellListOneSchool)->Apply(Sizes);
BENCHMARK(BM_PlainListTree)->Apply(Sizes);
BENCHMARK(BM_OpenGlobalView)->Apply(Sizes);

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
    fs::remove_all(LibraryRoot(), ec);
    return 0;
}
