// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Umask.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// -1 until known.
std::atomic<int> g_mask{-1};

// The "Umask:" line of /proc/self/status (Linux 4.7 and later); -1 without.
int UmaskFromProc() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[4096];
    std::size_t size = 0;
    // Stops one byte short of the array, which leaves room for the terminating NUL that strstr
    // needs.
    for (ssize_t n;
         size < sizeof text - 1 && (n = ::read(fd, text + size, sizeof text - 1 - size)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text[size] = '\0';
    // The leading newline ties the match to the start of a line; those seven characters are what
    // `line + 7` skips below.
    const char* line = std::strstr(text, "\nUmask:");
    if (!line) return -1;
    int mask = 0;
    int digits = 0;
    for (const char* c = line + 7; *c != '\n' && *c != '\0'; ++c) {
        if (*c == ' ' || *c == '\t') continue;
        if (*c < '0' || *c > '7') return -1;
        // The digits are octal: "0022" goes 0, 0, 2, 18, which is 022.
        mask = mask * 8 + (*c - '0');
        ++digits;
    }
    return digits > 0 && mask <= 0777 ? mask : -1;
}

int LearnUmask() {
    int mask = UmaskFromProc();
    if (mask < 0) {
        // umask() tells the old mask only by setting a new one, so the second call puts it back at
        // once.
        const mode_t old = ::umask(0);
        ::umask(old);
        mask = static_cast<int>(old);
    }
    return mask;
}

// Known before main, while only this thread runs.
[[maybe_unused]] const int g_atLoad = [] {
    g_mask.store(LearnUmask());
    return 0;
}();

}  // namespace

mode_t ProcessUmask() {
    // Relaxed is enough, as the number stands alone and no other data is published through it.
    int mask = g_mask.load(std::memory_order_relaxed);
    if (mask < 0) {
        // Asked by another file's initialiser before this file's ran.
        mask = LearnUmask();
        g_mask.store(mask);
    }
    return static_cast<mode_t>(mask);
}
