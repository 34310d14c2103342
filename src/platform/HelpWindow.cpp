// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HelpWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>

#include "platform/Dialog.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// The pages keep a margin around their text, and their lines no wider than
// reads comfortably, however wide the window is made.
constexpr int kPageMargin = 18;
constexpr int kLineWidth = 600;

QPointer<CHelpWindow>& HelpSlot() {
    static QPointer<CHelpWindow> w;
    return w;
}

QString PageFor(const QString& keyword) {
    if (keyword == QLatin1String("String_search_help"))
        return QStringLiteral("qrc:/help/search.html");
    return QStringLiteral("qrc:/help/index.html");
}

// A new help window stands beside the main window, not over it.
void PlaceBesideMainWindow(CHelpWindow* help) {
    const QWidget* main = AfxGetMainWnd();
    if (!main || !main->isVisible()) return;
    const QScreen* screen = main->screen();
    if (!screen) return;
    help->move(
        PlaceBeside(FrameRect(main), FrameRect(help, main).size(), screen->availableGeometry()));
}

}  // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QTextBrowser(parent) {
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("help"));
    setWindowTitle(ToQt(_("Arvendo - Help")));
    setOpenExternalLinks(false);
    setOpenLinks(true);
    document()->setDocumentMargin(kPageMargin);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(kLineWidth);
    resize(kLineWidth + 2 * kPageMargin + 40, 520);
}

void CHelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

CHelpWindow* WinHelp(const QString& keyword) {
    QPointer<CHelpWindow>& w = HelpSlot();
    // Asked for from a modal dialog, the help must belong to that dialog, or
    // the dialog would keep the user from reading it.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = AfxGetMainWnd();
    if (w && w->parentWidget() != owner) delete w.data();
    if (!w) {
        w = new CHelpWindow(owner);
        PlaceBesideMainWindow(w);
    }
    w->setSource(QUrl(PageFor(keyword)));
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}
