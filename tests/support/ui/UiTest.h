#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/ScriptedPrompter.h"
#include "core/ScriptedRandom.h"
#include "platform/Services.h"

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
// and, unless a scripted random source is given, the real generator.
// Restores the real services on destruction.
class UiServices {
  public:
    UiServices();
    ~UiServices();
    ScriptedPrompter& prompter() { return *m_prompter; }
    MemoryProfile& profile() { return *m_profile; }
    // Replaces the random source with a scripted one and returns it.
    ScriptedRandom& ScriptRandom(std::vector<int> values);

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
// dialog. Returns a flag that turns true once `act` has run.
std::shared_ptr<bool> OnNextModal(std::function<void(QWidget*)> act, int timeoutMs = 5000);

// Deletes every top-level window and processes the pending deletions. True
// when none was left visible before the sweep (tests check this at the end).
bool NoVisibleTopLevels();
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
