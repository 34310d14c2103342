// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QTextBrowser>

// The application's own help pages, shown in one help window.
class CHelpWindow : public QTextBrowser {
    Q_OBJECT
  public:
    explicit CHelpWindow(QWidget* parent = nullptr);

  protected:
    // Escape closes the window, as it does every other window of the program.
    void keyPressEvent(QKeyEvent* event) override;
    // A new language shows the title and the page open in it.
    void changeEvent(QEvent* event) override;
};

// Opens the help window on the overview, or on the page of a keyword
// ("String_search_help" is the search syntax). Returns the window.
CHelpWindow* WinHelp(const QString& keyword = QString());
