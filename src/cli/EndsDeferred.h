// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>

// An end asked for while a file is written (Ctrl+C, a logout) waits until the
// new file is in place, so the save is whole and leaves nothing behind.
class CEndsDeferred {
  public:
    CEndsDeferred() {
        sigset_t ends;
        sigemptyset(&ends);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ends, sig);
        ::sigprocmask(SIG_BLOCK, &ends, &m_old);
    }
    ~CEndsDeferred() { ::sigprocmask(SIG_SETMASK, &m_old, nullptr); }
    CEndsDeferred(const CEndsDeferred&) = delete;
    CEndsDeferred& operator=(const CEndsDeferred&) = delete;

  private:
    sigset_t m_old;
};
