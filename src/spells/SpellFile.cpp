// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/SpellFile.h"

#include <filesystem>
#include <system_error>

#include "files/TextFile.h"
#include "spells/SpellWords.h"
#include "text/Translate.h"

namespace fs = std::filesystem;

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// `path` as a path below the data folder, or nothing when it lies outside.
// Worked out from the paths themselves rather than by looking for the
// directory's text in the absolute path, which goes wrong when the data
// folder's own path holds that text.
std::optional<std::string> BelowDataFolder(const std::string& path) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec) return std::nullopt;
    const fs::path absolute = fs::absolute(fs::path(path), ec).lexically_normal();
    if (ec) return std::nullopt;
    const fs::path relative = absolute.lexically_relative(cwd.lexically_normal());
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    return relative.generic_string();
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(path), ec);
    return ec ? path : absolute.lexically_normal().generic_string();
}

// The first file named `fileName` below a folder, depth-first. A match that
// lies outside the data folder is kept as a provisional result while the walk
// goes on; a subfolder walked after it starts afresh, so its own result (even
// none) replaces the provisional one.
class FindFile : public IWalkVisitor {
  public:
    FindFile(std::string_view fileName, IPrompter& prompter)
        : m_fileName(fileName), m_prompter(prompter) {}

    Step OnFolder(const WalkItem& /*folder*/) override {
        m_result.clear();
        return Step::Continue;
    }
    Step OnFile(const WalkItem& file) override {
        if (file.name != m_fileName) return Step::Continue;
        if (std::optional<std::string> relative = BelowDataFolder(file.path)) {
            m_result = std::move(*relative);
            return Step::Stop;
        }
        m_prompter.MessageBox({_("ERRORE in ricerca file!!"), _("ERRORE DI RICERCA"), BoxIcon::None,
                               BoxButtons::Ok, BoxKind::Fault},
                              BoxOwner::None);
        m_result = AbsolutePath(file.path);
        return Step::Continue;
    }
    std::string& Result() { return m_result; }

  private:
    std::string_view m_fileName;
    IPrompter& m_prompter;
    std::string m_result;
};

}  // namespace

void ReportUnopenableFile(const std::string& path, IPrompter& prompter) {
    prompter.MessageBox(
        {Fill(_("Unable to open the file:\n%1"), {path}), "", BoxIcon::Stop, BoxButtons::Ok},
        BoxOwner::MainWindow);
}

SpellRecord ParseSpellLines(CTextReader& reader) {
    SpellRecord r;
    std::string line;
    reader.ReadLine(r.title);
    reader.ReadLine(r.schoolLine);
    reader.ReadLine(line);
    if (Contains(line, kReversibleMarker) || Contains(line, kReversibleMarkerIt)) {
        r.reversible = true;
        reader.ReadLine(line);  // the separator after the marker
    }
    for (std::string* field :
         {&r.range, &r.components, &r.duration, &r.castingTime, &r.areaOfEffect, &r.savingThrow}) {
        reader.ReadLine(*field);
    }
    reader.ReadLine(line);  // separator
    while (reader.ReadLine(line)) {
        r.description += line;
        r.description += "\r\n";
    }
    return r;
}

namespace {

// The whole spell of an open reader, ending with the cut mark when the
// reader stopped at its limit.
SpellRecord ParseSpellRecord(CTextReader& reader) {
    SpellRecord record = ParseSpellLines(reader);
    if (reader.Truncated()) {
        record.description += kCutMark;
        record.description += "\r\n";
    }
    return record;
}

}  // namespace

std::optional<SpellRecord> ParseSpellFile(const std::string& path, IPrompter& prompter) {
    CTextReader reader;
    if (!reader.Open(path)) {
        ReportUnopenableFile(path, prompter);
        return std::nullopt;
    }
    return ParseSpellRecord(reader);
}

SpellRecord ParseSpellBytes(std::string bytes) {
    CTextReader reader;
    reader.OpenBytes(std::move(bytes));
    return ParseSpellRecord(reader);
}

std::string BuildSpellPath(std::string_view caster, std::string_view level,
                           std::string_view spellName) {
    std::string path = JoinPath(JoinPath(caster, level), spellName);
    path += kSpellExtension;
    return path;
}

std::string FindSpellFile(const std::string& directory, std::string_view fileName,
                          IPrompter& prompter) {
    // An empty directory names no caster folder (a spell lying directly in a
    // caster folder has none above it): nothing to find, rather than a walk
    // over the whole data folder.
    if (fileName.empty() || directory.empty()) return {};
    FindFile find(fileName, prompter);
    WalkFolder(ResolveCaseTolerant(directory), find);
    return std::move(find.Result());
}

std::string ResolveSpellPath(const std::string& caster, std::string_view level,
                             std::string_view spellName, IPrompter& prompter) {
    if (level == kGlobal) {
        std::string fileName(spellName);
        fileName += kSpellExtension;
        return FindSpellFile(caster, fileName, prompter);
    }
    return BuildSpellPath(caster, level, spellName);
}

std::string_view SchoolLinePartView(std::string_view schoolLine, bool wantWizardPart) {
    const std::size_t sep = schoolLine.find(kSphereSeparator);
    if (wantWizardPart)
        return sep == std::string_view::npos ? std::string_view{} : schoolLine.substr(0, sep);
    return sep == std::string_view::npos ? schoolLine : schoolLine.substr(sep + 1);
}

std::string SchoolLinePart(std::string_view schoolLine, bool wantWizardPart) {
    return std::string(SchoolLinePartView(schoolLine, wantWizardPart));
}

std::string SchoolDisplayName(std::string_view schoolLine, bool useSpherePart) {
    std::string_view s = useSpherePart ? SchoolLinePartView(schoolLine, false) : schoolLine;
    if (const std::size_t close = s.find(')'); close != std::string_view::npos)
        s = s.substr(0, close);
    if (const std::size_t open = s.find('('); open != std::string_view::npos)
        s = s.substr(open + 1);
    return std::string(s);
}

std::string_view FileTitle(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
}

std::string_view NameBeforeFirstDot(std::string_view fileName) {
    return fileName.substr(0, fileName.find('.'));
}
