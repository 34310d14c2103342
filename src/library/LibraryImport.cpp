// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryImport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "files/AtomicBatch.h"
#include "files/Directory.h"
#include "files/FileLock.h"
#include "files/FileStamp.h"
#include "files/FolderEdits.h"
#include "files/RegularFile.h"
#include "files/TextFile.h"
#include "library/CollectingPrompter.h"
#include "library/SpellFileText.h"
#include "spells/CasterConfigFile.h"
#include "spells/CasterSchoolTable.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "spells/SpellWords.h"
#include "text/Translate.h"

namespace {

// Files are put in place in steps, each one flush of the disk and a moment
// at which the import may be stopped: about a sixteenth of the import, so
// that the progress moves and Cancel answers soon, within these bounds.
constexpr std::size_t kMinStepFiles = 64;
// A step keeps its new files open until they are named: well below the
// number of files a process may have open.
constexpr std::size_t kMaxStepFiles = 256;
// arvendo.cfg is read whole into memory; a larger file is refused and not cut.
constexpr std::size_t kMaxConfigBytes = kMaxTextFileBytes;
// Counted in bytes, as size() gives them: a UTF-8 name with accented letters reaches it with fewer
// than 255 characters.
constexpr std::size_t kMaxFileNameBytes = 255;

// Lowers the ASCII letters and leaves each other byte alone, so the key does not depend on the
// locale. "Fireball.TXT" and "fireball.txt" get one key, while two names that differ in the case
// of an accented letter keep two.
std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A file that is not there is no error: the result is true with `exists` false and `text` empty,
// so callers look at both. False means that something is there and could not be read as the
// configuration.
bool ReadConfig(std::string& text, bool& exists, std::string& error) {
    text.clear();
    const std::string path = ResolveCaseTolerant(CCasterConfigFile::kFileName);
    exists = StatStamp(path).exists;
    if (!exists) return true;
    CRegularFile file;
    if (!file.Open(path) || file.Size() > kMaxConfigBytes) {
        error = _("arvendo.cfg cannot be read, or is not a regular file");
        return false;
    }
    text.resize(static_cast<std::size_t>(file.Size()));
    // The read may give fewer bytes than the size promised; the text is cut to what came.
    text.resize(file.Read(text.data(), text.size()));
    if (file.Failed()) {
        error = _("arvendo.cfg cannot be read");
        return false;
    }
    return true;
}

// What arvendo.cfg says while a plan is made. Rows of `table` go by position in `casters`. Without
// a file both stay empty, and each caster of the list is then a new one.
struct Library {
    bool exists = false;
    std::vector<std::string> casters;
    CasterSchoolTable table;
};

// A missing file passes as an empty library, which the import may fill, but a file that is there
// and yields no caster is refused.
bool LoadLibrary(Library& lib, IProfile& profile, std::string& error) {
    std::string text;
    if (!ReadConfig(text, lib.exists, error)) return false;
    if (!lib.exists) return true;
    CollectingPrompter prompter;
    CCasterConfigFile config(text, prompter);
    if (!config.LoadCasters(lib.casters, lib.table, profile) || lib.casters.empty()) {
        std::string why;
        for (const std::string& t : prompter.texts) why += (why.empty() ? "" : "; ") + t;
        error = Fill(_("arvendo.cfg cannot be used: %1"), {why});
        return false;
    }
    return true;
}

// Whether `name` holds `number` as a whole number: "1st Level" holds 1,
// "11th Level" does not.
bool HoldsNumber(std::string_view name, int number) {
    for (std::size_t i = 0; i < name.size();) {
        if (name[i] < '0' || name[i] > '9') {
            ++i;
            continue;
        }
        long long value = 0;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9') {
            // The value stops growing once it is past `number`, so a long run of digits cannot
            // overflow and still compares unequal. Looking for 1 in "123", it goes 1, 12 and stays
            // at 12.
            if (value <= number) value = value * 10 + (name[i] - '0');
            ++i;
        }
        if (value == number) return true;
    }
    return false;
}

// A caster's name is its folder's: one name the file system takes, with no
// character that hides or turns what is shown of it.
bool IsCasterName(std::string_view name) {
    // A ';' or '[' in front would read as a comment or a section in arvendo.cfg. The first
    // character is looked at only after IsPlainName has passed the name.
    return IsPlainName(name) && name.size() <= kMaxFileNameBytes && name[0] != ';' &&
           name[0] != '[' && !HasHiddenCharacters(name);
}

// Names a record in the error texts, such as: spells.csv: record 4 ("Light"). The source and its
// colon are left out when the list gives none.
std::string Label(const ListedSpell& s) {
    const std::string record = Fill(_("record %1 (\"%2\")"), {std::to_string(s.record), s.name});
    return s.source.empty() ? record : s.source + ": " + record;
}

// A school name a section can hold: one line, not a comment nor a group's start.
bool IsSchoolName(std::string_view name) {
    return !name.empty() && name[0] != ';' && name[0] != '>' && name[0] != '[';
}

// Whether `path` is a symbolic link. The library's walks do not enter linked
// folders, and a spell written through one could land outside the data
// folder: an import writes into none.
bool IsLink(const std::string& path) { return IsSymbolicLink(path); }

