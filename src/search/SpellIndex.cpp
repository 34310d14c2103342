// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SpellIndex.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "files/Directory.h"
#include "files/FileStamp.h"
#include "files/FolderFiles.h"
#include "files/ReadAhead.h"
#include "files/RegularFile.h"
#include "files/TextFile.h"
#include "spells/SpellFile.h"
#include "spells/SpellRecord.h"
#include "spells/SpellWords.h"

namespace {

// What the index reads of a spell file: its fields and the start of any
// description, which is all anybody looks for in a spell.
constexpr std::size_t kIndexReadBytes = 256 * 1024;

// A field line without its label: "Range: 30 yards" -> "30 yards".
std::string_view FieldValue(std::string_view line) {
    // A colon counts as the end of a label only within the first 40 characters; a later one
    // belongs to the text, so the line then stays whole, as it does without a colon.
    const std::size_t colon = line.find(':');
    return colon != std::string_view::npos && colon < 40 ? line.substr(colon + 1) : line;
}

unsigned ComponentsOf(std::string_view line) {
    // The spaces put around the folded words let each letter be looked for as a word of its own:
    // "Components: V, S" becomes " v s " and sets two bits, while the "m" of "mistletoe" sets
    // none.
    const std::string words = " " + FoldWords(FieldValue(line)) + " ";
    unsigned bits = 0;
    if (words.find(" v ") != std::string::npos) bits |= kComponentV;
    if (words.find(" s ") != std::string::npos) bits |= kComponentS;
    if (words.find(" m ") != std::string::npos) bits |= kComponentM;
    return bits;
}

// Each piece ends in one space and an empty piece adds nothing. With the single space FromRecord
// starts from, every word in the text has exactly one space on either side, which HasWordStart
// relies on.
void AppendWords(std::string& text, std::string_view raw) {
    const std::string words = FoldWords(raw);
    if (words.empty()) return;
    text += words;
    text += ' ';
}

// The spell parsed from what a reader holds, without its place in the library.
IndexedSpell FromRecord(const SpellRecord& record) {
    // Touches nothing of the index, so reader threads may run it. The path stays empty until Place
    // fills it in, and an empty path is what marks an unused slot, so a record must not be stored
    // before that.
    IndexedSpell spell;
    spell.schoolLine = record.schoolLine;
    spell.reversible = record.reversible;
    spell.components = ComponentsOf(record.components);
    spell.text = " ";
    AppendWords(spell.text, record.title);
    AppendWords(spell.text, record.schoolLine);
    for (const std::string* field :
         {&record.range, &record.components, &record.duration, &record.castingTime,
          &record.areaOfEffect, &record.savingThrow})
        AppendWords(spell.text, FieldValue(*field));
    AppendWords(spell.text, record.description);
    spell.text.shrink_to_fit();
    return spell;
}

int FirstNumber(std::string_view text) {
    int n = 0;
    bool seen = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            seen = true;
            // Digits stop being added once n reaches 100000, so the result never passes 999999 and
            // cannot overflow. "Level 12b3" gives 12, and a text without digits gives 0.
            if (n < 100000) n = n * 10 + (c - '0');
        } else if (seen) {
            break;
        }
    }
    return n;
}

std::string Compact(std::string_view words) {
    std::string out;
    for (char c : words)
        if (c != ' ') out += c;
    return out;
}

// Fills in where a spell lies: its caster, level and name from its path.
void Place(IndexedSpell& spell, const std::string& path, const std::string& caster) {
    spell.path = path;
    spell.caster = caster;
    // For "Mage/Level 1/Fireball.txt" the separators are at 4 and 12, so the level is the 7
    // characters from 5 on, "Level 1", and its number 1. A file lying directly in the caster's
    // folder has no second separator: its level is empty and its number 0.
    const std::size_t first = path.find(kPathSep);
    const std::size_t next =
        first == std::string::npos ? std::string::npos : path.find(kPathSep, first + 1);
    spell.level =
        next == std::string::npos ? std::string() : path.substr(first + 1, next - first - 1);
    spell.levelNumber = FirstNumber(spell.level);
    const std::size_t slash = path.rfind(kPathSep);
    spell.name = std::string(FileTitle(std::string_view(path).substr(slash + 1)));
    spell.foldedName = " " + FoldWords(spell.name) + " ";
    spell.compactName = Compact(spell.foldedName);
}

