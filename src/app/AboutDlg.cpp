#include "app/AboutDlg.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

#include "dialogs/Dialog114.h"
#include "files/TextFile.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace {

// How long a file may take to load before we give up on it. Playback itself
// has no limit; this only ends a wait on a file no backend can open.
constexpr int kLoadTimeoutMs = 15000;

class CVideoWindow : public QVideoWidget {
  public:
    explicit CVideoWindow(QWidget* parent) : QVideoWidget(parent) {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        setObjectName(QStringLiteral("video"));
        setAttribute(Qt::WA_ShowWithoutActivating);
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
    const QString file = QFileInfo(ToQt(path)).absoluteFilePath();

    CVideoWindow video(this);
    QMediaPlayer player;
    player.setVideoOutput(&video);
    QAudioOutput audio;
    player.setAudioOutput(&audio);

    QString error;
    QEventLoop loop;
    auto fail = [&](const QString& why) {
        if (error.isEmpty()) error = why;
        loop.quit();
    };
    connect(&player, &QMediaPlayer::errorOccurred, &loop,
            [&](QMediaPlayer::Error, const QString& text) {
                fail(text.isEmpty() ? QStringLiteral("the file cannot be played") : text);
            });
    connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia) loop.quit();
        if (s == QMediaPlayer::InvalidMedia) fail(QStringLiteral("the file is not a video"));
        if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia) {
            // Size the window to the video once its size is known.
            const QSize hint = video.sizeHint();
            if (hint.isValid() && hint.width() > 16) video.resize(hint);
        }
    });
    connect(&player, &QMediaPlayer::playbackStateChanged, &loop,
            [&](QMediaPlayer::PlaybackState s) {
                if (s == QMediaPlayer::StoppedState) loop.quit();
            });
    QTimer loadGuard;
    loadGuard.setSingleShot(true);
    connect(&loadGuard, &QTimer::timeout, &loop, [&] {
        if (player.mediaStatus() == QMediaPlayer::LoadingMedia ||
            player.mediaStatus() == QMediaPlayer::NoMedia)
            fail(QStringLiteral("the file could not be loaded"));
    });

    if (!QFileInfo::exists(file)) {
        error = QStringLiteral("the file does not exist");
    } else {
        video.resize(320, 240);
        video.move(mapToGlobal(QPoint(0, 0)));
        video.show();
        player.setSource(QUrl::fromLocalFile(file));
        player.play();
        // Until the video ends the About box takes no input.
        setEnabled(false);
        loadGuard.start(kLoadTimeoutMs);
        if (error.isEmpty()) loop.exec();
        setEnabled(true);
        player.stop();
        video.close();
    }

    if (!error.isEmpty()) {
        Prompt p;
        p.text = "Cannot play \"" + std::string(kAboutVideo) + "\": " + FromQt(error) + ".";
        p.caption = "Arvendo.avi";
        p.icon = BoxIcon::Stop;
        AfxMessageBox(this, p);
    }
}