// The first folder of `dir` and below it down to `dir/sub` that is a link,
// or nothing.
std::string LinkOnTheWay(const std::string& dir, const std::string& sub) {
    // For the folder "Bard" and the path "Level 1/Old" below it, this tests Bard, then Bard/Level
    // 1, then Bard/Level 1/Old. With an empty `sub` only `dir` itself is tested.
    std::string path = dir;
    if (IsLink(path)) return path;
    std::size_t start = 0;
    while (!sub.empty() && start <= sub.size()) {
        std::size_t end = sub.find(kPathSep, start);
        if (end == std::string::npos) end = sub.size();
        path = JoinPath(path, sub.substr(start, end - start));
        if (IsLink(path)) return path;
        start = end + 1;
    }
    return {};
}

// Whether a caster's row of the table names `school`, by the rule the lists
// match school lines with.
bool RowNamesSchool(const CasterSchoolTable& table, int row, const std::string& school) {
    // A spell of every school needs no group to name it.
    if (school.find(kEverySchool) != std::string::npos ||
        school.find(kEverySchoolIt) != std::string::npos)
        return true;
    for (int g = 0; g < table.GroupCount(); ++g) {
        const CasterSchoolTable::Group* group = table.GroupAt(row, g);
        if (!group) continue;
        for (std::string name : *group) {
            // Only the part before a slash counts: a configured "Invocation/Evocation" fits a
            // school line that holds "Invocation". The search is for a part of the line and minds
            // letter case.
            const std::size_t slash = name.find('/');
            if (slash != std::string::npos && slash > 0) name.resize(slash);
            if (!name.empty() && school.find(name) != std::string::npos) return true;
        }
    }
    return false;
}

// The plan's view of one folder: the names in it, folded, and how each
// lies on disk.
struct FolderNames {
    std::map<std::string, std::string> onDisk;   // folded -> as on disk
    std::map<std::string, std::size_t> planned;  // folded -> the plan's file
};

// Turns a list of spells into an ImportPlan and writes nothing to the disk. For each spell and
// each caster it names, Make settles the caster, the level folder and the file's bytes, has
// CheckSchool look at the school, and lets Place choose the file name. AddNewCasters comes last,
// when the schools of the new casters are complete. State gathers in the members from spell to
// spell, so an object serves for one call of Make; the list, the options and the profile are held
// by reference and must outlive it.
class Planner {
  public:
    Planner(const SpellList& list, const ImportOptions& options, IProfile& profile)
        : m_list(list), m_options(options), m_profile(profile) {}

    ImportPlan Make();

  private:
    std::string CasterFor(const std::string& listed);
    bool Wanted(const std::string& listed) const;
    std::string LevelFolder(const std::string& caster, const ListedSpell& s, bool& isNew,
                            std::string& error);
    FolderNames& Names(const std::string& folder);
    // What the disk says, asked once per plan whatever the number of spells
    // that need it: the plan writes nothing, so the answers hold until it is
    // made.
    const std::string& Resolved(const std::string& path);
    const std::vector<DirEntry>& Listing(const std::string& folder);
    const std::string& LinkBelow(const std::string& dir, const std::string& sub);
    void Place(PlannedFile file, const std::string& folder, const std::string& title,
               const std::string& fileName);
    void CheckSchool(const std::string& caster, const std::string& school);
    void AddNewCasters();

    const SpellList& m_list;
    const ImportOptions& m_options;
    IProfile& m_profile;
    Library m_lib;
    ImportPlan m_plan;
    // Shared by the spells that go into one folder, so that later ones see the names earlier ones
    // have taken.
    std::map<std::string, FolderNames> m_folders;
    // Per new caster: its schools, in the order met.
    std::map<std::string, std::vector<std::string>> m_newSchools;
    // In the order the list first names them, which is also their order in arvendo.cfg.
    std::vector<std::string> m_newOrder;
    // caster folder -> level -> folder made by the import
    std::map<std::string, std::map<int, std::string>> m_newLevels;
    // Pairs of caster and school already noted, so that a note comes once and not for each spell.
    std::set<std::pair<std::string, std::string>> m_missingSchools;
    std::map<std::string, std::string> m_resolved;
    std::map<std::string, std::vector<DirEntry>> m_listings;
    std::map<std::pair<std::string, std::string>, std::string> m_links;
    std::map<std::string, bool> m_newFolders;  // an export's level folder -> not there yet
};

// Asks the disk the first time and the map from then on. The reference stays good while more paths
// come in, since a std::map does not move its entries. Listing and LinkBelow work the same way.
const std::string& Planner::Resolved(const std::string& path) {
    auto [it, added] = m_resolved.try_emplace(path);
    if (added) it->second = ResolveCaseTolerant(path);
    return it->second;
}

const std::vector<DirEntry>& Planner::Listing(const std::string& folder) {
    auto [it, added] = m_listings.try_emplace(folder);
    if (added) it->second = ListDirectory(folder);
    return it->second;
}

const std::string& Planner::LinkBelow(const std::string& dir, const std::string& sub) {
    auto [it, added] = m_links.try_emplace(std::make_pair(dir, sub));
    if (added) it->second = LinkOnTheWay(dir, sub);
    return it->second;
}

// No casters in the options means that each one is wanted.
bool Planner::Wanted(const std::string& listed) const {
    if (m_options.casters.empty()) return true;
    return std::any_of(m_options.casters.begin(), m_options.casters.end(),
                       [&listed](const std::string& c) { return EqualNoCase(c, listed); });
}

