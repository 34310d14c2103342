// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "files/Directory.h"

// Taking away single entries of the data folder, for what must undo its own
// writes (an import taken back); MakeFolder (files/Directory.h) makes them.

// Removes the file `path`; one already gone is no failure.
bool RemoveFile(const std::string& path, std::string& error);

// Removes the folder `path` when it is empty; false, and nothing done, when
// it is not or cannot be removed.
bool RemoveEmptyFolder(const std::string& path);

// Whether `path` is a folder (following a symbolic link).
bool IsFolder(const std::string& path);
