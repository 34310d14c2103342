#pragma once

#include "platform/Dialog.h"

// The About box; its one button plays the video "./Arvendo.avi" of the data
// folder and takes no input until the video has ended.
class CAboutDlg : public CDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // Plays the video in a window of its own and returns when it has ended,
    // failed, stalled, or the player ended it (Escape or the window's close).
    void OnPlayAnimation();
    // The video windows opened so far (for the curious and for tests).
    int PlayCount() const { return m_playCount; }

  protected:
    void BindMessages() override;

  private:
    int m_playCount = 0;
};

// The video of the About box, relative to the data folder.
inline constexpr const char* kAboutVideo = "./Arvendo.avi";

// How long the file may take to load, and how long the playback position may
// stand still once loaded, before the wait gives up on the video.
inline constexpr int kAboutLoadTimeoutMs = 15000;
inline constexpr int kAboutStallTimeoutMs = 4000;
