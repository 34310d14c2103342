// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/BookLock.h"

#include "books/BookPaths.h"
#include "files/Directory.h"
#include "files/Hash.h"
#include "files/TextFile.h"

namespace {

constexpr const char* kLockFolder = ".locks";

// Changes only the bytes A to Z, so UTF-8 sequences pass through untouched and the result does not
// depend on the locale.
std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string BookLockPath(std::string_view name) {
    const std::string folder = JoinPath(ResolveCaseTolerant(kBookFolder), kLockFolder);
    // The extension is added before folding, so "Mage" and "mage" both hash "mage.bk".
    return JoinPath(folder, HashName(Folded(std::string(name) + kBookExtension)) + ".lock");
}

bool LockBook(std::string_view name, CFileLock& lock, std::string& error) {
    std::string books;
    if (!EnsureBookFolder(books, error)) return false;
    const std::string folder = JoinPath(books, kLockFolder);
    // The lock file lives in this folder, so it has to exist before Lock.
    if (!MakeFolder(folder, error)) return false;
    if (!lock.Lock(BookLockPath(name))) {
        error = lock.Error();
        return false;
    }
    return true;
}
