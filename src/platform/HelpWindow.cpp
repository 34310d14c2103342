// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>

#include "platform/Dialog.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "text/Language.h"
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

// The page of a keyword in the language shown: the pages of the original
// texts, or their English or Italian version.
QString PageFor(const QString& keyword) {
    const QString page = keyword == QLatin1String("String_search_help")
                             ? QStringLiteral("search.html")
                             : QStringLiteral("index.html");
    const QString language = QString::fromStdString(CurrentLanguage());
    if (!language.isEmpty()) {
        const QString translated = QStringLiteral("/help/") + language + QLatin1Char('/') + page;
        if (QFile::exists(QLatin1Char(':') + translated))
            return QStringLiteral("qrc:") + translated;
    }
    return QStringLiteral("qrc:/help/") + page;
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

void CHelpWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(ToQt(_("Arvendo - Help")));
        // The same page in the language now shown.
        const QString page = source().fileName();
        setSource(
            QUrl(PageFor(page == QLatin1String("search.html") ? QStringLiteral("String_search_help")
                                                              : QString())));
    }
    QTextBrowser::changeEvent(event);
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