// Run by the read-ahead for each file. It is given only a folder descriptor and a bare name, so
// the path, caster and level are left for ReadFolder to fill in. An empty result means the file
// could not be opened.
std::optional<IndexedSpell> ReadSpell(CTextReader& reader, int folderFd, const char* name) {
    if (!reader.OpenAt(folderFd, name)) return std::nullopt;
    reader.SetReadLimit(kIndexReadBytes);
    IndexedSpell spell = FromRecord(ParseSpellLines(reader));
    reader.Close();
    return spell;
}

// The files of a walk, each in its folder held open for the readers, and
// every folder walked.
class CCollector : public IWalkVisitor {
  public:
    // Both containers belong to the caller and are filled during the walk, so they must outlive
    // the collector.
    CCollector(CFolderFiles& files, std::vector<std::string>& folders)
        : m_files(files), m_folders(folders) {}
    Step OnFolder(const WalkItem& folder) override {
        m_folders.push_back(folder.path);
        return Step::Continue;
    }
    Step OnFile(const WalkItem& file) override {
        if (!HasExtensionNoCase(file.name, kSpellExtension)) return Step::Continue;
        // A folder is held once, at its first spell file, and the files after it share that hold.
        // Once a subfolder is done m_heldFd is -1 again, so further files of the parent make it
        // held anew. When holding fails m_heldFd stays as it was, and the next file tries again.
        if (file.folderFd != m_heldFd) {
            const std::string parent = file.path.substr(0, file.path.size() - file.name.size() - 1);
            if (!m_files.HoldFolder(file.folderFd, parent)) return Step::Continue;
            m_heldFd = file.folderFd;
        }
        m_files.Add(file.name);
        return Step::Continue;
    }
    // The walk reuses descriptors: a folder of the same number is another one.
    void OnFolderDone(const WalkItem& /*folder*/) override { m_heldFd = -1; }

  private:
    CFolderFiles& m_files;
    std::vector<std::string>& m_folders;
    int m_heldFd = -1;
};

bool SchoolLineHas(std::string_view schoolLine, std::string_view school) {
    // The search for "/" starts at the second character, so "Conjuration/Summoning" is cut to
    // "conjuration" but a leading slash does not empty the name. SchoolNames cuts in the same way,
    // so the names it offers work as filters.
    std::string wanted = FoldWords(school.substr(0, school.find('/', 1)));
    if (wanted.empty()) return true;
    const std::string line = " " + FoldWords(schoolLine) + " ";
    return line.find(" " + wanted + " ") != std::string::npos;
}

bool Passes(const IndexedSpell& s, const FindFilters& f) {
    if (!f.caster.empty() && !EqualNoCase(s.caster, f.caster)) return false;
    if (f.level > 0 && s.levelNumber != f.level) return false;
    if (f.onlyReversible && !s.reversible) return false;
    // Every bit asked for must be there: a filter of V and S (3) against a spell with V alone (1)
    // leaves 1, which is not 3, and the spell is dropped.
    if ((s.components & f.components) != f.components) return false;
    if (!f.school.empty() && !SchoolLineHas(s.schoolLine, f.school)) return false;
    // The sets compare keys byte for byte, unlike the caster filter above, so their entries must
    // spell caster, level and name as the index does. A null set narrows nothing, while an empty
    // one lets no spell through.
    const BookSpellKey key{s.caster, s.level, s.name};
    if (f.book && !f.book->contains(key)) return false;
    if (f.memorized && !f.memorized->contains(key)) return false;
    return true;
}

// Whether a word of the name is within the term's typos of it, whole or
// as far as the term goes (the user may not have finished it).
bool NameWordWithinTypos(std::string_view folded, std::string_view term) {
    // Terms under five bytes get no typos, since nearly any short word would be an edit away from
    // another.
    const std::size_t most = TypoAllowance(term.size());
    if (most == 0) return false;
    std::size_t start = 1;
    while (start < folded.size()) {
        const std::size_t end = folded.find(' ', start);
        if (end == std::string_view::npos || end == start) break;
        const std::string_view word = folded.substr(start, end - start);
        if (WithinEdits(term, word, most)) return true;
        // Compares an unfinished word with as much of the name's word as was typed: "invisab" may
        // have one typo, and the first seven letters of "invisibility", "invisib", are one change
        // away.
        if (word.size() > term.size() && WithinEdits(term, word.substr(0, term.size()), most))
            return true;
        start = end + 1;
    }
    return false;
}

