// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Language.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "platform/Services.h"
#include "text/Language.h"

namespace {

// Qt does not take ownership of an installed translator, so this static keeps it alive until the
// next language replaces it. It is null while no Qt catalogue is in use.
std::unique_ptr<QTranslator>& QtTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

std::string& ChoiceInUse() {
    static std::string choice(kLanguageOriginal);
    return choice;
}

constexpr const char* kSection = "Interface";
constexpr const char* kEntry = "Language";
constexpr const char* kWorkingEntry = "ShowTablesWorking";

}  // namespace

bool ApplyLanguage(const std::string& language) {
    // The program's own catalogue changes before the windows are told, because they fetch their
    // texts again while they handle the event.
    const bool loaded = UseLanguage(language);
    std::unique_ptr<QTranslator>& current = QtTranslator();
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    // A missing qtbase file is no failure: Qt's own texts then stay untranslated, and the result
    // still speaks for the program's catalogue alone.
    if (loaded) {
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            current = std::move(qt);
        }
    }
    // Qt posts its own LanguageChange when a translator comes or goes; the
    // windows hear of ours at once, whether Qt's changed or not.
    if (qApp) {
        // Telling the top-level widgets is enough, as QWidget passes a LanguageChange on to its
        // children.
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (w->windowType() == Qt::Desktop) continue;
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(w, &change);
        }
    }
    return loaded;
}

bool ApplyLanguageChoice(const std::string& choice) {
    // An unknown choice is stored as the system's, so CurrentLanguageChoice reports what was
    // really applied and not the text passed in.
    ChoiceInUse() = ParseLanguageChoice(choice).value_or(std::string(kLanguageSystem));
    return ApplyLanguage(LanguageOf(ChoiceInUse(), std::getenv));
}

std::string CurrentLanguageChoice() { return ChoiceInUse(); }

std::string ProfileLanguageChoice() {
    const std::string value = Profile().GetProfileString(kSection, kEntry, "");
    if (const auto choice = ParseLanguageChoice(value)) return *choice;
    return std::string(kLanguageSystem);
}

// Only writes the profile; the windows change their language through ApplyLanguageChoice.
void SaveLanguageChoice(const std::string& choice) {
    Profile().WriteProfileString(kSection, kEntry, choice);
}

bool TablesWorkingChosen() { return Profile().GetProfileInt(kSection, kWorkingEntry, 0) != 0; }

void SaveTablesWorkingChosen(bool show) {
    Profile().WriteProfileInt(kSection, kWorkingEntry, show ? 1 : 0);
}

// An empty language means the original texts, and the profile is then not asked. Otherwise the
// entry is read at each call, with no copy kept here.
bool ShowsTablesWorking() { return CurrentLanguage().empty() || TablesWorkingChosen(); }
