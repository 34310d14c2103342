// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class CEndRequests;
class CMainFrame;
class QSystemTrayIcon;

// The application: creates the main window, sets the profile's company key
// and puts the icon in the notification area; removes it at exit.
class CToolsApp : public QObject {
    Q_OBJECT
  public:
    CToolsApp();
    ~CToolsApp() override;

    bool InitInstance();
    // 0 when the notification-area icon was removed (or there was none), 1
    // otherwise.
    int ExitInstance();

    CMainFrame* MainFrame() const;
    QSystemTrayIcon* TrayIcon() const { return m_nid; }

  protected:
    // The icon's tip follows the main window into another language.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<CMainFrame> m_pMainWnd;
    QSystemTrayIcon* m_nid = nullptr;
    // Ends from outside (signals, the session manager) end as Exit does.
    CEndRequests* m_ends = nullptr;
};
