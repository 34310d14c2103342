// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DataFolder.h"

#include <filesystem>
#include <system_error>

#include "files/EchoText.h"

namespace fs = std::filesystem;

std::string ChooseDataFolder(const std::string& requested, const std::string& userFolder,
                             const std::string& sampleFolder, std::string& error) {
    std::error_code ec;
    if (!requested.empty()) {
        if (!fs::exists(requested, ec)) {
            error = "the data folder \"" + EchoValue(requested) + "\" does not exist";
            return {};
        }
        if (!fs::is_directory(requested, ec)) {
            error = "the data folder \"" + EchoValue(requested) + "\" is not a folder";
            return {};
        }
        return requested;
    }
    if (fs::exists("arvendo.cfg", ec)) return fs::current_path(ec).string();

    if (!fs::exists(fs::path(userFolder) / "arvendo.cfg", ec)) {
        fs::create_directories(userFolder, ec);
        if (ec) {
            error =
                "cannot create the data folder \"" + EchoValue(userFolder) + "\": " + ec.message();
            return {};
        }
        if (!sampleFolder.empty() && fs::is_directory(sampleFolder, ec)) {
            fs::copy(sampleFolder, userFolder,
                     fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
            if (ec) {
                error = "cannot copy the sample data into \"" + EchoValue(userFolder) +
                        "\": " + ec.message();
                return {};
            }
        }
    }
    return userFolder;
}
