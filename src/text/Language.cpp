// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Language.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "text/Catalogue.h"
#include "text/TranslateState.h"

#ifndef ARVENDO_LOCALEDIR
// Turns a user's choice into a language and makes that language's catalogue the one texts are
// looked up in. EffectiveChoice settles which choice rules, LanguageOf maps it to "en", "it" or
// "", and UseLanguage loads the catalogue on first use and publishes it through
// SetCurrentCatalogue. One mutex guards the extra folder, another the loaded catalogues.
// UseLanguage holds the second while CatalogueFolders takes the first, so code that needs both
// must lock in that order.
#define ARVENDO_LOCALEDIR "/usr/local/share/locale"
#endif

namespace fs = std::filesystem;

namespace {

// UseLanguage joins the language into a file path, so this check also limits that part of the path
// to "en" or "it".
bool HaveCatalogue(std::string_view language) {
    return language == kLanguageEnglish || language == kLanguageItalian;
}

// The language part of a locale name: "it" of "it_IT.UTF-8@euro".
std::string_view LanguagePart(std::string_view locale) {
    const std::size_t end = locale.find_first_of("_.@");
    // With no separator `end` is npos and the whole name is kept: "C" stays "C".
    return locale.substr(0, end);
}

std::mutex& FoldersMutex() {
    static std::mutex m;
    return m;
}
std::string& ExtraFolder() {
    static std::string folder;
    return folder;
}

// Loaded catalogues stay loaded: the texts handed out point into them.
struct Loaded {
    std::mutex mutex;
    // An entry is added only after a successful load, so a language that failed is looked for
    // afresh next time.
    std::map<std::string, std::unique_ptr<CCatalogue>> byLanguage;
    std::string current;
};
Loaded& Catalogues() {
    static Loaded loaded;
    return loaded;
}

}  // namespace

std::optional<std::string> ParseLanguageChoice(std::string_view text) {
    for (std::string_view choice :
         {kLanguageSystem, kLanguageOriginal, kLanguageEnglish, kLanguageItalian})
        if (text == choice) return std::string(choice);
    return std::nullopt;
}

std::string SystemLanguage(const GetEnv& getEnv) {
    auto value = [&getEnv](const char* name) -> std::string_view {
        const char* v = getEnv(name);
        return v ? std::string_view(v) : std::string_view();
    };
    std::string_view list = value("LANGUAGE");
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = LanguagePart(list.substr(0, colon));
        // "fr:it_IT:en" passes over "fr" and returns "it"; "en" is not reached.
        if (HaveCatalogue(entry)) return std::string(entry);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string_view locale = value(name);
        if (locale.empty()) continue;
        const std::string_view language = LanguagePart(locale);
        // The first variable that is set decides, even without a catalogue: LC_ALL=C with
        // LANG=it_IT gives "", not "it".
        return HaveCatalogue(language) ? std::string(language) : std::string();
    }
    return {};
}

std::string SystemLanguage() { return SystemLanguage(std::getenv); }

std::string LanguageOf(std::string_view choice, const GetEnv& getEnv) {
    if (choice == kLanguageSystem) return SystemLanguage(getEnv);
    if (HaveCatalogue(choice)) return std::string(choice);
    return {};
}

std::string EffectiveChoice(std::string_view commandLine, std::string_view profile,
                            const GetEnv& getEnv) {
    if (const auto c = ParseLanguageChoice(commandLine)) return *c;
    const char* env = getEnv(kLanguageVariable);
    // An unset variable becomes "", which is none of the four choices, so the profile is asked
    // next.
    if (const auto c = ParseLanguageChoice(env ? env : "")) return *c;
    if (const auto c = ParseLanguageChoice(profile)) return *c;
    return std::string(kLanguageSystem);
}

std::vector<std::string> CatalogueFolders() {
    std::vector<std::string> out;
    {
        std::lock_guard lock(FoldersMutex());
        if (!ExtraFolder().empty()) out.push_back(ExtraFolder());
    }
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path dir = exe.parent_path();
        out.push_back((dir / "locale").string());
        // A program at /opt/app/bin/prog gives /opt/app/bin/locale, then /opt/app/share/locale.
        out.push_back((dir.parent_path() / "share" / "locale").string());
    }
    out.emplace_back(ARVENDO_LOCALEDIR);
    return out;
}

void SetCatalogueFolder(const std::string& folder) {
    std::lock_guard lock(FoldersMutex());
    ExtraFolder() = folder;
}

bool UseLanguage(const std::string& language, std::string* error) {
    Loaded& loaded = Catalogues();
    std::lock_guard lock(loaded.mutex);
    if (language.empty() || !HaveCatalogue(language)) {
        SetCurrentCatalogue(nullptr);
        loaded.current.clear();
        if (error && !language.empty()) *error = "no catalogue for \"" + language + "\"";
        return false;
    }
    auto it = loaded.byLanguage.find(language);
    if (it == loaded.byLanguage.end()) {
        // Load overwrites this when it refuses a file, so the caller learns why the last candidate
        // failed, or that there was none.
        std::string why = "no catalogue for \"" + language + "\" found";
        for (const std::string& folder : CatalogueFolders()) {
            const std::string path = folder + "/" + language + "/LC_MESSAGES/arvendo.mo";
            std::error_code ec;
            if (!fs::exists(path, ec)) continue;
            std::unique_ptr<CCatalogue> cat = CCatalogue::Load(path, why);
            // A file that cannot be loaded does not end the search; a later folder may hold a good
            // one.
            if (!cat) continue;
            it = loaded.byLanguage.emplace(language, std::move(cat)).first;
            break;
        }
        if (it == loaded.byLanguage.end()) {
            // Failure also drops the language shown before. Its catalogue stays in the map, so
            // texts already handed out remain valid.
            SetCurrentCatalogue(nullptr);
            loaded.current.clear();
            if (error) *error = why;
            return false;
        }
    }
    SetCurrentCatalogue(it->second.get());
    loaded.current = language;
    return true;
}

std::string CurrentLanguage() {
    Loaded& loaded = Catalogues();
    std::lock_guard lock(loaded.mutex);
    return loaded.current;
}