// The library's caster a listed class name is: the one of that name, or of
// that name letter case aside; a new one otherwise.
std::string Planner::CasterFor(const std::string& listed) {
    // The exact match goes first, so that with "Bard" and "bard" both in the library each finds
    // its own. Then letter case is put aside, for the library and after it for the casters this
    // plan adds: "Druid" and "DRUID" in one list become one new caster, under the spelling met
    // first.
    for (const std::string& c : m_lib.casters)
        if (c == listed) return c;
    for (const std::string& c : m_lib.casters)
        if (EqualNoCase(c, listed)) return c;
    for (const std::string& c : m_newOrder)
        if (EqualNoCase(c, listed)) return c;
    m_newOrder.push_back(listed);
    // Makes an empty entry, and its presence is what tells CheckSchool and Make that the caster is
    // new.
    m_newSchools[listed];
    return listed;
}

FolderNames& Planner::Names(const std::string& folder) {
    auto [it, added] = m_folders.try_emplace(folder);
    // The disk's names go in once, when the folder is first asked for. Of two that differ in ASCII
    // letter case only, emplace keeps the first listed.
    if (added)
        for (const DirEntry& e : Listing(folder)) it->second.onDisk.emplace(Folded(e.name), e.name);
    return it->second;
}

// Gives the path below the caster's folder, empty for that folder itself, and says in `isNew`
// whether it counts as new. A spell with `fieldsAreLines` keeps the path it came with; another one
// gets the first listed folder that fits its level, or else a new name. A failure also returns an
// empty path, so the caller must look at `error` to tell the two apart.
std::string Planner::LevelFolder(const std::string& casterDir, const ListedSpell& s, bool& isNew,
                                 std::string& error) {
    isNew = false;
    if (s.fieldsAreLines) {
        // An export of ours says where the spell was: kept, when it names
        // folders below the caster's and nothing else.
        std::string path;
        std::size_t start = 0;
        // Parts are cut at '/' and put together again with JoinPath, each having to pass as a name
        // by itself. A '/' at the end gives an empty last part, which is tested too. An empty
        // level folder skips the loop and means the caster's own folder.
        while (!s.levelFolder.empty() && start <= s.levelFolder.size()) {
            std::size_t end = s.levelFolder.find('/', start);
            if (end == std::string::npos) end = s.levelFolder.size();
            const std::string part = s.levelFolder.substr(start, end - start);
            if (!IsPlainName(part) || part.size() > kMaxFileNameBytes ||
                HasHiddenCharacters(part)) {
                error = Fill(_("the level folder \"%1\" is not a folder name"), {s.levelFolder});
                return {};
            }
            path = path.empty() ? part : JoinPath(path, part);
            start = end + 1;
        }
        const std::string full = path.empty() ? casterDir : JoinPath(casterDir, path);
        // The answer is found once and kept, so the spells that share a folder agree on it.
        auto [known, added] = m_newFolders.try_emplace(full);
        if (added)
            known->second = Resolved(full) == full && !IsRegularFile(full) && Listing(full).empty();
        isNew = known->second;
        return path;
    }
    auto& made = m_newLevels[casterDir];
    // A folder this plan has already named for the level is used again before the disk is looked
    // at, and it still counts as new.
    if (const auto it = made.find(s.level); it != made.end()) {
        isNew = true;
        return it->second;
    }
    for (const DirEntry& e : Listing(casterDir)) {
        // Links are passed over because nothing may be written through them; files cannot hold
        // spells.
        if (!e.isDirectory || e.isFolderLink) continue;
        if (HoldsNumber(e.name, s.level) ||
            (s.level == 0 && Folded(e.name).find("cantrip") != std::string::npos))
            return e.name;
    }
    isNew = true;
    // The search above finds both kinds of name again at a later import: "Level 3" holds the
    // number 3, and "Cantrips" folds to a name with "cantrip" in it.
    const std::string name = s.level == 0 ? "Cantrips" : "Level " + std::to_string(s.level);
    made[s.level] = name;
    return name;
}

