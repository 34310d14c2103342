// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutDlg.h"

#include <QFileInfo>

#include "app/AboutTemplate.h"
#include "files/TextFile.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "text/Translate.h"

// Runs the About box and its video button. A press goes through OnPlayAnimation to PlayVideo,
// which checks the file and the video backend before it opens a playback, and hands back a text.
// That text is the only signal between the two: empty means the video played, anything else is
// shown in a message box.
CAboutDlg::CAboutDlg(QWidget* parent, VideoTimeouts timeouts)
    : CDialog(AboutTemplate(), parent), m_timeouts(timeouts) {
    setObjectName(QStringLiteral("114"));
}

void CAboutDlg::BindMessages() { OnClicked(IDC_PLAY_ANIMATION, &CAboutDlg::OnPlayAnimation); }

void CAboutDlg::OnPlayAnimation() {
    // Counted before the attempt, so a video that fails to play counts too.
    ++m_playCount;
    const QString error = PlayVideo();
    if (error.isEmpty()) return;
    Prompt p;
    std::string reason = FromQt(error);
    // The backend's own reasons may end with a period already.
    if (reason.empty() || reason.back() != '.') reason += '.';
    // With a missing file this reads: Cannot play "./Arvendo.avi": the file does not exist.
    p.text = Fill(_("Cannot play \"%1\": %2"), {kAboutVideo, reason});
    p.caption = "Arvendo.avi";
    p.icon = BoxIcon::Stop;
    AfxMessageBox(this, p);
}

QString CAboutDlg::PlayVideo() {
    const QFileInfo info(ToQt(ResolveCaseTolerant(kAboutVideo)));
    if (!info.exists()) return ToQt(_("the file does not exist"));
    if (!info.isFile()) return ToQt(_("it is not a regular file"));
    if (const QString missing = MissingVideoBackend(); !missing.isEmpty()) return missing;
    CVideoPlayback playback(this, m_timeouts);
    // Until the video ends the About box takes no input.
    setEnabled(false);
    const QString error = playback.Play(info.absoluteFilePath(), QStringLiteral("Arvendo.avi"));
    setEnabled(true);
    return error;
}
