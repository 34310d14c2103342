// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "files/FileLock.h"

// The lock file of the book `name`: "SpellBook/.locks/<hash>.lock", the hash
// of the book file's name with ASCII letters folded, so that every spelling
// that opens one file ("Mage", "mage") takes one lock, even before the file
// exists, and a name of any length gives a lock file of the same length.
std::string BookLockPath(std::string_view name);

// Takes the lock of the book `name`, making the lock folder when it is
// missing; waits while another program holds it. False, with `error` in the
// system's words, when it cannot be taken.
bool LockBook(std::string_view name, CFileLock& lock, std::string& error);