// Settles the file's name in two steps, first against the names this plan has taken and then
// against those on the disk. A file with the same name and bytes as one already planned is
// dropped; one with other bytes gets a number. `title` is empty when the list's own file name is
// used, and the base for numbering is then cut from that name.
void Planner::Place(PlannedFile file, const std::string& folder, const std::string& title,
                    const std::string& fileName) {
    FolderNames& names = Names(folder);
    std::string chosen = fileName;
    // Counts up from 2 until a name is free, so a second "Light.txt" becomes "Light (2).txt".
    // Names on the disk count only with `pastDisk`.
    auto unique = [&names](const std::string& base, const std::string& ext, bool pastDisk) {
        for (int n = 2;; ++n) {
            const std::string candidate = base + " (" + std::to_string(n) + ")" + ext;
            const std::string key = Folded(candidate);
            if (!names.planned.count(key) && (!pastDisk || !names.onDisk.count(key)))
                return candidate;
        }
    };
    const std::size_t dot = fileName.rfind('.');
    const std::string base = title.empty() ? fileName.substr(0, dot) : title;
    const std::string ext = dot == std::string::npos ? "" : fileName.substr(dot);
    if (const auto same = names.planned.find(Folded(chosen)); same != names.planned.end()) {
        const PlannedFile& other = m_plan.files[same->second];
        if (other.bytes == file.bytes) {
            // The list gives the same spell twice: one file.
            m_plan.notes.push_back(
                Fill(_("record %1 (\"%2\") is record %3 again: left out"),
                     {std::to_string(file.record), file.name, std::to_string(other.record)}));
            return;
        }
        // Named after the list's own spells alone, so that the rule for a
        // file on disk below meets the same name at every import of the list.
        chosen = unique(base, ext, false);
        m_plan.notes.push_back(Fill(_("record %1 (\"%2\"): another spell of the list has its file "
                                      "name in %3, so it is written as \"%4\""),
                                    {std::to_string(file.record), file.name, folder, chosen}));
    }
    // Skip and Overwrite take the spelling the disk has, so that the plan names the very file that
    // is there and not a second one in other letter case.
    if (const auto it = names.onDisk.find(Folded(chosen)); it != names.onDisk.end()) {
        const std::string existing = JoinPath(folder, it->second);
        switch (m_options.onConflict) {
            case OnConflict::Skip:
                file.action = PlannedFile::Action::Skip;
                chosen = it->second;
                m_plan.conflicts.push_back(Fill(_("%1 exists: skipped"), {existing}));
                break;
            case OnConflict::Overwrite:
                file.action = PlannedFile::Action::Overwrite;
                chosen = it->second;
                m_plan.conflicts.push_back(Fill(_("%1 exists: overwritten"), {existing}));
                break;
            case OnConflict::Rename:
                // A renamed file must be free on both sides, in the plan and on the disk.
                chosen = unique(base, ext, true);
                m_plan.conflicts.push_back(
                    Fill(_("%1 exists: written as \"%2\""), {existing, chosen}));
                break;
        }
    }
    // The size before push_back is the index the file is about to get. A skipped file takes its
    // name as well, so a later record of that name is compared with it.
    names.planned.emplace(Folded(chosen), m_plan.files.size());
    file.path = JoinPath(folder, chosen);
    m_plan.files.push_back(std::move(file));
}

// For a caster that the plan adds, gathers the school for its coming section, each name once. For
// a caster of the library it only notes a school that the row does not name; the spell is planned
// either way.
void Planner::CheckSchool(const std::string& caster, const std::string& school) {
    if (m_newSchools.count(caster)) {
        auto& schools = m_newSchools[caster];
        const std::string name = OneFieldLine(school);
        if (IsSchoolName(name) && std::find(schools.begin(), schools.end(), name) == schools.end())
            schools.push_back(name);
        return;
    }
    // Without a row there is nothing to compare the school with, and no note is made.
    const int row = EffectiveRow(caster, m_lib.casters, m_profile);
    if (row < 0 || RowNamesSchool(m_lib.table, row, school)) return;
    if (m_missingSchools.emplace(caster, school).second)
        m_plan.notes.push_back(Fill(_("caster %1 has no school \"%2\" in arvendo.cfg: its spells "
                                      "are written and list under Global"),
                                    {caster, school}));
}

// Gives each new caster as many groups as the library's table has, or as the first new caster has
// when the table has none, and makes its groups equally long. The groups are the list's own when
// it has some for that very name; else the schools met on its spells become one group.
void Planner::AddNewCasters() {
    std::size_t groupsPerRow = static_cast<std::size_t>(std::max(m_lib.table.GroupCount(), 0));
    for (const std::string& name : m_newOrder) {
        ListedCaster caster{name, {}};
        for (const ListedCaster& listed : m_list.casters)
            if (listed.name == name) caster.groups = listed.groups;
        for (auto& group : caster.groups) {
            group.erase(std::remove_if(group.begin(), group.end(),
                                       [](const std::string& s) { return !IsSchoolName(s); }),
                        group.end());
        }
        // Groups left empty by the step above go too, so that a caster with no usable name falls
        // through to the schools of its spells.
        caster.groups.erase(std::remove_if(caster.groups.begin(), caster.groups.end(),
                                           [](const auto& g) { return g.empty(); }),
                            caster.groups.end());
        if (caster.groups.empty()) {
            std::vector<std::string> schools = m_newSchools[name];
            std::stable_sort(schools.begin(), schools.end(),
                             [](const auto& a, const auto& b) { return CompareNoCase(a, b) < 0; });
            // A section starts with a group; a caster whose spells name no
            // school still needs one.
            if (schools.empty()) schools.push_back("-");
            caster.groups.push_back(std::move(schools));
        }
        // As many groups as the first caster's section: the first of this
        // one's repeated, or the ones past that number left out.
        if (groupsPerRow == 0) groupsPerRow = caster.groups.size();
        caster.groups.resize(groupsPerRow, caster.groups.front());
        // The first group sets the length: a shorter one repeats its last school and a longer one
        // is cut. {A, B, C} and {D} become {A, B, C} and {D, D, D}.
        for (auto& group : caster.groups)
            group.resize(caster.groups.front().size(), group.empty() ? "-" : group.back());
        m_plan.newCasters.push_back(std::move(caster));
    }
}

