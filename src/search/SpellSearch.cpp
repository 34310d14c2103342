// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SpellSearch.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "files/Directory.h"
#include "files/ReadAhead.h"
#include "files/TextFile.h"
#include "search/FieldCondition.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "spells/SpellWords.h"
#include "text/Translate.h"

struct CSpellSearch::Plan {
    // One selected school: its name in every group of the caster's row, each
    // cut before a "/" that is not its first character; or, when the name is
    // not in group 0 at all, missing.
    struct School {
        bool missing = false;
        std::vector<FieldCondition> names;
    };

    ScanMode mode = ScanMode::ListAll;
    std::string globalString;
    bool onlyReversible = false;
    // The six field conditions; none for an empty one.
    std::vector<std::optional<FieldCondition>> fields;
    // The last field line with a condition, +1: reading stops there.
    int fieldsToRead = 0;
    std::vector<School> schools;
};

namespace {

Prompt MissingSchoolPrompt() {
    return {_("Errore nella ricerca della stringa di School Selections"), _("ERROR"), BoxIcon::None,
            BoxButtons::Ok, BoxKind::Fault};
}

bool HasReversibleMarker(std::string_view line) {
    return line.find(kReversibleMarker) != std::string_view::npos ||
           line.find(kReversibleMarkerIt) != std::string_view::npos;
}

// Everything after the school line: the free text, or the reversible marker
// and the field conditions. Reads only the plan, so readers may run it.
bool BodyMatches(const CSpellSearch::Plan& plan, ILineSource& file) {
    // Each thread keeps its line's memory from file to file.
    thread_local std::string line;
    thread_local std::string value;
    if (!plan.globalString.empty()) {
        // Exact letter case, no query syntax; the marker and the fields do
        // not count then. The whole of the file is searched.
        return file.RestContains(plan.globalString);
    }
    file.ReadLine(line);
    if (plan.onlyReversible) {
        if (!HasReversibleMarker(line)) return false;
        file.ReadLine(line);
    } else if (!line.empty()) {
        // A non-empty third line is the marker line, whatever it holds; the
        // separator follows it.
        file.ReadLine(line);
    }
    for (int i = 0; i < plan.fieldsToRead; ++i) {
        file.ReadLine(line);
        const std::optional<FieldCondition>& condition = plan.fields[static_cast<std::size_t>(i)];
        if (!condition) continue;
        FieldCondition::Value(line, value);
        if (!condition->MatchesValue(value)) return false;
    }
    return true;
}

// A spell file read line by line, as every reader of the data folder reads
// one: regular files only, no more than the readers' bound of bytes, except
// for the free text, which is looked for to the end of the file in bounded
// steps. One reader serves many files in turn.
class FileLines : public ILineSource {
  public:
    explicit FileLines(CTextReader& reader) : m_reader(reader) {}
    bool ReadLine(std::string& line) override { return m_reader.ReadLine(line); }
    bool RestContains(std::string_view text) override { return m_reader.RestContains(text); }

  private:
    CTextReader& m_reader;
};

enum class SchoolVerdict { Passes, Fails, Missing };

// The school test on the compiled names: the names in selection order, until
// one passes; a name missing from the table ends the test. The whole line is
// tested, through the query syntax, so letter case does not count. Reads only
// the plan, so readers may run it; the box of a missing name is the caller's.
SchoolVerdict TestSchool(const CSpellSearch::Plan& plan, std::string_view schoolLine) {
    // Every name is tested against the same line: cut and folded once, into
    // memory each thread keeps from file to file.
    thread_local std::string value;
    bool folded = false;
    for (const CSpellSearch::Plan::School& school : plan.schools) {
        if (school.missing) return SchoolVerdict::Missing;
        if (!folded) FieldCondition::Value(schoolLine, value);
        folded = true;
        for (const FieldCondition& name : school.names)
            if (name.MatchesValue(value)) return SchoolVerdict::Passes;
    }
    return SchoolVerdict::Fails;
}

// What a reader hands back for one file: whether it opened, the verdict of
// its school line, and whether the rest of it passes (read only when the
// school passed).
struct FileRead {
    bool opened = false;
    SchoolVerdict school = SchoolVerdict::Passes;
    bool bodyMatches = false;
};

FileRead ReadFile(const CSpellSearch::Plan& plan, CTextReader& reader, int folderFd,
                  const char* name) {
    FileRead out;
    // Listed just now, so opened exactly as listed.
    if (!reader.OpenAt(folderFd, name)) return out;
    out.opened = true;
    FileLines file(reader);
    thread_local std::string schoolLine;
    file.ReadLine(schoolLine);
    file.ReadLine(schoolLine);
    if (plan.mode == ScanMode::TestSchools) out.school = TestSchool(plan, schoolLine);
    if (out.school == SchoolVerdict::Passes) out.bodyMatches = BodyMatches(plan, file);
    reader.Close();
    return out;
}

unsigned ReaderCount(int readers) {
    if (readers >= 0) return static_cast<unsigned>(readers);
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp(n == 0 ? 2u : n, 1u, 32u);
}

}  // namespace

ScanMode ScanModeFor(const SearchCriteria& criteria) {
    if (!criteria.allSchools) return ScanMode::TestSchools;
    const bool anyField =
        std::any_of(criteria.fieldConditions.begin(), criteria.fieldConditions.end(),
                    [](const std::string& c) { return !c.empty(); });
    if (criteria.onlyReversible || !criteria.globalString.empty() || anyField)
        return ScanMode::SkipSchools;
    return ScanMode::ListAll;
}

std::vector<std::string> ListLevelFiles(const std::string& directory) {
    std::vector<std::string> names;
    for (DirEntry& entry : ScanFolder(directory, kSpellExtension))
        if (!entry.isDirectory && !entry.isFolderLink) names.push_back(std::move(entry.name));
    return names;
}

