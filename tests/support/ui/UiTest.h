// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <source_location>
#include <string>

#include "platform/Services.h"
#include "support/ScriptedPrompter.h"
#include "support/ScriptedRandom.h"

// A prompter for window tests: every box goes to a ScriptedPrompter, which
// checks it against the boxes the test expects; the owner window's objectName
// is recorded with it.
class UiPrompter : public PlatformPrompter {
  public:
    explicit UiPrompter(ScriptedPrompter* script) : m_script(script) {}
    int MessageBoxFor(QWidget* owner, const Prompt& prompt) override;

  private:
    ScriptedPrompter* m_script;
};

// Installs the doubles for one test: the scripted prompter, a memory profile
// and, unless a scripted random source is given, the real generator; and
// starts the watchdog on the test (see support/Watchdog.h). Made in init(), it
// restores the real services and stops the watchdog on destruction.
class UiServices {
  public:
    UiServices();
    ~UiServices();
    ScriptedPrompter& prompter() { return *m_prompter; }
    MemoryProfile& profile() { return *m_profile; }
    // Replaces the random source with a scripted one and returns it.
    ScriptedRandom& ScriptRandom(std::vector<int> values);
    // The last box shown. When none was, the test fails at the caller's line
    // and this is an empty box, so that the test goes on to its end cleanly.
    const ScriptedPrompter::Shown& LastBox(
        std::source_location where = std::source_location::current());

  private:
    std::unique_ptr<ScriptedPrompter> m_prompter;
    MemoryProfile* m_profile;
};

// Every box the test expected came, in order, and no other did.
#define VERIFY_BOXES(services)                                     \
    do {                                                           \
        QVERIFY2((services).prompter().failures().empty(),         \
                 (services).prompter().Report().c_str());          \
        QCOMPARE((services).prompter().pending(), std::size_t{0}); \
    } while (false)

// Runs `act` on the next modal dialog that becomes active (other than the one
// active now), polling from the event loop; the caller then starts the modal
// dialog. `act` notes what it sees and closes the dialog; the test checks the
// notes once the dialog's exec() has returned. Whatever goes wrong, the
// dialog ends and the test fails at the caller's line instead of hanging:
// - `act` failed an assertion and left the dialog open: it is rejected;
// - `act` left it open and nothing closed it within `timeoutMs`: it is
//   rejected and the test fails;
// - no modal dialog came within `timeoutMs`: the test fails.
// A wait still open when the test ends is reported by FinishUiTest. Returns a
// flag that turns true once `act` has run.
std::shared_ptr<bool> OnNextModal(std::function<void(QWidget*)> act, int timeoutMs = 5000,
                                  std::source_location where = std::source_location::current());

// Runs `act` on the next pop-up menu once it is open, as OnNextModal does
// with a modal dialog: a menu left open is closed and the test fails. Delete
// the returned watcher to stop waiting (to show that no menu comes).
QPointer<QTimer> OnNextPopup(std::function<void(QMenu*)> act, int timeoutMs = 5000,
                             std::source_location where = std::source_location::current());

// Ends a window test. Notes what the test left behind: boxes expected that
// never came or that came unexpected, modal dialogs waited for that never
// came, top-level windows still open. Then, whatever it found, deletes every
// top-level window and the services, so that the next test starts clean.
// Returns what it found, one line each; empty when the test left nothing.
std::string FinishUiTest(std::unique_ptr<UiServices>& services);
// The same for a test that makes no services; it stops the watchdog.
std::string FinishUiTest();
// Starts the watchdog on the current test. UiServices does it; a test that
// makes none calls this in its init().
void TimeThisTest();

// The cleanup() of a window test: what the test left behind fails it.
#define UI_TEST_CLEANUP(services)                              \
    do {                                                       \
        const std::string uiTestLeft = FinishUiTest(services); \
        QVERIFY2(uiTestLeft.empty(), uiTestLeft.c_str());      \
    } while (false)

// The visible top-level windows, one line each ("" when there is none).
std::string OpenTopLevels();
// Deletes every top-level window and processes the pending deletions.
void CloseAllTopLevels();

// Processes posted events, deferred deletions included.
void Pump();

// Writes a small MJPEG video of `frames` frames at `fps` to `path`.
bool WriteTestVideo(const QString& path, int frames = 6, int fps = 12, int width = 64,
                    int height = 48);

// Gives the offscreen platform, when the tests run on it, one screen of
// `width` x `height` pixels. Call before the application object is made,
// and EndOffscreenScreen once it is.
void UseOffscreenScreen(int width, int height);
void EndOffscreenScreen();

// QTEST_MAIN on an offscreen screen of the given size.
#define UI_TEST_MAIN_ON_SCREEN(TestObject, width, height) \
    int main(int argc, char** argv) {                     \
        UseOffscreenScreen(width, height);                \
        QApplication app(argc, argv);                     \
        EndOffscreenScreen();                             \
        TestObject tc;                                    \
        QTEST_SET_MAIN_SOURCE_PATH                        \
        return QTest::qExec(&tc, argc, argv);             \
    }