// A list or a configuration that cannot be used ends the plan with `fatal` set. Other trouble is
// told in `errors` and costs one spell for one caster, while the same spell may still be planned
// for the other casters it names.
ImportPlan Planner::Make() {
    m_plan.format = m_list.format;
    m_plan.formats = m_list.formats;
    m_plan.notes = m_list.notes;
    if (!m_list.fatal.empty()) {
        m_plan.fatal = m_list.fatal;
        return m_plan;
    }
    m_plan.errors = m_list.errors;
    std::string error;
    if (!LoadLibrary(m_lib, m_profile, error)) {
        m_plan.fatal = error;
        return m_plan;
    }
    std::set<std::string> matchedOptions;
    for (const ListedSpell& s : m_list.spells) {
        const std::string label = Label(s);
        if (s.casters.empty()) {
            m_plan.errors.push_back(label + ": " + _("it names no caster"));
            continue;
        }
        for (const std::string& listed : s.casters) {
            if (!Wanted(listed)) continue;
            // Marked before the checks below, so that a caster whose spells all fail is not also
            // reported as having none in the list.
            matchedOptions.insert(Folded(listed));
            // Has to come before CasterFor, which would enter an unusable name as a new caster.
            if (!IsCasterName(listed)) {
                m_plan.errors.push_back(
                    label + ": " + Fill(_("the caster \"%1\" cannot name a folder"), {listed}));
                continue;
            }
            const std::string caster = CasterFor(listed);
            const std::string casterDir = Resolved(caster);
            bool isNew = false;
            error.clear();
            const std::string level = LevelFolder(casterDir, s, isNew, error);
            if (!error.empty()) {
                m_plan.errors.push_back(label + ": " + error);
                continue;
            }
            if (const std::string& link = LinkBelow(casterDir, level); !link.empty()) {
                m_plan.errors.push_back(
                    label + ": " +
                    Fill(_("%1 is a link to a folder: nothing is written into it"), {link}));
                continue;
            }
            const bool wizard = caster == kWizardCaster || UsesWizardSchools(caster, m_profile);
            PlannedFile file;
            file.record = s.record;
            file.name = s.name;
            file.caster = caster;
            file.level = level;
            file.newFolder = isNew;
            if (!ComposeSpellFile(s, wizard, file.bytes, error)) {
                m_plan.errors.push_back(label + ": " + error);
                continue;
            }
            // A spell with `fieldsAreLines` is looked at only for a new caster, whose section
            // needs the school; the name is then taken from its school line. For a caster already
            // in the library such a spell brings no note.
            if (!s.fieldsAreLines)
                CheckSchool(caster, s.school);
            else if (m_newSchools.count(caster))
                CheckSchool(caster, SchoolDisplayName(s.schoolLine, !wizard));
            std::string fileName = s.fileName;
            std::string title;
            // The list's own file name stays when it can be used as it is. Otherwise one is made
            // from the spell's name, and `title` is filled so that Place can number it.
            if (!IsPlainName(fileName) || fileName.size() > kMaxFileNameBytes ||
                !HasExtensionNoCase(fileName, kSpellExtension) || HasHiddenCharacters(fileName)) {
                title = SafeFileTitle(s.name);
                fileName = title + kSpellExtension;
            }
            Place(std::move(file), level.empty() ? casterDir : JoinPath(casterDir, level), title,
                  fileName);
        }
    }
    for (const std::string& c : m_options.casters)
        if (!matchedOptions.count(Folded(c)))
            m_plan.notes.push_back(Fill(_("no spell of the list is for the caster \"%1\""), {c}));
    AddNewCasters();
    return m_plan;
}

// Whether `text` has a line equal to `wanted` (a CR before its LF aside).
bool HasLine(const std::string& text, std::string_view wanted) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line == wanted) return true;
        start = end + 1;
    }
    return false;
}

// Makes the folders of `path` that are missing, each told to `made`.
bool MakeFolders(const std::string& path, std::vector<std::string>& made, std::string& error) {
    // Makes what stands before each separator: for "Bard/Level 1/Light.txt" that is Bard and then
    // Bard/Level 1, the last part being taken as a file. To have the whole path made, a caller
    // puts a separator at its end. The search starts at 1, so a separator in front names no
    // folder.
    std::size_t at = 0;
    while ((at = path.find(kPathSep, at + 1)) != std::string::npos) {
        const std::string folder = path.substr(0, at);
        bool isNew = false;
        std::string why;
        if (!MakeFolder(folder, isNew, why)) {
            error = Fill(_("the folder %1 cannot be made: %2"), {folder, why});
            return false;
        }
        // Only folders made by this call are told, outer before inner, so the undo does not touch
        // those that were there already.
        if (isNew) made.push_back(folder);
    }
    return true;
}

// The caller owns the lock and must keep it until its own write is done; that way nobody who takes
// the same lock can change the file between this read and that write. The .locks folder is made
// first, before the lock is asked for.
bool ReadConfigLocked(CFileLock& lock, std::string& text, bool& exists, std::string& error) {
    std::string why;
    if (!MakeFolder(".locks", why)) {
        error = Fill(_("the lock of arvendo.cfg cannot be made: %1"), {why});
        return false;
    }
    if (!lock.Lock(kConfigLock)) {
        error = Fill(_("the lock of arvendo.cfg cannot be taken: %1"), {lock.Error()});
        return false;
    }
    return ReadConfig(text, exists, error);
}

// Takes no lock itself: its callers hold the one that ReadConfigLocked took.
bool CommitConfig(const std::string& text, std::string& error) {
    std::string why;
    if (WriteFileAtomically(ResolveCaseTolerant(CCasterConfigFile::kFileName), text, why))
        return true;
    error = Fill(_("arvendo.cfg cannot be written: %1"), {why});
    return false;
}

