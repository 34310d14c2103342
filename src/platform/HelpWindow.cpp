#include "platform/HelpWindow.h"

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
    if (!w) w = new CHelpWindow(AfxGetMainWnd());
    w->setSource(QUrl(PageFor(keyword)));
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}
