// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialog.h"
#include "platform/VideoPlayback.h"

// The video of the About box, relative to the data folder.
inline constexpr const char* kAboutVideo = "./Arvendo.avi";

// How long the file may take to load, and how long the playback position may
// stand still once loaded, before the About box gives up on the video.
inline constexpr VideoTimeouts kAboutVideoTimeouts{.loadMs = 15000, .stallMs = 4000};

// The About box; its one button plays the video "./Arvendo.avi" of the data
// folder and takes no input until the video has ended.
class CAboutDlg : public CDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr, VideoTimeouts timeouts = kAboutVideoTimeouts);

    // Plays the video in a window of its own and returns when it has ended,
    // failed, stalled, or the player ended it (Escape or the window's close).
    void OnPlayAnimation();
    // The video windows opened so far (for the curious and for tests).
    int PlayCount() const { return m_playCount; }

  protected:
    void BindMessages() override;

  private:
    // Why the video did not play; empty when it did.
    QString PlayVideo();

    VideoTimeouts m_timeouts;
    int m_playCount = 0;
};
