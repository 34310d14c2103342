#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ToolsApp.h"
#include "files/DataFolder.h"

namespace {

bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    return (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
           (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
}

std::string SampleFolder(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    const fs::path base = ec ? fs::path(argv0).parent_path() : exe.parent_path();
    for (const fs::path& candidate :
         {base / "../share/arvendo/sample", base / "../../data/sample"}) {
        if (fs::exists(candidate / "arvendo.cfg", ec)) return candidate.lexically_normal().string();
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine args = ParseCommandLine(argc, argv);
    switch (args.action) {
        case CommandLine::Action::Help:
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::puts("arvendo " ARVENDO_VERSION);
            return 0;
        case CommandLine::Action::Error:
            std::fprintf(stderr, "arvendo: %s\nRun \"arvendo --help\" to see the options.\n",
                         args.error.c_str());
            return kExitUsage;
        case CommandLine::Action::Run:
            break;
    }
    const char* home = std::getenv("XDG_DATA_HOME");
    const std::string dataHome =
        home && *home
            ? std::string(home)
            : std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.local/share";
    std::string error;
    const std::string folder = ChooseDataFolder(args.dataFolder, dataHome + "/Dravik/Arvendo",
                                                SampleFolder(argv[0]), error);
    if (folder.empty()) {
        std::fprintf(stderr, "arvendo: %s\n", error.c_str());
        // A folder the user named and cannot be used is a usage error.
        return args.dataFolder.empty() ? 1 : kExitUsage;
    }
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "arvendo: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start it from a desktop session, or under a virtual display: xvfb-run "
                     "arvendo\n");
        return 1;
    }

    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) {
        std::fprintf(stderr, "arvendo: cannot enter \"%s\": %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }

    QApplication app(argc, argv);
    CToolsApp theApp;
    if (!theApp.InitInstance()) return 1;
    const int rc = QApplication::exec();
    const int exitCode = theApp.ExitInstance();
    return rc != 0 ? rc : exitCode;
}
