// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ToolsApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QSystemTrayIcon>

#include "app/AppIcon.h"
#include "app/MainFrame.h"
#include "platform/EndRequests.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "table/ui/TableSession.h"
#include "text/Translate.h"

// Starts and ends the program around one main window. InitInstance creates the window, adds a tray
// icon where the desktop has a tray, and wires requests to end from outside to the window.
// ExitInstance takes the icon away and turns the result into an exit code, and the destructor
// frees what is left.
CToolsApp::CToolsApp() = default;

CToolsApp::~CToolsApp() {
    // Null after ExitInstance has run, and deleting null does nothing.
    delete m_nid;
    delete m_pMainWnd.data();
}

CMainFrame* CToolsApp::MainFrame() const { return m_pMainWnd; }

bool CToolsApp::InitInstance() {
    // The desktop matches the windows to the menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopId));
    QApplication::setWindowIcon(ApplicationIcon());
    m_pMainWnd = new CMainFrame();
    // Closing only hides the window; the object stays until the destructor deletes it.
    m_pMainWnd->setAttribute(Qt::WA_DeleteOnClose, false);
    SetMainWnd(m_pMainWnd);
    m_pMainWnd->show();

    // Every profile read and write lands below this key and the application's name.
    QCoreApplication::setOrganizationName(QStringLiteral("Dravik"));

    // Without a tray no icon is made, and ExitInstance then has nothing to remove.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_nid = new QSystemTrayIcon(LoadIcon(135), this);
        m_nid->setToolTip(ToQt(_("Arvendo Tools")));
        // At a table, the tip tells which and with whom.
        QSystemTrayIcon* tray = m_nid;
        // The icon is the context object, so the connection ends when it is deleted.
        connect(&TableSession(), &CTableSession::Changed, tray, [tray] {
            const std::string state = TableSession().StateText();
            tray->setToolTip(ToQt(state.empty() ? _("Arvendo Tools") : state));
        });
        CMainFrame* frame = m_pMainWnd;
        connect(m_nid, &QSystemTrayIcon::activated, this,
                [frame](QSystemTrayIcon::ActivationReason reason) {
                    if (!frame) return;
                    if (reason == QSystemTrayIcon::Trigger) {
                        frame->OnTrayNotify(WM_LBUTTONDOWN);
                    } else if (reason == QSystemTrayIcon::DoubleClick) {
                        // A double click begins with a button-down.
                        frame->OnTrayNotify(WM_LBUTTONDOWN);
                        frame->OnTrayNotify(WM_LBUTTONDBLCLK);
                    }
                });
        m_nid->show();
        m_pMainWnd->installEventFilter(this);
    }

    m_ends = new CEndRequests(this);
    // Session requests are handed to m_ends too, so all requests from outside arrive at
    // EndUnattended by one route.
    connect(m_ends, &CEndRequests::endRequested, m_pMainWnd, &CMainFrame::EndUnattended);
    connect(qApp, &QGuiApplication::commitDataRequest, m_ends, &CEndRequests::Request);
    connect(qApp, &QGuiApplication::saveStateRequest, m_ends, &CEndRequests::Request);
    // Comes after show(), so the boxes have a visible window to belong to.
    m_pMainWnd->ReportRecoveredBooks();
    return true;
}

int CToolsApp::ExitInstance() {
    if (!m_nid) return 0;
    m_nid->hide();
    // Read before the delete, since the icon cannot be asked afterwards.
    const bool removed = !m_nid->isVisible();
    delete m_nid;
    // Cleared so that the destructor does not delete the icon a second time.
    m_nid = nullptr;
    return removed ? 0 : 1;
}

bool CToolsApp::eventFilter(QObject* watched, QEvent* event) {
    if (m_nid && watched == m_pMainWnd && event->type() == QEvent::LanguageChange)
        m_nid->setToolTip(ToQt(_("Arvendo Tools")));
    // At a table, the tip tells which and with whom.
    QSystemTrayIcon* tray = m_nid;
    connect(&TableSession(), &CTableSession::Changed, tray, [tray] {
        const std::string state = TableSession().StateText();
        tray->setToolTip(ToQt(state.empty() ? _("Arvendo Tools") : state));
    });
    return QObject::eventFilter(watched, event);
}
