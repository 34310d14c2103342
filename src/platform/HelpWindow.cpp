#include "platform/HelpWindow.h"

#include <QApplication>
#include <QUrl>

#include "platform/Services.h"

namespace {

QPointer<CHelpWindow>& HelpSlot() {
    static QPointer<CHelpWindow> w;
    return w;
}

QString PageFor(const QString& keyword) {
    if (keyword == QLatin1String("String_search_help"))
        return QStringLiteral("qrc:/help/search.html");
    return QStringLiteral("qrc:/help/index.html");
}

}  // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QTextBrowser(parent) {
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("help"));
    setWindowTitle(QStringLiteral("Arvendo - Help"));
    setOpenExternalLinks(false);
    setOpenLinks(true);
    resize(560, 480);
}

CHelpWindow* WinHelp(const QString& keyword) {
    QPointer<CHelpWindow>& w = HelpSlot();
    // Asked for from a modal dialog, the help must belong to that dialog, or
    // the dialog would keep the user from reading it.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = AfxGetMainWnd();
    if (w && w->parentWidget() != owner) delete w.data();
    if (!w) w = new CHelpWindow(owner);
    w->setSource(QUrl(PageFor(keyword)));
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}
