#include "files/DataFolder.h"

#include <filesystem>
#include <string_view>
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

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine out;
    auto fail = [&out](std::string error) {
        out.action = CommandLine::Action::Error;
        out.dataFolder.clear();
        out.error = std::move(error);
        return out;
    };
    constexpr std::string_view kDataEq = "--data=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        std::string_view value;
        if (arg == "--help" || arg == "-h") {
            out.action = CommandLine::Action::Help;
            return out;
        }
        if (arg == "--version") {
            out.action = CommandLine::Action::Version;
            return out;
        }
        if (arg == "--data") {
            if (i + 1 >= argc || !argv[i + 1]) return fail("--data needs a folder: --data DIR");
            value = argv[++i];
        } else if (arg.substr(0, kDataEq.size()) == kDataEq) {
            value = arg.substr(kDataEq.size());
        } else {
            return fail("unknown argument \"" + EchoValue(arg) + "\"");
        }
        if (value.empty()) return fail("--data was given an empty folder name");
        out.dataFolder = value;
    }
    return out;
}

std::string UsageText() {
    return "Usage: arvendo [--data DIR]\n"
           "Arvendo - a desktop companion for AD&D players: dice and critical hits,\n"
           "a spell library browser and spell books.\n"
           "\n"
           "  --data DIR  work in DIR: the folder of arvendo.cfg, the spell library,\n"
           "              Weapon.cfg, CriticalHit.cfg and SpellBook/\n"
           "  --help      show this text and exit\n"
           "  --version   show the version and exit\n"
           "\n"
           "Without --data Arvendo works in the current folder when it holds arvendo.cfg,\n"
           "otherwise in $XDG_DATA_HOME/Dravik/Arvendo (by default\n"
           "~/.local/share/Dravik/Arvendo), filled from the installed sample on first start.\n";
}
