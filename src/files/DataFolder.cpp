// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "files/EchoText.h"
#include "files/UserFolders.h"
#include "text/Translate.h"

namespace fs = std::filesystem;

// Settles which folder the program works in and finds the sample that fills a new one.
// ChooseDataFolder tries the requested folder, the current one and the user's in that order, and
// only the user's is ever created or filled. UserDataFolder and SampleFolder work out paths of the
// kind it takes as arguments.
std::string ChooseDataFolder(const std::string& requested, const std::string& userFolder,
                             const std::string& sampleFolder, std::string& error) {
    std::error_code ec;
    if (!requested.empty()) {
        if (!fs::exists(requested, ec)) {
            error = Fill(_("the data folder \"%1\" does not exist"), {EchoValue(requested)});
            return {};
        }
        if (!fs::is_directory(requested, ec)) {
            error = Fill(_("the data folder \"%1\" is not a folder"), {EchoValue(requested)});
            return {};
        }
        // Taken as it is, even without an arvendo.cfg in it.
        return requested;
    }
    if (fs::exists("arvendo.cfg", ec)) return fs::current_path(ec).string();
    if (userFolder.empty()) {
        error = _("no data folder: $XDG_DATA_HOME and $HOME are unset (name one with --data)");
        return {};
    }

    // arvendo.cfg marks a folder already set up. While it is absent each start copies again, and
    // skip_existing keeps the files already there. Without a sample the folder is returned
    // unfilled, with no error.
    if (!fs::exists(fs::path(userFolder) / "arvendo.cfg", ec)) {
        fs::create_directories(userFolder, ec);
        if (ec) {
            error = Fill(_("cannot create the data folder \"%1\": %2"),
                         {EchoValue(userFolder), ec.message()});
            return {};
        }
        if (!sampleFolder.empty() && fs::is_directory(sampleFolder, ec)) {
            fs::copy(sampleFolder, userFolder,
                     fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
            if (ec) {
                error = Fill(_("cannot copy the sample data into \"%1\": %2"),
                             {EchoValue(userFolder), ec.message()});
                return {};
            }
        }
    }
    return userFolder;
}

std::string UserDataFolder() { return UserFolder(UserFolderKind::Data); }

std::string SampleFolder(const std::string& argv0) {
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec && argv0.empty()) return {};
    // A bare "arvendo" as argv0 has no parent, so the candidates are then relative to the current
    // folder.
    const fs::path base = ec ? fs::path(argv0).parent_path() : exe.parent_path();
    // From /usr/bin the first candidate becomes /usr/share/arvendo/sample; the second lies two
    // folders up, under data.
    for (const fs::path& candidate :
         {base / "../share/arvendo/sample", base / "../../data/sample"}) {
        if (fs::exists(candidate / "arvendo.cfg", ec)) return candidate.lexically_normal().string();
    }
    return {};
}