CSpellSearch::CSpellSearch(const SearchCriteria& criteria, const std::vector<std::string>& casters,
                           CasterSchoolTable& table, IProfile& profile, IPrompter& prompter,
                           ISearchSink& sink, int readers)
    : m_criteria(criteria),
      m_casters(casters),
      m_table(table),
      m_profile(profile),
      m_prompter(prompter),
      m_sink(sink),
      m_readers(readers) {}

CSpellSearch::~CSpellSearch() = default;

const CSpellSearch::Plan& CSpellSearch::GetPlan() {
    if (m_plan) return *m_plan;
    m_plan = std::make_unique<Plan>();
    Plan& plan = *m_plan;
    plan.mode = ScanModeFor(m_criteria);
    plan.globalString = m_criteria.globalString;
    plan.onlyReversible = m_criteria.onlyReversible;
    for (std::size_t i = 0; i < m_criteria.fieldConditions.size(); ++i) {
        const std::string& condition = m_criteria.fieldConditions[i];
        if (condition.empty()) {
            plan.fields.emplace_back();
        } else {
            plan.fields.emplace_back(FieldCondition(condition));
            plan.fieldsToRead = static_cast<int>(i) + 1;
        }
    }

    // The school row's lookups, once per search rather than once per file:
    // the table does not change while the search runs.
    const int row = EffectiveRow(m_criteria.caster, m_casters, m_profile);
    for (const std::string& school : m_criteria.schools) {
        Plan::School entry;
        const int d = m_table.SelectGroup(row, 0) ? m_table.IndexInCurrent(school) : -1;
        if (d < 0) {
            entry.missing = true;
        } else {
            for (int g = 0; g < m_table.GroupCount(); ++g) {
                // A group too short to have a name at d has nothing to test.
                const CasterSchoolTable::Group* group = m_table.GroupAt(row, g);
                if (!group || static_cast<std::size_t>(d) >= group->size()) continue;
                m_table.SelectGroup(row, g);
                std::string name = m_table.CurrentString(d);
                const std::size_t slash = name.find('/');
                if (slash != std::string::npos && slash > 0) name.erase(slash);
                entry.names.emplace_back(std::move(name));
            }
        }
        plan.schools.push_back(std::move(entry));
    }
    return plan;
}

bool CSpellSearch::Run() {
    if (m_criteria.caster.empty() || m_criteria.schools.empty() || m_criteria.levels.empty())
        return false;
    const ScanMode mode = GetPlan().mode;
    std::vector<std::string> directories;
    directories.reserve(m_criteria.levels.size());
    for (const std::string& level : m_criteria.levels)
        directories.push_back(JoinPath(m_criteria.caster, level));
    if (mode == ScanMode::ListAll || ReaderCount(m_readers) == 0) {
        for (const std::string& directory : directories) ScanLevel(directory, mode);
    } else {
        ScanAhead(directories);
    }
    m_sink.ShowFound();
    return true;
}

void CSpellSearch::ScanLevel(const std::string& directory, ScanMode mode) {
    const std::string dir = ResolveCaseTolerant(directory);
    CTextReader reader;
    FileLines file(reader);
    std::string path;
    for (const std::string& name : ListLevelFiles(dir)) {
        if (mode == ScanMode::ListAll) {
            m_sink.AddFound(std::string(FileTitle(name)));
            continue;
        }
        path = JoinPath(dir, name);
        // A file that cannot be opened is passed over without a word.
        if (!reader.OpenExact(path)) continue;
        const bool matches = SpellMatches(file, mode);
        reader.Close();
        if (matches) m_sink.AddFound(std::string(FileTitle(name)));
    }
}

void CSpellSearch::ScanAhead(const std::vector<std::string>& directories) {
    const Plan& plan = GetPlan();
    CListingReadAhead<FileRead> ahead(
        ReaderCount(m_readers),
        [&plan](CTextReader& reader, int folderFd, const char* name) {
            return ReadFile(plan, reader, folderFd, name);
        },
        ListLevelFiles);
    // Every folder is open before the readers start; they list them while
    // they read the files of those listed. A folder that goes between its
    // opening and its listing takes its files with it: they are passed over
    // as files that cannot be opened.
    for (const std::string& directory : directories)
        ahead.OpenFolder(ResolveCaseTolerant(directory));
    ahead.Start();
    while (const std::optional<FileRead> read = ahead.Next()) {
        if (!read->opened) continue;
        if (read->school == SchoolVerdict::Missing) MissingSchoolBox();
        if (read->school == SchoolVerdict::Passes && read->bodyMatches)
            m_sink.AddFound(std::string(FileTitle(ahead.Name())));
    }
}

bool CSpellSearch::SpellMatches(ILineSource& file, ScanMode mode) {
    std::string line;
    file.ReadLine(line);
    file.ReadLine(line);
    if (mode == ScanMode::TestSchools && !SchoolPasses(line)) return false;
    return BodyMatches(GetPlan(), file);
}

bool CSpellSearch::SchoolPasses(std::string_view schoolLine) {
    const SchoolVerdict verdict = TestSchool(GetPlan(), schoolLine);
    if (verdict == SchoolVerdict::Missing) MissingSchoolBox();
    return verdict == SchoolVerdict::Passes;
}

void CSpellSearch::MissingSchoolBox() {
    m_sink.ShowFound();
    m_prompter.MessageBox(MissingSchoolPrompt());
}

bool RunSearch(const SearchCriteria& criteria, const std::vector<std::string>& casters,
               CasterSchoolTable& table, IProfile& profile, IPrompter& prompter, ISearchSink& sink,
               int readers) {
    return CSpellSearch(criteria, casters, table, profile, prompter, sink, readers).Run();
}
