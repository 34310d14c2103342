#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/ToolsApp.h"
#include "files/DataFolder.h"

namespace {

void Usage() {
    std::puts(
        "Usage: arvendo [--data DIR]\n"
        "  --data DIR  work in DIR: the folder of arvendo.cfg, the spell library,\n"
        "              Weapon.cfg, CriticalHit.cfg and SpellBook/.\n"
        "Without --data Arvendo works in the current folder when it holds arvendo.cfg,\n"
        "otherwise in ~/.local/share/Dravik/Arvendo, filled from the sample on first start.");
}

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
    std::string requested;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            requested = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "arvendo: unknown argument \"%s\"\n", argv[i]);
            Usage();
            return 2;
        }
    }
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "arvendo: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start it from a desktop session, or under a virtual display: xvfb-run "
                     "arvendo\n");
        return 1;
    }

    const char* home = std::getenv("XDG_DATA_HOME");
    const std::string dataHome =
        home && *home
            ? std::string(home)
            : std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.local/share";
    std::string error;
    const std::string folder =
        ChooseDataFolder(requested, dataHome + "/Dravik/Arvendo", SampleFolder(argv[0]), error);
    if (folder.empty()) {
        std::fprintf(stderr, "arvendo: %s\n", error.c_str());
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