bool HasWordStart(std::string_view haystack, std::string_view term) {
    // The haystack starts with a space, so " term" finds a word's start.
    std::size_t at = 0;
    // Only the start of the term is tied to a word's start, so "fire" finds "fireball", but "ball"
    // does not: there it follows an "e". A hit inside a word moves on by one character and the
    // search continues.
    while ((at = haystack.find(term, at)) != std::string_view::npos) {
        if (at > 0 && haystack[at - 1] == ' ') return true;
        ++at;
    }
    return false;
}

struct Match {
    bool found = false;
    bool typo = false;
    bool inName = false;
};

Match MatchTerm(const IndexedSpell& s, const FindTerm& term) {
    // The name is tried before the text because the place of the match decides the rank. A near
    // miss in the name therefore wins over an exact match in the description, and is marked as a
    // typo. Phrases get no typos, and a name-only term never reaches the text.
    if (HasWordStart(s.foldedName, term.text)) return {true, false, true};
    if (!term.phrase && NameWordWithinTypos(s.foldedName, term.text)) return {true, true, true};
    if (!term.nameOnly && HasWordStart(s.text, term.text)) return {true, false, false};
    return {};
}

// Holds a slot number rather than the spell, which keeps the sort from moving whole spell texts
// about.
struct Scored {
    std::size_t index;
    FindRank rank;
    bool typo;
};

}  // namespace

IndexedSpell MakeIndexedSpell(const std::string& path, const std::string& caster,
                              std::string bytes) {
    IndexedSpell spell = FromRecord(ParseSpellBytes(std::move(bytes)));
    Place(spell, path, caster);
    return spell;
}

CSpellIndex::CSpellIndex(std::vector<std::string> casters, unsigned readers)
    : m_casters(std::move(casters)), m_readers(readers) {}

void CSpellIndex::Build() {
    if (m_built) return;
    // Set before the reading starts, so the library is read in full once; until then Update does
    // nothing.
    m_built = true;
    for (const std::string& caster : m_casters) {
        if (!IsPlainName(caster)) continue;
        // The folder is opened under the spelling found on disk, while the spells carry the
        // caster's name as configured.
        ReadFolder(ResolveCaseTolerant(caster), caster);
    }
}

void CSpellIndex::ReadFolder(const std::string& folder, const std::string& caster) {
    CFolderFiles files;
    // The starting folder is entered here by hand; should the walk report it too, the set
    // m_folders keeps it once.
    std::vector<std::string> folders{folder};
    CCollector collector(files, folders);
    WalkFolder(folder, collector);
    m_folders.insert(folders.begin(), folders.end());
    if (files.Empty()) return;
    m_spells.reserve(m_spells.size() + files.Size());
    CReadAhead<std::optional<IndexedSpell>> ahead(files, m_readers, ReadSpell);
    for (std::size_t i = 0; i < files.Size(); ++i) {
        // Results come in the order of the files, so the call must be made exactly once per turn
        // for the result to belong to Path(i). The outer optional is empty when the reader has
        // nothing to hand over, the inner one when the file could not be opened; both count as
        // unreadable.
        std::optional<std::optional<IndexedSpell>> next = ahead.Next();
        std::string path = files.Path(i);
        if (!next || !*next) {
            // Drops what an earlier reading left, so that a file no longer readable is not found
            // by its old content.
            Forget(path);
            m_unreadable.insert(std::move(path));
            continue;
        }
        m_unreadable.erase(path);
        IndexedSpell& spell = **next;
        Place(spell, path, caster);
        Put(std::move(spell));
    }
}

void CSpellIndex::Put(IndexedSpell spell) {
    auto found = m_byPath.find(spell.path);
    // A known path keeps its slot, so reading a file again neither adds a second entry nor changes
    // m_live.
    if (found != m_byPath.end()) {
        m_spells[found->second] = std::move(spell);
        return;
    }
    std::size_t slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        slot = m_spells.size();
        m_spells.emplace_back();
    }
    // Must come before the move below, which takes the path out of `spell`.
    m_byPath.emplace(spell.path, slot);
    m_spells[slot] = std::move(spell);
    ++m_live;
}

