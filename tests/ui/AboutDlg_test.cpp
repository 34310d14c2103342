// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutDlg.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "app/AboutTemplate.h"
#include "support/TempTree.h"
#include "support/Watchdog.h"
#include "support/ui/UiTest.h"

namespace {

// Guards short enough that a stalled video ends the test within a second or
// two, and still far longer than a playing video ever stands still.
constexpr VideoTimeouts kTestTimeouts{.loadMs = 5000, .stallMs = 1000};

QWidget* VideoWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("video")) return w;
    return nullptr;
}

// Looks at the About box while its video plays (the button's handler does not
// return until the video has ended): what the video window and the player do,
// and, once `trigger` holds, runs `act` once.
class PlaybackWatch : public QObject {
  public:
    PlaybackWatch(CAboutDlg& about, std::function<bool(QMediaPlayer&)> trigger,
                  std::function<void(QMediaPlayer&, QWidget*)> act)
        : m_about(about), m_trigger(std::move(trigger)), m_act(std::move(act)) {
        connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
        m_timer.start(20);
        m_clock.start();
    }
    // Qt 6.4's FFmpeg backend now and then wedges at the start of a playback
    // on a loaded machine (the position creeps a millisecond a second). The
    // guard ends such a playback, but the test's own steps never ran: say so,
    // for tests/support/again-if-wedged to run the program once more.
    ~PlaybackWatch() override {
        if (sawVideo && !acted && furthest < kGotGoingMs)
            qWarning("the video backend wedged: never past %lld ms", furthest);
    }

    QSet<QSize> sizesShown;  // the video window's sizes while visible
    bool aboutDisabledWhilePlaying = true;
    bool sawVideo = false;
    qint64 lastPosition = 0;
    qint64 furthest = 0;
    bool acted = false;
    QElapsedTimer sinceAct;
    // Set when the wait outlived any reason and the watch had to stop the
    // player itself, so that a broken guard fails the test instead of hanging it.
    bool rescued = false;

  private:
    void Look() {
        auto* player = m_about.findChild<QMediaPlayer*>(QStringLiteral("player"));
        QWidget* video = VideoWindow();
        if (video && video->isVisible()) {
            sawVideo = true;
            sizesShown.insert(video->size());
            if (m_about.isEnabled()) aboutDisabledWhilePlaying = false;
        }
        if (!player) return;
        if (m_clock.elapsed() > kRescueAfterMs && !rescued) {
            rescued = true;
            qWarning("rescued: status %d, state %d, position %lld of %lld, error %d, acted %d",
                     int(player->mediaStatus()), int(player->playbackState()), player->position(),
                     player->duration(), int(player->error()), int(acted));
            player->stop();
            if (video) video->close();
            return;
        }
        lastPosition = player->position();
        furthest = std::max(furthest, lastPosition);
        if (!acted && m_act && m_trigger(*player)) {
            acted = true;
            sinceAct.start();
            m_act(*player, video);
        }
    }

    CAboutDlg& m_about;
    std::function<bool(QMediaPlayer&)> m_trigger;
    std::function<void(QMediaPlayer&, QWidget*)> m_act;
    QTimer m_timer;
    QElapsedTimer m_clock;
    static constexpr qint64 kRescueAfterMs = 20000;
    static constexpr qint64 kGotGoingMs = 100;
};

bool CopySampleVideo() {
    const QString from =
        QString::fromStdString(SourceDir()) + QStringLiteral("/data/sample/Arvendo.avi");
    return QFile::copy(from, QStringLiteral("Arvendo.avi"));
}

// Runs the About box modally, presses the video button, and closes the box.
// Returns how long the button's handler took.
qint64 PressPlay(CAboutDlg& about) {
    qint64 took = -1;
    OnNextModal([&](QWidget*) {
        QElapsedTimer clock;
        clock.start();
        about.findChild<QPushButton*>(QString::number(IDC_PLAY_ANIMATION))->click();
        took = clock.elapsed();
        // The wait has ended: the About box takes input again.
        if (about.isEnabled()) about.accept();
    });
    about.DoModal();
    return took;
}

}  // namespace

class AboutDlgTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { m_services = std::make_unique<UiServices>(); }
    void cleanup() { UI_TEST_CLEANUP(m_services); }

    // The sample's own video plays to its end, longer than the stall guard,
    // in a window of its own size, with no box, the About box disabled
    // meanwhile and enabled after.
    void sampleVideoPlaysToItsEnd() {
        TempTree tree;
        QVERIFY(CopySampleVideo());
        CAboutDlg about(nullptr, kTestTimeouts);
        PlaybackWatch watch(about, nullptr, nullptr);
        const qint64 took = PressPlay(about);
        QVERIFY2(took >= 0, "the About box never came up or was not enabled after the video");
        QVERIFY(!watch.rescued);
        QVERIFY(watch.sawVideo);
        QVERIFY(watch.aboutDisabledWhilePlaying);
        // Opened at the video's size, never at another.
        QCOMPARE(watch.sizesShown, QSet<QSize>{QSize(320, 240)});
        // It played (5 s), not stopped early.
        QVERIFY2(took >= 4500, qPrintable(QStringLiteral("ended after %1 ms").arg(took)));
        QVERIFY2(watch.lastPosition >= 4000,
                 qPrintable(QStringLiteral("last position %1 ms").arg(watch.lastPosition)));
        QCOMPARE(about.PlayCount(), 1);
        QVERIFY(!VideoWindow());
    }

    // Without GStreamer's plugins (the package only recommends them) the
    // video plays through Qt's own FFmpeg backend; with no backend at all the
    // button says the video cannot be played. Never a crash. Run by the CTest
    // entries that hide GStreamer's plugins (and, for the second, name a
    // backend that does not exist).
    void withoutTheVideoBackend() {
        const QByteArray expected = qgetenv("ARVENDO_TEST_NO_VIDEO_BACKEND");
        if (expected.isEmpty())
            QSKIP("run by ui_AboutDlg_test_no_gstreamer and ui_AboutDlg_test_no_backend");
        TempTree tree;
        QVERIFY(CopySampleVideo());
        m_services->prompter().AllowAny();
        CAboutDlg about(nullptr, kTestTimeouts);
        PlaybackWatch watch(about, nullptr, nullptr);
        const qint64 took = [&] {
            const Watchdog watchdog("a video with no backend", std::chrono::seconds(15));
            return PressPlay(about);
        }();
        QVERIFY(took >= 0);
        const auto& shown = m_services->prompter().shown();
        if (expected == "plays") {
            QVERIFY2(shown.empty(), shown.empty() ? "" : shown[0].prompt.text.c_str());
            QVERIFY(watch.sawVideo);
        } else {
            QCOMPARE(shown.size(), std::size_t{1});
            const std::string text = shown[0].prompt.text;
            QVERIFY2(text.rfind("Cannot play \"./Arvendo.avi\": ", 0) == 0, text.c_str());
        }
        QVERIFY(about.isEnabled());
        QVERIFY(!VideoWindow());
    }

    // A small video opens at its own size, not at the sample's.
    void smallVideoOpensAtItsSize() {
        TempTree tree;
        QVERIFY(WriteTestVideo(QStringLiteral("Arvendo.avi"), 24, 12, 96, 64));
        CAboutDlg about(nullptr, kTestTimeouts);
        PlaybackWatch watch(about, nullptr, nullptr);
        QVERIFY(PressPlay(about) >= 0);
        QVERIFY(watch.sawVideo);
        QCOMPARE(watch.sizesShown, QSet<QSize>{QSize(96, 64)});
    }

    // The position stops moving (the player paused by the stream's end of
    // data, or never started): the guard ends the wait with a box.
    void stalledPlaybackEndsWithinTheGuard_data() {
        QTest::addColumn<int>("pauseAfterMs");
        QTest::addColumn<bool>("creep");
        QTest::newRow("stalls while playing") << 600 << false;
        QTest::newRow("loaded, never moves") << 0 << false;
        // As a wedged backend does: the position moves a millisecond now and then.
        QTest::newRow("creeps a millisecond at a time") << 600 << true;
    }
    void stalledPlaybackEndsWithinTheGuard() {
        QFETCH(int, pauseAfterMs);
        QFETCH(bool, creep);
        TempTree tree;
        QVERIFY(CopySampleVideo());
        m_services->prompter().Expect("Cannot play \"./Arvendo.avi\": the video stopped playing.",
                                      "Arvendo.avi");
        CAboutDlg about(nullptr, kTestTimeouts);
        PlaybackWatch watch(
            about,
            [&](QMediaPlayer& p) {
                return pauseAfterMs == 0 ? true : p.position() >= pauseAfterMs;
            },
            [&](QMediaPlayer& p, QWidget*) {
                p.pause();
                if (creep) {
                    auto* timer = new QTimer(&p);
                    connect(timer, &QTimer::timeout, &p, [&p] { p.setPosition(p.position() + 1); });
                    timer->start(150);
                }
            });
        const qint64 took = [&] {
            // A guard that never fires leaves the paused video waiting for good.
            const Watchdog watchdog("a stalled video", std::chrono::seconds(10));
            return PressPlay(about);
        }();
        QVERIFY(took >= 0);
        QVERIFY(!watch.rescued);
        QVERIFY(watch.acted);
        // Not before the guard's time.
        const qint64 afterStall = watch.sinceAct.elapsed();
        QVERIFY2(afterStall >= kTestTimeouts.stallMs - 300,
                 qPrintable(QStringLiteral("ended %1 ms after the stall").arg(afterStall)));
        QVERIFY(about.isEnabled());
        QVERIFY(!VideoWindow());
    }

    // Escape in the video window, or its close, ends a playing video at once.
    void playerEndsThePlayback_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close") << false;
    }
    void playerEndsThePlayback() {
        QFETCH(bool, escape);
        TempTree tree;
        QVERIFY(CopySampleVideo());
        CAboutDlg about(nullptr, kTestTimeouts);
        bool delivered = false;
        PlaybackWatch watch(
            about,
            [](QMediaPlayer& p) {
                QWidget* video = VideoWindow();
                return p.position() >= 300 && video && video->isVisible();
            },
            [&](QMediaPlayer&, QWidget* video) {
                delivered = true;
                if (escape)
                    QTest::keyClick(video->windowHandle(), Qt::Key_Escape);  // as the user's key
                else
                    video->close();
            });
        const qint64 took = PressPlay(about);
        QVERIFY(took >= 0);
        QVERIFY(!watch.rescued);
        QVERIFY(delivered);
        // Stopped where the key came, well before the video's end (5 s).
        QVERIFY2(watch.lastPosition < 4000,
                 qPrintable(QStringLiteral("last position %1 ms").arg(watch.lastPosition)));
        QVERIFY(about.isEnabled());
        QVERIFY(!VideoWindow());
    }

  private:
    std::unique_ptr<UiServices> m_services;
};

QTEST_MAIN(AboutDlgTest)
#include "AboutDlg_test.moc"
