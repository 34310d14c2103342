#pragma once

#include "platform/Dialog.h"

// The About box; its one button plays the video "./Arvendo.avi" of the data
// folder and takes no input until the video has ended.
class CAboutDlg : public CDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);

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
