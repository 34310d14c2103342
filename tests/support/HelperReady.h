// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <poll.h>
#include <unistd.h>

#include <string>

// Waits for a helper program's "ready" line on `fd` (its stdout): it has
// opened what it saves and is about to save, so that a kill that follows
// comes while it saves however slowly the program starts (under a sanitizer,
// on a loaded machine). False when it ended first or said nothing for 30 s.
inline bool WaitReady(int fd) {
    std::string line;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0) return false;
        char c = 0;
        if (::read(fd, &c, 1) != 1) return false;
        if (c == '\n') return line == "ready";
        line += c;
    }
}

// What a helper writes before its first save.
inline bool SayReady() { return ::write(1, "ready\n", 6) == 6; }
