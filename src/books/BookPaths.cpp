// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/BookPaths.h"

#include <filesystem>
#include <system_error>

#include "files/Directory.h"
#include "files/EchoText.h"
#include "files/TextFile.h"

namespace fs = std::filesystem;

// Maps book names to file paths, readies the folder that holds them, and words the refusal of an
// unusable name. BookPath itself checks nothing; the test sits apart in BookNameProblem.
std::string BookPath(std::string_view name) {
    std::string path = JoinPath(kBookFolder, std::string(name) + kBookExtension);
    return ResolveCaseTolerant(path);
}

bool EnsureBookFolder(std::string& folder, std::string& error) {
    folder = ResolveCaseTolerant(kBookFolder);
    std::error_code ec;
    // The link itself is looked at, so a dangling link counts as present and fails the folder test
    // below.
    if (!fs::exists(fs::symlink_status(folder, ec))) {
        // A false return without an error code means the folder appeared in the meantime, which is
        // fine.
        if (!fs::create_directory(folder, ec) && ec) {
            error = ec.message();
            return false;
        }
    }
    if (!fs::is_directory(folder, ec)) {
        error = std::make_error_code(std::errc::not_a_directory).message();
        return false;
    }
    return true;
}

std::string BookNameProblem(std::string_view name) {
    if (name.empty() || IsPlainName(name)) return {};
    return "\"" + EchoValue(name) +
           "\" cannot be the name of a spell book: a name may not contain \"/\" or a NUL "
           "character, nor be \".\" or \"..\".";
}
