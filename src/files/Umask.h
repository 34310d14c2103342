// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

// The process's umask, for files made with the user's usual permissions
// (a temporary from mkstemp is private until it is chmod-ed). It is read
// from /proc/self/status, without changing it: setting the umask to learn it
// would, for that moment, make any file another thread creates
// world-writable. Where /proc is missing it is learnt that way once, while
// the program loads, before any thread runs.
mode_t ProcessUmask();
