#include "app/AboutDlg.h"

#include <QAudioOutput>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWindow>
#include <functional>

#include "dialogs/Dialog114.h"
#include "files/TextFile.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace {

// How often the wait looks at the playback position.
constexpr int kWatchIntervalMs = 200;
// The window's size when the backend never tells the video's size.
constexpr QSize kFallbackVideoSize(320, 240);

// The video's own window. It is modal while it plays, so that it, and not the
// disabled About box, takes the keys: Escape or its close ends the playback.
class CVideoWindow : public QVideoWidget {
  public:
    CVideoWindow() {
        setObjectName(QStringLiteral("video"));
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        setWindowTitle(QStringLiteral("Arvendo.avi"));
        setWindowModality(Qt::ApplicationModal);
    }

    std::function<void()> onEnd;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            if (onEnd) onEnd();
            return;
        }
        QVideoWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (onEnd) onEnd();
        QVideoWidget::closeEvent(event);
    }
};

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(Dialog114(), parent) {
    setObjectName(QStringLiteral("114"));
}

void CAboutDlg::BindMessages() { OnClicked(IDC_PLAY_ANIMATION, &CAboutDlg::OnPlayAnimation); }

void CAboutDlg::OnPlayAnimation() {
    ++m_playCount;
    const std::string path = ResolveCaseTolerant(kAboutVideo);
    const QFileInfo info(ToQt(path));

    QString error;
    if (!info.exists()) {
        error = QStringLiteral("the file does not exist");
    } else if (!info.isFile()) {
        error = QStringLiteral("it is not a regular file");
    } else {
        CVideoWindow video;
        QMediaPlayer player(this);
        player.setObjectName(QStringLiteral("player"));
        player.setVideoOutput(&video);
        QAudioOutput audio;
        player.setAudioOutput(&audio);

        QEventLoop loop;
        bool ended = false;
        auto finish = [&] {
            ended = true;
            loop.quit();
        };
        auto fail = [&](const QString& why) {
            if (error.isEmpty()) error = why;
            finish();
        };
        video.onEnd = [&] {
            // Escape or the close: end at once, and quietly.
            player.stop();
            finish();
        };

        // The window opens only once the video's size is known, at that size,
        // centred on the About box and kept on its screen.
        auto showAt = [&](QSize size) {
            if (video.isVisible() || ended) return;
            if (!size.isValid() || size.width() < 16 || size.height() < 16)
                size = kFallbackVideoSize;
            const QScreen* s = screen();
            const QRect avail = s ? s->availableGeometry() : QRect();
            // A video larger than the screen gets a window that fits; the picture keeps its
            // proportions.
            if (s) size = size.boundedTo(avail.size());
            video.resize(size);
            QRect r(QPoint(0, 0), size);
            r.moveCenter(frameGeometry().center());
            if (s) {
                r.moveLeft(std::clamp(r.left(), avail.left(),
                                      std::max(avail.left(), avail.right() - r.width())));
                r.moveTop(std::clamp(r.top(), avail.top(),
                                     std::max(avail.top(), avail.bottom() - r.height())));
            }
            video.move(r.topLeft());
            // Stacked over the About box, as its own window.
            video.winId();
            if (QWindow* w = video.windowHandle()) w->setTransientParent(window()->windowHandle());
            video.show();
            video.raise();
            video.activateWindow();
        };
        auto showWhenSized = [&] {
            const QSize fromFile = player.metaData().value(QMediaMetaData::Resolution).toSize();
            if (fromFile.isValid() && !fromFile.isEmpty()) {
                showAt(fromFile);
                return;
            }
            if (QVideoSink* sink = video.videoSink()) {
                const QSize fromFrames = sink->videoSize();
                if (fromFrames.isValid() && !fromFrames.isEmpty()) showAt(fromFrames);
            }
        };
        connect(&player, &QMediaPlayer::metaDataChanged, &loop, showWhenSized);
        // Queued: a backend may tell the size while the sink is locked, and the
        // sink's size cannot be read back until it is unlocked.
        if (QVideoSink* sink = video.videoSink())
            connect(sink, &QVideoSink::videoSizeChanged, &loop, showWhenSized,
                    Qt::QueuedConnection);

        connect(&player, &QMediaPlayer::errorOccurred, &loop,
                [&](QMediaPlayer::Error, const QString& text) {
                    fail(text.isEmpty() ? QStringLiteral("the file cannot be played") : text);
                });
        QElapsedTimer still;
        QElapsedTimer sinceStart;
        still.start();
        sinceStart.start();
        connect(&player, &QMediaPlayer::mediaStatusChanged, &loop,
                [&](QMediaPlayer::MediaStatus s) {
                    still.restart();  // a change of state is progress too
                    if (s == QMediaPlayer::EndOfMedia) finish();
                    if (s == QMediaPlayer::InvalidMedia)
                        fail(QStringLiteral("the file is not a video"));
                    if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia)
                        showWhenSized();
                });
        connect(&player, &QMediaPlayer::playbackStateChanged, &loop,
                [&](QMediaPlayer::PlaybackState s) {
                    if (s == QMediaPlayer::StoppedState) finish();
                });

        // The guard: the wait ends when the position reaches the end (as a
        // backend that never says "end of media" leaves it), and when the
        // position has not moved for too long in any other state: loading,
        // loaded but never started, paused, or a stream that stopped coming.
        // A video that keeps playing, however long, plays to its end.
        qint64 lastPosition = -1;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &loop, [&] {
            const QMediaPlayer::MediaStatus status = player.mediaStatus();
            const bool loading =
                status == QMediaPlayer::NoMedia || status == QMediaPlayer::LoadingMedia;
            // Some backends never tell the video's size: open at our own.
            if (!loading && !video.isVisible() && sinceStart.elapsed() >= 1500)
                showAt(kFallbackVideoSize);
            const qint64 position = player.position();
            const qint64 duration = player.duration();
            if (duration > 0 && position >= duration) {
                finish();
                return;
            }
            if (position != lastPosition) {
                lastPosition = position;
                still.restart();
                return;
            }
            if (loading && still.elapsed() >= kAboutLoadTimeoutMs)
                fail(QStringLiteral("the file could not be loaded"));
            else if (!loading && still.elapsed() >= kAboutStallTimeoutMs)
                fail(QStringLiteral("the video stopped playing"));
        });

        player.setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
        player.play();
        // Until the video ends the About box takes no input.
        setEnabled(false);
        watch.start(kWatchIntervalMs);
        if (!ended) loop.exec();
        watch.stop();
        video.onEnd = nullptr;
        player.stop();
        video.close();
        setEnabled(true);
    }

    if (!error.isEmpty()) {
        Prompt p;
        std::string reason = FromQt(error);
        // The backend's own reasons may end with a period already.
        if (reason.empty() || reason.back() != '.') reason += '.';
        p.text = "Cannot play \"" + std::string(kAboutVideo) + "\": " + reason;
        p.caption = "Arvendo.avi";
        p.icon = BoxIcon::Stop;
        AfxMessageBox(this, p);
    }
}
