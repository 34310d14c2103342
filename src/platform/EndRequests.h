// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

// Turns the requests to end the program that come from outside (SIGTERM and
// SIGHUP at logout, shutdown or `kill`, SIGINT from a terminal, the session
// manager's request to save) into one Qt signal, `endRequested`, delivered by
// the event loop. A signal handler may do next to nothing: it writes the
// signal's number into a pipe, which the event loop reads.
//
// The end is announced only once nothing waits on the user: the modal
// dialogs and boxes open at that moment are closed first, and their nested
// event loops have returned, so the receiver can close every window safely.
// One object at a time; it restores the signals' default actions when it
// goes.
class CEndRequests : public QObject {
    Q_OBJECT
  public:
    explicit CEndRequests(QObject* parent = nullptr);
    ~CEndRequests() override;

    // Asks for the end as a signal would (the session manager's request).
    void Request();

  Q_SIGNALS:
    void endRequested();

  private:
    void OnPipe();
    void Unwind();

    QSocketNotifier* m_notifier = nullptr;
    QTimer m_unwind;
    bool m_requested = false;
};
