// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/EndRequests.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <cerrno>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe from the handler to the event loop: [0] read, [1] written.
int g_pipe[2] = {-1, -1};

extern "C" void OnEndSignal(int sig) {
    const int saved = errno;
    const char byte = static_cast<char>(sig);
    // A full pipe already holds a request: dropping this byte loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kEndSignals) ::sigaction(sig, &sa, nullptr);
}

}  // namespace

CEndRequests::CEndRequests(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CEndRequests::OnPipe);
    m_unwind.setInterval(10);
    connect(&m_unwind, &QTimer::timeout, this, &CEndRequests::Unwind);
    SetHandler(OnEndSignal);
}

CEndRequests::~CEndRequests() {
    if (g_pipe[0] < 0) return;
    SetHandler(SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void CEndRequests::Request() {
    if (m_requested) return;
    m_requested = true;
    m_unwind.start();
    Unwind();
}

void CEndRequests::OnPipe() {
    char bytes[64];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    Request();
}

void CEndRequests::Unwind() {
    // Whatever waits on the user now is closed as its Cancel would; the
    // end comes once the event loop is back at its outermost level.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    if (QThread::currentThread()->loopLevel() > 1) return;
    m_unwind.stop();
    Q_EMIT endRequested();
}