void CSpellIndex::Forget(const std::string& path) {
    auto found = m_byPath.find(path);
    if (found == m_byPath.end()) return;
    // Clearing the slot empties its path, by which Find, SchoolNames and LevelNumbers pass it
    // over. The slots of other spells do not move, so the numbers in m_byPath stay right.
    m_spells[found->second] = IndexedSpell{};
    m_free.push_back(found->second);
    m_byPath.erase(found);
    --m_live;
}

void CSpellIndex::ForgetBelow(const std::string& folder) {
    // The separator at the end keeps "Mage/Level 1" from taking "Mage/Level 10" with it. In sorted
    // order all paths with this prefix stand together, so each loop starts at the first and stops
    // at the first that differs.
    const std::string prefix = folder + kPathSep;
    for (auto it = m_byPath.lower_bound(prefix);
         it != m_byPath.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
        // The path is copied and the iterator moved on first, because Forget erases the map entry
        // both come from.
        const std::string path = (it++)->first;
        Forget(path);
    }
    for (auto it = m_unreadable.lower_bound(prefix);
         it != m_unreadable.end() && it->compare(0, prefix.size(), prefix) == 0;)
        it = m_unreadable.erase(it);
    for (auto it = m_folders.lower_bound(prefix);
         it != m_folders.end() && it->compare(0, prefix.size(), prefix) == 0;)
        it = m_folders.erase(it);
}

const std::string* CSpellIndex::CasterOf(const std::string& path) const {
    // Without a separator the whole path is compared, so a caster's own folder is recognised as
    // well.
    const std::size_t slash = path.find(kPathSep);
    const std::string_view top = std::string_view(path).substr(0, slash);
    for (const std::string& caster : m_casters)
        if (EqualNoCase(caster, top)) return &caster;
    return nullptr;
}

void CSpellIndex::Update(const std::vector<std::string>& paths) {
    if (!m_built) return;
    for (const std::string& path : paths) {
        const std::string* caster = CasterOf(path);
        if (!caster) continue;
        const FileStamp stamp = StatStamp(path);
        if (stamp.exists && IsRegularFile(path)) {
            if (!HasExtensionNoCase(path, kSpellExtension)) continue;
            std::string bytes;
            if (!ReadWholeFile(path, bytes, kIndexReadBytes)) {
                Forget(path);
                m_unreadable.insert(path);
                continue;
            }
            m_unreadable.erase(path);
            Put(MakeIndexedSpell(path, *caster, std::move(bytes)));
        } else if (stamp.exists) {
            // Forgetting first is what removes spells deleted from the folder: ReadFolder only
            // adds or replaces what it finds there now.
            ForgetBelow(path);
            ReadFolder(path, *caster);
        } else {
            // With nothing left on disk there is no telling whether the path was a file or a
            // folder, so it is cleared as both; the calls that do not apply change nothing.
            Forget(path);
            m_unreadable.erase(path);
            ForgetBelow(path);
            m_folders.erase(path);
        }
    }
}

const IndexedSpell* CSpellIndex::Spell(const std::string& path) const {
    const auto found = m_byPath.find(path);
    return found == m_byPath.end() ? nullptr : &m_spells[found->second];
}

std::vector<std::string> CSpellIndex::Folders() const {
    return {m_folders.begin(), m_folders.end()};
}

std::vector<std::string> CSpellIndex::SchoolNames() const {
    // Names that differ only in letter case count as one, and the spelling met first is kept.
    std::set<std::string, decltype([](const std::string& a, const std::string& b) {
                 return CompareNoCase(a, b) < 0;
             })>
        names;
    for (const IndexedSpell& s : m_spells) {
        if (s.path.empty()) continue;
        std::string_view line = s.schoolLine;
        std::size_t open;
        // Takes each name in parentheses: "(Conjuration/Summoning) (Illusion)" gives "Conjuration"
        // and "Illusion". A parenthesis that is never closed ends the line.
        while ((open = line.find('(')) != std::string_view::npos) {
            const std::size_t close = line.find(')', open);
            if (close == std::string_view::npos) break;
            std::string_view name = line.substr(open + 1, close - open - 1);
            if (!name.empty()) names.emplace(name.substr(0, name.find('/', 1)));
            line = line.substr(close + 1);
        }
    }
    return {names.begin(), names.end()};
}

std::vector<int> CSpellIndex::LevelNumbers() const {
    std::set<int> levels;
    for (const IndexedSpell& s : m_spells)
        if (!s.path.empty() && s.levelNumber > 0) levels.insert(s.levelNumber);
    return {levels.begin(), levels.end()};
}