// Appends the new casters to arvendo.cfg under its lock, reading it again
// first; the casters that it has gained meanwhile are left as they are.
bool WriteConfig(const std::vector<ListedCaster>& casters, ImportJournal& journal,
                 std::string& error) {
    if (casters.empty()) return true;
    CFileLock lock;
    std::string text;
    bool exists = false;
    if (!ReadConfigLocked(lock, text, exists, error)) return false;
    std::vector<ListedCaster> missing;
    // A caster counts as present when its section header stands on a line of its own in the same
    // spelling.
    for (const ListedCaster& c : casters)
        if (!HasLine(text, "[" + c.name + "]")) missing.push_back(c);
    if (missing.empty()) return true;
    const std::string changed = AppendCasters(text, missing);
    if (!CommitConfig(changed, error)) return false;
    // Filled in only once the write has succeeded. The undo compares the file with `configAfter`
    // and puts `configBefore` back, so both must be the exact texts.
    journal.configWritten = true;
    journal.configExisted = exists;
    journal.configBefore = std::move(text);
    journal.configAfter = changed;
    return true;
}

// Marks the first school of a group with ">" and puts a line with ";" between two groups. Bard
// with the groups {A, B} and {C} gives the lines [Bard], >A, B, ; and >C.
std::string SectionText(const ListedCaster& c, const std::string& eol) {
    std::string out = "[" + c.name + "]" + eol;
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
        if (g > 0) out += ";" + eol;
        for (std::size_t i = 0; i < c.groups[g].size(); ++i)
            out += (i == 0 ? ">" : "") + c.groups[g][i] + eol;
    }
    return out;
}

}  // namespace

std::size_t ImportPlan::Count(PlannedFile::Action action) const {
    return static_cast<std::size_t>(std::count_if(
        files.begin(), files.end(), [action](const PlannedFile& f) { return f.action == action; }));
}

// The planner lives for this call alone, so what it remembers of the disk is not used for another
// plan.
ImportPlan PlanImport(const SpellList& list, const ImportOptions& options, IProfile& profile) {
    return Planner(list, options, profile).Make();
}

// Works on the text alone and touches no file. Names go to the end of the caster list and sections
// to the end of the text. A list with Bard, followed by the section [Bard] with >A, and a new
// Druid with the school B become: the list with Bard and Druid, an empty line, [Bard], >A, an
// empty line, [Druid], >B.
std::string AppendCasters(const std::string& config, const std::vector<ListedCaster>& casters) {
    if (casters.empty()) return config;
    constexpr std::string_view kHeader = "[New Caster]";
    // Find the header as a whole line.
    std::size_t lineStart = 0;
    std::size_t header = std::string::npos;
    while (lineStart < config.size()) {
        std::size_t end = config.find('\n', lineStart);
        if (end == std::string::npos) end = config.size();
        // Compared without its CR, so a header is found with either line ending.
        std::string_view line(config.data() + lineStart, end - lineStart);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line == kHeader) {
            header = lineStart;
            break;
        }
        lineStart = end + 1;
    }
    std::string eol = "\n";
    std::string out;
    if (header == std::string::npos) {
        // A file without the list of casters: the list first, the file after.
        out = std::string(kHeader) + eol;
        for (const ListedCaster& c : casters) out += c.name + eol;
        out += eol;
        out += config;
    } else {
        const std::size_t headerEnd = config.find('\n', header);
        // The header's own line end decides which one the added lines get.
        if (headerEnd != std::string::npos && headerEnd > header && config[headerEnd - 1] == '\r')
            eol = "\r\n";
        // The section runs to its first empty line, or to the end.
        std::size_t at = headerEnd == std::string::npos ? config.size() : headerEnd + 1;
        while (at < config.size()) {
            std::size_t end = config.find('\n', at);
            if (end == std::string::npos) end = config.size();
            std::string_view line(config.data() + at, end - at);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty()) break;
            at = end == config.size() ? end : end + 1;
        }
        out = config.substr(0, at);
        // When the list runs to the end of a text without a final line end, the first new name
        // would otherwise be joined to the last old one.
        if (!out.empty() && out.back() != '\n') out += eol;
        for (const ListedCaster& c : casters) out += c.name + eol;
        out += config.substr(at);
    }
    if (!out.empty() && out.back() != '\n') out += eol;
    for (const ListedCaster& c : casters) {
        // Each section after an empty line, which ends the one before.
        const bool blank = out.size() >= eol.size() * 2 &&
                           out.compare(out.size() - eol.size() * 2, eol.size() * 2, eol + eol) == 0;
        if (!blank && !out.empty()) out += eol;
        out += SectionText(c, eol);
    }
    return out;
}

