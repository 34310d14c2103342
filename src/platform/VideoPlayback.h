// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAudioOutput>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QVideoWidget>

// How long a video may take to load, and how long its playback position may
// stand still once loaded, before the playback gives up on it.
struct VideoTimeouts {
    int loadMs;
    int stallMs;
};

// Picks Qt Multimedia's backend before the first player is made, when the
// environment has not (QT_MEDIA_BACKEND): GStreamer, its default, only when
// GStreamer's playback plugin is installed (the package recommends it rather
// than depending on it), else Qt's own FFmpeg backend. Qt's GStreamer backend
// crashes in its player's constructor when that plugin is missing. Call it
// before any thread starts; the player calls it too, once.
void PrepareVideoBackend();

// Why no video can be played here, or an empty text: Qt Multimedia ends the
// program when it has no backend at all, or not the one QT_MEDIA_BACKEND
// names, so a player is made only after this says there is one.
QString MissingVideoBackend();

// One playback of a video file in a window of its own, over an owner window,
// waited for in a local event loop: the stand-in for a video window that its
// owner polls until the end. The video window is modal while it plays, so
// that it, and not its disabled owner, takes the keys: Escape or its close
// ends the playback at once.
//
// The wait ends when the video reaches its end, fails, or its position stands
// still for too long in any state (loading, loaded but never started, paused,
// a stream that stopped coming). A video that keeps playing, however long,
// plays to its end.
class CVideoPlayback : public QObject {
    Q_OBJECT
  public:
    // Made on the stack, below the owner: while it plays, the owner holds
    // the player (objectName "player"); the window is a top-level one
    // (objectName "video").
    CVideoPlayback(QWidget* owner, VideoTimeouts timeouts);

    // Plays the file at `path` in a window titled `title` and returns once the
    // playback has ended: an empty text when it played to its end or the user
    // ended it, else why it did not play. Plays once per object.
    QString Play(const QString& path, const QString& title);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private Q_SLOTS:
    void ShowWhenSized();
    void OnErrorOccurred(QMediaPlayer::Error error, const QString& text);
    void OnMediaStatusChanged(QMediaPlayer::MediaStatus status);
    void OnPlaybackStateChanged(QMediaPlayer::PlaybackState state);
    void OnWatch();

  private:
    void ShowAt(QSize size);
    void EndByUser();
    void Finish();
    void Fail(const QString& why);

    QWidget* m_owner;
    VideoTimeouts m_timeouts;
    bool m_backendChosen;  // before the player
    QVideoWidget m_video;
    QMediaPlayer m_player;
    QAudioOutput m_audio;
    QEventLoop m_loop;
    QTimer m_watch;
    QElapsedTimer m_still;  // since the position or the state last moved
    QElapsedTimer m_sinceStart;
    qint64 m_lastPosition = -1;  // where the position was when it last moved
    bool m_ended = false;
    QString m_failure;
};