FindResult CSpellIndex::Find(const FindQuery& query, const FindFilters& filters,
                             std::size_t limit) const {
    FindResult result;
    if (query.onlyStops) {
        result.onlyStops = true;
        return result;
    }
    // Folded names have a space at both ends, so " fire " equals only the name "Fire", while the
    // prefix " fire" also begins " fireball ".
    const std::string equal = " " + query.words + " ";
    const std::string prefix = " " + query.words;
    // The words run together, or split where the name is not ("magicmisile",
    // "fire ball"): the name as a whole, within the typos of its length.
    const std::string compact = Compact(query.words);
    // "magicmisile" has 11 letters and may have two typos; it is one inserted letter away from
    // "magicmissile".
    const std::size_t compactTypos = TypoAllowance(compact.size());
    auto wholeNameWithin = [&](const IndexedSpell& s) {
        if (compactTypos == 0) return false;
        const std::string_view name = s.compactName;
        return WithinEdits(compact, name, compactTypos) ||
               (name.size() > compact.size() &&
                WithinEdits(compact, name.substr(0, compact.size()), compactTypos));
    };
    // Runs on several threads at once: it only reads the index and the query, and writes to
    // nothing but the `out` it is given.
    auto score = [&](std::size_t i, std::vector<Scored>& out) {
        const IndexedSpell& s = m_spells[i];
        if (s.path.empty() || !Passes(s, filters)) return;
        bool typo = false, allInName = true;
        for (const FindTerm& term : query.terms) {
            const Match m = MatchTerm(s, term);
            if (!m.found) {
                if (query.terms.size() > 1 || term.phrase || !wholeNameWithin(s)) return;
                out.push_back({i, FindRank::NamePrefix, true});
                return;
            }
            typo = typo || m.typo;
            allInName = allInName && m.inName;
        }
        FindRank rank = FindRank::Text;
        // A query without terms gives every spell that passes the filters the same rank, so the
        // list comes out sorted by name.
        if (query.terms.empty() || s.foldedName == equal)
            rank = FindRank::NameEqual;
        else if (s.foldedName.starts_with(prefix))
            rank = FindRank::NamePrefix;
        else if (allInName)
            rank = FindRank::NameWords;
        out.push_back({i, rank, typo});
    };

    // A large library is matched on a few threads, each over its own stretch.
    std::vector<Scored> scored;
    const std::size_t n = m_spells.size();
    // An unknown processor count is reported as 0, which the clamp turns into 2 threads.
    const unsigned threads =
        n < m_threadedFrom ? 1 : std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
    if (threads == 1) {
        for (std::size_t i = 0; i < n; ++i) score(i, scored);
    } else {
        std::vector<std::vector<Scored>> parts(threads);
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                // The bounds meet without gap or overlap even when the division leaves a rest: 10
                // slots on 4 threads split at 2, 5 and 7.
                for (std::size_t i = n * t / threads; i < n * (t + 1) / threads; ++i)
                    score(i, parts[t]);
            });
        // All threads must be done before `parts` is read, and before the locals they hold by
        // reference go away.
        for (std::thread& th : pool) th.join();
        for (auto& part : parts) scored.insert(scored.end(), part.begin(), part.end());
    }
    result.total = scored.size();

    // The path, different for every spell, settles the last tie, so the order does not depend on
    // slots or on how the work was split.
    auto better = [this](const Scored& a, const Scored& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.typo != b.typo) return !a.typo;
        const IndexedSpell& x = m_spells[a.index];
        const IndexedSpell& y = m_spells[b.index];
        if (const int c = CompareNoCase(x.name, y.name); c != 0) return c < 0;
        if (const int c = CompareNoCase(x.caster, y.caster); c != 0) return c < 0;
        if (x.levelNumber != y.levelNumber) return x.levelNumber < y.levelNumber;
        return x.path < y.path;
    };
    // Only the best `keep` are put in order; the others are counted in the total but never sorted.
    const std::size_t keep = std::min(limit, scored.size());
    std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(keep),
                      scored.end(), better);
    result.hits.reserve(keep);
    for (std::size_t i = 0; i < keep; ++i)
        result.hits.push_back({&m_spells[scored[i].index], scored[i].rank});
    return result;
}