// Puts the plan into words for the user; a plan with `fatal` set gives that reason alone. Skipped
// files are taken out of the number to write: 10 planned files, 3 of them skipped and 2
// overwritten, read as 7 to write, 5 new and 2 overwritten.
std::vector<std::string> DescribePlan(const ImportPlan& plan) {
    std::vector<std::string> lines;
    if (!plan.fatal.empty()) {
        lines.push_back(plan.fatal);
        return lines;
    }
    std::string kinds;
    for (const ListFormat f : plan.formats)
        kinds += (kinds.empty() ? "" : ", ") + std::string(Tr(FormatKind(f)));
    if (kinds.empty()) kinds = Tr(FormatKind(plan.format));
    lines.push_back(Fill(_("Format: %1"), {kinds}));
    for (const ListedCaster& c : plan.newCasters) {
        std::string schools;
        // Shows the first group's schools and only counts the groups. front() needs at least one
        // group, which AddNewCasters sees to.
        for (const std::string& s : c.groups.front()) schools += (schools.empty() ? "" : ", ") + s;
        lines.push_back(Fill(_("Caster to add to arvendo.cfg: %1 (schools: %2; %3 groups)"),
                             {c.name, schools, std::to_string(c.groups.size())}));
    }
    // Counts the files of each caster and level, with the first file's word on whether the folder
    // is new. The map sorts its keys by bytes, so `order` holds them apart to be sorted without
    // regard to letter case.
    std::map<std::pair<std::string, std::string>, std::pair<std::size_t, bool>> perLevel;
    std::vector<std::pair<std::string, std::string>> order;
    for (const PlannedFile& f : plan.files) {
        if (f.action == PlannedFile::Action::Skip) continue;
        auto key = std::make_pair(f.caster, f.level);
        auto [it, added] = perLevel.try_emplace(key, 0, f.newFolder);
        if (added) order.push_back(key);
        ++it->second.first;
    }
    lines.push_back(Fill(_("Files to write: %1 (%2 new, %3 overwritten), %4 skipped"),
                         {std::to_string(plan.files.size() - plan.Count(PlannedFile::Action::Skip)),
                          std::to_string(plan.Count(PlannedFile::Action::Write)),
                          std::to_string(plan.Count(PlannedFile::Action::Overwrite)),
                          std::to_string(plan.Count(PlannedFile::Action::Skip))}));
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        const int byCaster = CompareNoCase(a.first, b.first);
        return byCaster != 0 ? byCaster < 0 : CompareNoCase(a.second, b.second) < 0;
    });
    for (const auto& key : order) {
        const auto& [count, isNew] = perLevel[key];
        const std::string where = key.second.empty() ? key.first : key.first + "/" + key.second;
        lines.push_back(isNew ? Fill(_("  %1: %2 (a new folder)"), {where, std::to_string(count)})
                              : Fill(_("  %1: %2"), {where, std::to_string(count)}));
    }
    if (!plan.conflicts.empty()) {
        lines.push_back(Fill(_("Conflicts: %1"), {std::to_string(plan.conflicts.size())}));
        for (const std::string& c : plan.conflicts) lines.push_back("  " + c);
    }
    if (!plan.errors.empty()) {
        lines.push_back(Fill(_("Records left out: %1"), {std::to_string(plan.errors.size())}));
        for (const std::string& e : plan.errors) lines.push_back("  " + e);
    }
    for (const std::string& n : plan.notes) lines.push_back(Fill(_("Note: %1"), {n}));
    return lines;
}

// Carries the plan out in a fixed order: the casters' folders, arvendo.cfg, the spell files step
// by step, and a flush at the end. The journal grows along the way and is part of the result at
// each return, so an import that failed or was stopped half way can be handed to UndoImport as
// well.
ImportResult RunImport(const ImportPlan& plan, const ImportOptions& options,
                       const ImportProgress& progress) {
    ImportResult result;
    if (!plan.fatal.empty()) {
        result.error = plan.fatal;
        return result;
    }
    // Strict refuses here, before anything has been touched.
    if (options.strict && !plan.errors.empty()) {
        result.error = Fill(_("nothing imported: %1 records cannot be used"),
                            {std::to_string(plan.errors.size())});
        return result;
    }
    result.skipped = plan.Count(PlannedFile::Action::Skip);
    ImportJournal& journal = result.journal;

    // Positions in the plan and not copies: the journal refers to files by the same numbers.
    std::vector<std::size_t> files;
    for (std::size_t i = 0; i < plan.files.size(); ++i)
        if (plan.files[i].action != PlannedFile::Action::Skip) files.push_back(i);
    // Every caster's folder before arvendo.cfg names it: a caster whose
    // folder cannot be made is never added.
    std::set<std::string> casterFolders;
    for (const std::size_t i : files) {
        const std::string& path = plan.files[i].path;
        // The part before the first separator is the caster's folder: "Bard/Level 1/Light.txt"
        // gives "Bard". The separator added below makes MakeFolders take it as a folder to make.
        const std::string folder = path.substr(0, path.find(kPathSep));
        if (!casterFolders.insert(folder).second) continue;
        if (!MakeFolders(folder + kPathSep, journal.folders, result.error)) return result;
    }
    std::vector<ListedCaster> casters;
    // The plan may hold a new caster none of whose files is to be written. No folder was made for
    // it above, so it is added only if a folder of its name is there already.
    for (const ListedCaster& c : plan.newCasters)
        if (IsFolder(ResolveCaseTolerant(c.name))) casters.push_back(c);
    if (!WriteConfig(casters, journal, result.error)) return result;
    for (const ListedCaster& c : casters) result.addedCasters.push_back(c.name);

    // 1600 files go in steps of 100. For 500 the sixteenth is 31, raised to 64; for 10000 it is
    // 625, held at 256.
    const std::size_t step = std::clamp(files.size() / 16, kMinStepFiles, kMaxStepFiles);
    // Folders already seen to, so that they are not tried again for each file in them.
    std::set<std::string> made;
    CAtomicBatch batch;
    std::size_t done = 0;
    std::vector<std::size_t> pending;
    // Puts the files of one step in place and counts them. Placed() is read by position in
    // `pending`, so a file must go into the batch and into `pending` in the same order.
    auto commit = [&]() {
        const bool committed = batch.Commit();
        // A failed commit may have put some of its files in place: they count.
        for (std::size_t i = 0; i < pending.size(); ++i)
            if (batch.Placed()[i])
                ++(plan.files[pending[i]].action == PlannedFile::Action::Overwrite
                       ? result.overwritten
                       : result.written);
        if (!committed) {
            result.error = Fill(_("the spell files cannot be written: %1"), {batch.Error()});
            return false;
        }
        done += pending.size();
        pending.clear();
        // A stop asked for after the last step is no cancel, as nothing is left to be done.
        if (progress && !progress(done, files.size())) result.cancelled = done < files.size();
        return true;
    };
    for (const std::size_t i : files) {
        const PlannedFile& f = plan.files[i];
        const std::string folder = f.path.substr(0, f.path.rfind(kPathSep));
        if (made.insert(folder).second && !MakeFolders(f.path, journal.folders, result.error))
            return result;
        ImportJournal::Touched touched;
        touched.file = i;
        if (f.action == PlannedFile::Action::Write) {
            batch.AddNew(f.path, f.bytes);
        } else {
            // A copy of what is replaced, to put back if the import is taken back.
            touched.overwrote = true;
            bool truncated = false;
            // A copy is of use only when it is whole. A cut or failed one is dropped and marked as
            // not kept, and the undo then does not write it back.
            touched.kept =
                ReadWholeFile(f.path, touched.before, kMaxTextFileBytes, &truncated) && !truncated;
            if (!touched.kept) touched.before.clear();
            batch.Add(f.path, f.bytes);
        }
        // Entered before the step is committed, so that when a commit fails half way the files it
        // did place are in the journal already.
        journal.files.push_back(std::move(touched));
        pending.push_back(i);
        if (pending.size() >= step) {
            if (!commit()) return result;
            if (result.cancelled) {
                // The steps already done stay on the disk, so they are flushed as at the end of a
                // full import.
                batch.Sync();
                return result;
            }
        }
    }
    if (!pending.empty() && !commit()) return result;
    // With no files there is no step to report, yet the progress still hears once that the work is
    // over, as 0 of 0.
    if (progress && files.empty()) progress(0, 0);
    if (!files.empty() && !batch.Sync())
        result.error =
            Fill(_("the spell files cannot be flushed to the disk: %1"), {batch.Error()});
    return result;
}

