// Rolling a full list of dice in the Dice Roller window: 32 767 d20, the most
// lines its result list holds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include "app/MainFrame.h"
#include "dice/ui/DiceRollerDlg.h"
#include "platform/Services.h"

namespace {

// Opens the dice window once, then times repeated rolls of the requested number of dice, with the
// events each roll leaves pending handled inside the timed loop.
void BM_RollFullList(benchmark::State& state) {
    SetProfile(std::make_unique<MemoryProfile>());
    CMainFrame frame;
    frame.OnDiceRoller();
    CDiceRollerDlg* dlg = frame.DiceRoller();
    SetWindowText(dlg->GetDlgItem(1024), std::to_string(state.range(0)));
    for (auto _ : state) {
        dlg->OnRoll();
        QCoreApplication::processEvents();
    }
    // Counting dice rather than rolls makes the reported rate dice per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["lines"] = static_cast<double>(dlg->List(1017).GetCount());
}
BENCHMARK(BM_RollFullList)->Arg(32767)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so this must be set first.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
