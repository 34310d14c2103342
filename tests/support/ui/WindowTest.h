// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <memory>
#include <string>
#include <utility>

#include "app/MainFrame.h"
#include "books/ui/SpellBookManagerDlg.h"
#include "dice/RollLog.h"
#include "dice/RollLogService.h"
#include "platform/Dialog.h"
#include "support/TempTree.h"
#include "support/ui/UiTest.h"

// The setting most window tests share: the services, a temporary library
// (the working directory while the test runs) and the main window, shown.
// A test keeps the three as its members and calls these in init() and
// cleanup(); the main window is a test's own so that it can make others.
// Header only: the programs that use it link the shell already.
inline void StartWindowTest(std::unique_ptr<UiServices>& services, std::unique_ptr<TempTree>& tree,
                            CMainFrame*& frame, TempTree::Files library) {
    services = std::make_unique<UiServices>();
    tree.reset();
    tree = std::make_unique<TempTree>(std::move(library));
    frame = new CMainFrame();
    SetMainWnd(frame);
    frame->show();
}

// Ends what StartWindowTest made: the Spell Book Manager (a window of its
// own) and the main window, then what the test left behind (FinishUiTest),
// then the library. Returns what was left, one line each.
inline std::string EndWindowTest(std::unique_ptr<UiServices>& services,
                                 std::unique_ptr<TempTree>& tree, CMainFrame*& frame) {
    if (frame && frame->BookManager()) frame->BookManager()->DestroyWindow();
    Pump();
    delete frame;
    frame = nullptr;
    SetMainWnd(nullptr);
    const std::string left = FinishUiTest(services);
    tree.reset();
    return left;
}

// The cleanup() of such a test: what it left behind fails it.
#define END_WINDOW_TEST(services, tree, frame)                                   \
    do {                                                                         \
        const std::string windowTestLeft = EndWindowTest(services, tree, frame); \
        QVERIFY2(windowTestLeft.empty(), windowTestLeft.c_str());                \
    } while (false)

// A state folder of the test's own (XDG_STATE_HOME) with the roll log in it,
// for a window test that looks at what was rolled: made before
// StartWindowTest, let go after EndWindowTest, the log flushed first.
struct TestStateFolder {
    TestStateFolder() {
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(tree.root()));
        SetRollLogFolder(RollLogFolder());
    }
    ~TestStateFolder() {
        FlushRollLog();
        SetRollLogFolder(std::string());
    }
    TestStateFolder(const TestStateFolder&) = delete;
    TestStateFolder& operator=(const TestStateFolder&) = delete;
    std::string root() const { return tree.root(); }

    TempTree tree{TempTree::Files{}, TempTree::Cwd::Stay};
};
