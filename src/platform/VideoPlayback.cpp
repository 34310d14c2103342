// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/VideoPlayback.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMediaMetaData>
#include <QRect>
#include <QScreen>
#include <QUrl>
#include <QVideoSink>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// How often the wait looks at the playback position.
constexpr int kWatchIntervalMs = 200;
// How far the position must move for the video to count as playing. A
// backend can wedge with its position creeping a millisecond a second (seen
// with Qt's FFmpeg backend on a loaded machine): that is a stall, not play.
constexpr qint64 kProgressMs = 100;
// How long after the start a loaded video whose size the backend never told
// waits before its window opens at our own size.
constexpr int kFallbackAfterMs = 1500;
// The window's size when the backend never tells the video's size.
constexpr QSize kFallbackVideoSize(320, 240);

bool Usable(QSize size) { return size.isValid() && !size.isEmpty(); }

// The folders GStreamer looks for plugins in, as it reads them.
QStringList GStreamerPluginFolders() {
    QStringList folders;
    for (const char* name : {"GST_PLUGIN_PATH_1_0", "GST_PLUGIN_PATH"})
        folders += qEnvironmentVariable(name).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QString system = qEnvironmentVariable("GST_PLUGIN_SYSTEM_PATH_1_0");
    if (!qEnvironmentVariableIsSet("GST_PLUGIN_SYSTEM_PATH_1_0"))
        system = qEnvironmentVariable("GST_PLUGIN_SYSTEM_PATH");
    if (qEnvironmentVariableIsSet("GST_PLUGIN_SYSTEM_PATH_1_0") ||
        qEnvironmentVariableIsSet("GST_PLUGIN_SYSTEM_PATH"))
        folders += system.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    else
        folders += QStringLiteral(ARVENDO_GST_PLUGIN_DIR);
    return folders;
}

bool GStreamerCanPlay() {
    const QStringList folders = GStreamerPluginFolders();
    return std::any_of(folders.begin(), folders.end(), [](const QString& folder) {
        return QFileInfo(folder + QStringLiteral("/libgstplayback.so")).isFile();
    });
}

}  // namespace

QString MissingVideoBackend() {
    PrepareVideoBackend();
    QStringList folders =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders += QLibraryInfo::path(QLibraryInfo::PluginsPath);
    const QString wanted = qEnvironmentVariable("QT_MEDIA_BACKEND");
    for (const QString& folder : folders) {
        const QStringList plugins = QDir(folder + QStringLiteral("/multimedia"))
                                        .entryList({QStringLiteral("*.so")}, QDir::Files);
        for (const QString& plugin : plugins)
            if (wanted.isEmpty() || plugin.contains(wanted)) return {};
    }
    return ToQt(_("no video backend of Qt Multimedia is installed"));
}

void PrepareVideoBackend() {
    static const bool chosen = [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND") && !GStreamerCanPlay())
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        return true;
    }();
    (void)chosen;
}

CVideoPlayback::CVideoPlayback(QWidget* owner, VideoTimeouts timeouts)
    : QObject(owner),
      m_owner(owner),
      m_timeouts(timeouts),
      m_backendChosen((PrepareVideoBackend(), true)),
      m_player(this) {
    m_video.setObjectName(QStringLiteral("video"));
    m_video.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    m_video.setWindowModality(Qt::ApplicationModal);
    m_video.installEventFilter(this);
    m_player.setObjectName(QStringLiteral("player"));
    m_player.setVideoOutput(&m_video);
    m_player.setAudioOutput(&m_audio);

    connect(&m_player, &QMediaPlayer::metaDataChanged, this, &CVideoPlayback::ShowWhenSized);
    // Queued: a backend may tell the size while the sink is locked, and the
    // sink's size cannot be read back until it is unlocked.
    if (QVideoSink* sink = m_video.videoSink())
        connect(sink, &QVideoSink::videoSizeChanged, this, &CVideoPlayback::ShowWhenSized,
                Qt::QueuedConnection);
    connect(&m_player, &QMediaPlayer::errorOccurred, this, &CVideoPlayback::OnErrorOccurred);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this,
            &CVideoPlayback::OnMediaStatusChanged);
    connect(&m_player, &QMediaPlayer::playbackStateChanged, this,
            &CVideoPlayback::OnPlaybackStateChanged);
    connect(&m_watch, &QTimer::timeout, this, &CVideoPlayback::OnWatch);
}

