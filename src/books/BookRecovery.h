// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "books/GroupSpell.h"

// A book that could not be saved when the program was ended, with nobody to
// ask, is written whole to a file of its own, "<name>.bk.recovered": beside
// the book, or, when the book folder takes no file, in the recovery folder.
// The next start names both files.

// The recovery folder of the data folder (the working directory):
// <state folder>/Dravik/Arvendo/recovered/<hash of the data folder's path>
// (files/UserFolders.h); empty when the user has no state folder.
std::string RecoveryFolder();

// Writes `groups`, the book `name`, beside its file or else in `spare` (made
// when missing). True with `written` the file's path; false with `error`
// saying why the last place failed.
bool WriteRecoveredBook(const std::vector<CGroupSpell>& groups, const std::string& name,
                        const std::string& spare, std::string& written, std::string& error);

struct RecoveredBook {
    std::string book;       // the book's file ("SpellBook/<name>.bk")
    std::string recovered;  // the file that holds its unsaved state
};

// The recovered files there are, beside the books and in `spare`.
std::vector<RecoveredBook> FindRecoveredBooks(const std::string& spare);
