// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/CardsCommand.h"
#include "app/ToolsApp.h"
#include "files/CommandLine.h"
#include "files/DataFolder.h"
#include "platform/Language.h"
#include "platform/Resources.h"
#include "platform/VideoPlayback.h"
#include "text/Language.h"
#include "text/Translate.h"

namespace {

// --help and --version, which need no display.
int Answer(CommandLine::Action action) {
    if (action == CommandLine::Action::Help)
        std::fputs(UsageText().c_str(), stdout);
    else
        std::fputs(VersionText("arvendo", ARVENDO_VERSION).c_str(), stdout);
    return 0;
}

// The language choice of this run, made before there is an application object:
// --help and the messages before the window speak it too. The profile is
// read as the application will read it, below Dravik and the program's name.
std::string EarlyLanguageChoice(int argc, char** argv) {
    const QSettings profile(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Dravik"),
                            QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    const std::string saved =
        profile.value(QStringLiteral("Interface/Language")).toString().toStdString();
    return EffectiveChoice(RequestedLanguage(argc, argv), saved, std::getenv);
}

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Whether a window system can be reached: one named on the command line
// ("-platform offscreen") or in QT_QPA_PLATFORM, or an X or Wayland session.
// Without one QApplication would abort; we say why instead.
bool HasDisplay(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

// Qt's notes about its own setting up (a runtime folder missing, a font
// substituted) say nothing about the cards; only what stops it is told.
void QuietQt(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "arvendo: %s\n", qPrintable(message));
}

// Chooses the data folder (on a first start, filling the user's from the
// sample) and makes it the working directory. Returns 0, or the exit code.
int EnterDataFolder(const CommandLine& args, const char* argv0) {
    std::string error;
    const std::string folder =
        ChooseDataFolder(args.dataFolder, UserDataFolder(), SampleFolder(argv0), error);
    if (folder.empty()) {
        std::fprintf(stderr, "arvendo: %s\n", error.c_str());
        // A folder the user named and cannot be used is a usage error.
        return args.dataFolder.empty() ? 1 : kExitUsage;
    }
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) {
        std::fprintf(stderr, "arvendo: %s\n",
                     Fill(_("cannot enter \"%1\": %2"), {folder, ec.message()}).c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string choice = EarlyLanguageChoice(argc, argv);
    UseLanguage(LanguageOf(choice, std::getenv));
    if (const CommandLine::Action answer = RequestedAnswer(argc, argv);
        answer != CommandLine::Action::Run)
        return Answer(answer);
    // The cards are drawn without a window: no display is needed or used,
    // and what goes to standard error is ours alone, one line.
    const bool cards = RequestsCards(argc, argv);
    if (cards) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QuietQt);
    }
    if (!cards && !HasDisplay(argc, argv)) {
        std::fprintf(stderr, "arvendo: %s",
                     _("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                       "Start it from a desktop session, or under a virtual display: xvfb-run "
                       "arvendo\n"));
        return 1;
    }

    // Qt takes its own options (-style, -platform, -reverse...) out of argv;
    // ours are what is left.
    PrepareVideoBackend();
    QApplication app(argc, argv);
    const CommandLine args = ParseCommandLine(argc, argv);
    if (args.action == CommandLine::Action::Error) {
        std::fprintf(stderr, "arvendo: %s\n",
                     Fill(_("%1 (see \"arvendo --help\")"), {args.error}).c_str());
        return kExitUsage;
    }
    if (args.action != CommandLine::Action::Run) return Answer(args.action);
    // The main window's picture is decoded while the rest of the start runs.
    if (!cards) ReadPictureAhead(BitmapPath(110));
    // Qt's own texts join ours now that there is an application.
    ApplyLanguageChoice(choice);
    std::error_code ec;
    const std::filesystem::path startFolder = std::filesystem::current_path(ec);
    if (const int rc = EnterDataFolder(args, argv[0]); rc != 0) return rc;
    if (args.cards) return RunCardsCommand(args, startFolder);

    CToolsApp theApp;
    if (!theApp.InitInstance()) return 1;
    const int rc = QApplication::exec();
    const int exitCode = theApp.ExitInstance();
    return rc != 0 ? rc : exitCode;
}