// Takes back what the journal holds: the files from last to first, then the folders, then
// arvendo.cfg. A step that cannot be taken back goes into `problems` and the others go on. It
// needs the plan the import ran with, since the journal names files by their place in it and their
// bytes are compared with the plan's.
UndoResult UndoImport(const ImportPlan& plan, const ImportResult& result) {
    UndoResult undo;
    const ImportJournal& journal = result.journal;
    for (auto it = journal.files.rbegin(); it != journal.files.rend(); ++it) {
        const PlannedFile& f = plan.files.at(it->file);
        // At most one byte more than the import wrote is read. That is enough to tell a file that
        // has grown, even when it still begins with the same bytes, without reading all of it.
        std::string now;
        bool truncated = false;
        // Missing: its step never put it in place.
        if (!ReadWholeFile(f.path, now, f.bytes.size() + 1, &truncated)) continue;
        if (truncated || now != f.bytes) {
            undo.problems.push_back(
                Fill(_("%1 has changed since the import: left as it is"), {f.path}));
            continue;
        }
        std::string error;
        if (!it->overwrote) {
            if (RemoveFile(f.path, error))
                ++undo.removed;
            else
                undo.problems.push_back(Fill(_("%1 cannot be removed: %2"), {f.path, error}));
        } else if (!it->kept) {
            undo.problems.push_back(Fill(
                _("%1 was too large to keep a copy of: left as the import wrote it"), {f.path}));
        } else if (WriteFileAtomically(f.path, it->before)) {
            ++undo.restored;
        } else {
            undo.problems.push_back(Fill(_("%1 cannot be written back"), {f.path}));
        }
    }
    // The journal has outer folders before inner ones. Going backwards, an inner one is gone
    // before its parent is tried.
    for (auto it = journal.folders.rbegin(); it != journal.folders.rend(); ++it)
        RemoveEmptyFolder(*it);
    if (journal.configWritten) {
        // Held to the end of this block, so that the comparison and the write that follows see the
        // same file among those who take the lock. Only the exact text the import wrote is taken
        // back; an edit made since keeps the file as it is.
        CFileLock lock;
        std::string text, error;
        bool exists = false;
        if (!ReadConfigLocked(lock, text, exists, error)) {
            undo.problems.push_back(error);
        } else if (!exists || text != journal.configAfter) {
            undo.problems.push_back(
                _("arvendo.cfg has changed since the import: its new casters are left in it"));
        } else if (!journal.configExisted) {
            // The import made this file, so taking it back means removing it and not leaving an
            // empty one.
            if (RemoveFile(ResolveCaseTolerant(CCasterConfigFile::kFileName), error))
                undo.configRestored = true;
            else
                undo.problems.push_back(Fill(_("arvendo.cfg cannot be removed: %1"), {error}));
        } else if (CommitConfig(journal.configBefore, error)) {
            undo.configRestored = true;
        } else {
            undo.problems.push_back(error);
        }
    }
    return undo;
}