QString CVideoPlayback::Play(const QString& path, const QString& title) {
    m_video.setWindowTitle(title);
    m_still.start();
    m_sinceStart.start();
    m_player.setSource(QUrl::fromLocalFile(path));
    m_player.play();
    m_watch.start(kWatchIntervalMs);
    if (!m_ended) m_loop.exec();
    m_watch.stop();
    m_video.removeEventFilter(this);
    m_player.stop();
    m_video.close();
    return m_failure;
}

bool CVideoPlayback::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_video) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            EndByUser();
            return true;
        }
        if (event->type() == QEvent::Close) EndByUser();
    }
    return QObject::eventFilter(watched, event);
}

// The window opens only once the video's size is known, at that size.
void CVideoPlayback::ShowWhenSized() {
    const QSize fromFile = m_player.metaData().value(QMediaMetaData::Resolution).toSize();
    if (Usable(fromFile)) {
        ShowAt(fromFile);
        return;
    }
    if (QVideoSink* sink = m_video.videoSink()) {
        const QSize fromFrames = sink->videoSize();
        if (Usable(fromFrames)) ShowAt(fromFrames);
    }
}

void CVideoPlayback::OnErrorOccurred(QMediaPlayer::Error, const QString& text) {
    Fail(text.isEmpty() ? ToQt(_("the file cannot be played")) : text);
}

void CVideoPlayback::OnMediaStatusChanged(QMediaPlayer::MediaStatus status) {
    m_still.restart();  // a change of state is progress too
    if (status == QMediaPlayer::EndOfMedia) Finish();
    if (status == QMediaPlayer::InvalidMedia) Fail(ToQt(_("the file is not a video")));
    if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)
        ShowWhenSized();
}

void CVideoPlayback::OnPlaybackStateChanged(QMediaPlayer::PlaybackState state) {
    if (state == QMediaPlayer::StoppedState) Finish();
}

// The guard. The position reaching the end ends the wait too, as a backend
// that never says "end of media" leaves it.
void CVideoPlayback::OnWatch() {
    const QMediaPlayer::MediaStatus status = m_player.mediaStatus();
    const bool loading = status == QMediaPlayer::NoMedia || status == QMediaPlayer::LoadingMedia;
    // Some backends never tell the video's size: open at our own.
    if (!loading && !m_video.isVisible() && m_sinceStart.elapsed() >= kFallbackAfterMs)
        ShowAt(kFallbackVideoSize);
    const qint64 position = m_player.position();
    const qint64 duration = m_player.duration();
    if (duration > 0 && position >= duration) {
        Finish();
        return;
    }
    if (m_lastPosition < 0 || std::abs(position - m_lastPosition) >= kProgressMs) {
        m_lastPosition = position;
        m_still.restart();
        return;
    }
    if (loading && m_still.elapsed() >= m_timeouts.loadMs)
        Fail(ToQt(_("the file could not be loaded")));
    else if (!loading && m_still.elapsed() >= m_timeouts.stallMs)
        Fail(ToQt(_("the video stopped playing")));
}

// Centred on the owner and kept on its screen; a video larger than the screen
// gets a window that fits, and the picture keeps its proportions.
void CVideoPlayback::ShowAt(QSize size) {
    if (m_video.isVisible() || m_ended) return;
    if (!size.isValid() || size.width() < 16 || size.height() < 16) size = kFallbackVideoSize;
    const QScreen* s = m_owner->screen();
    const QRect avail = s ? s->availableGeometry() : QRect();
    if (s) size = size.boundedTo(avail.size());
    m_video.resize(size);
    QRect r(QPoint(0, 0), size);
    r.moveCenter(m_owner->frameGeometry().center());
    if (s) {
        r.moveLeft(
            std::clamp(r.left(), avail.left(), std::max(avail.left(), avail.right() - r.width())));
        r.moveTop(
            std::clamp(r.top(), avail.top(), std::max(avail.top(), avail.bottom() - r.height())));
    }
    m_video.move(r.topLeft());
    // Stacked over the owner, as its own window.
    m_video.winId();
    if (QWindow* w = m_video.windowHandle())
        w->setTransientParent(m_owner->window()->windowHandle());
    m_video.show();
    m_video.raise();
    m_video.activateWindow();
}

// Escape or the close: end at once, and quietly.
void CVideoPlayback::EndByUser() {
    m_player.stop();
    Finish();
}

void CVideoPlayback::Finish() {
    m_ended = true;
    m_loop.quit();
}

// The first reason given is the one told.
void CVideoPlayback::Fail(const QString& why) {
    if (m_failure.isEmpty()) m_failure = why;
    Finish();
}
