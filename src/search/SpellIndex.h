// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "search/FindQuery.h"

// One spell file of the library as the finder knows it.
struct IndexedSpell {
    std::string path;     // below the data folder: caster/level/.../file.txt
    std::string caster;   // the caster folder, as configured
    std::string level;    // the level folder (the path's second component)
    int levelNumber = 0;  // the first number in the level folder's name; 0 when none
    std::string name;     // the file's title, as the lists show it
    std::string schoolLine;
    bool reversible = false;
    unsigned components = 0;  // kComponentV | kComponentS | kComponentM
    std::string foldedName;   // " " + FoldWords(name) + " "
    std::string compactName;  // FoldWords(name) without its spaces
    // " " + the folded words of the title, school line, six fields (without
    // their labels) and description + " ".
    std::string text;
};

inline constexpr unsigned kComponentV = 1u << 0;
inline constexpr unsigned kComponentS = 1u << 1;
inline constexpr unsigned kComponentM = 1u << 2;

// A spell of a book (caster folder, level folder, spell name).
struct BookSpellKey {
    std::string caster;
    std::string level;
    std::string name;
    auto operator<=>(const BookSpellKey&) const = default;
};

// What a search narrows to besides its words. Empty texts and zeros narrow
// nothing.
struct FindFilters {
    std::string caster{};  // equal, ASCII case folded
    int level = 0;         // the level folder's number
    std::string school{};  // a school's name (before any "/"), in the school line
    bool onlyReversible = false;
    unsigned components = 0;                       // every one of these
    const std::set<BookSpellKey>* book = nullptr;  // only these spells
    const std::set<BookSpellKey>* memorized = nullptr;
};

// How a spell was found, best first.
enum class FindRank { NameEqual, NamePrefix, NameWords, Text };

struct FindHit {
    const IndexedSpell* spell;
    FindRank rank;
};

struct FindResult {
    std::vector<FindHit> hits;  // the best `limit`, best first
    std::size_t total = 0;      // every spell that matched
    // The query held no letter or digit: nothing was looked for.
    bool onlyStops = false;
};

// The library in memory for the spell finder: every spell file below the
// casters' folders, read once on a few threads, then kept current file by
// file as the library changes.
class CSpellIndex {
  public:
    // `readers`: threads that read files; 0 reads on the calling thread.
    explicit CSpellIndex(std::vector<std::string> casters, unsigned readers = 4);

    // Reads the library, unless it was read already.
    void Build();
    bool Built() const { return m_built; }

    // Something changed at these paths below the data folder (a file added,
    // written, removed or renamed, or a folder): what lies there now is read
    // again, and only that. A folder is walked again, and the spells below
    // it that are gone are forgotten.
    void Update(const std::vector<std::string>& paths);

    // Every folder the index has read, caster folders first: what a window
    // watches to keep it current.
    std::vector<std::string> Folders() const;

    FindResult Find(const FindQuery& query, const FindFilters& filters,
                    std::size_t limit = 200) const;
    // From how many spells a search runs on a few threads.
    void SetThreadedFindFrom(std::size_t spells) { m_threadedFrom = spells; }

    // The spell of the file at `path`, or null; valid until the next Update.
    const IndexedSpell* Spell(const std::string& path) const;

    std::size_t Size() const { return m_live; }
    // Spell files that could not be read, each counted once however often
    // it was tried.
    std::size_t UnreadableCount() const { return m_unreadable.size(); }
    const std::vector<std::string>& Casters() const { return m_casters; }
    // The school names of the spells, each once, sorted.
    std::vector<std::string> SchoolNames() const;
    // The level numbers of the spells, each once, ascending.
    std::vector<int> LevelNumbers() const;

  private:
    void Put(IndexedSpell spell);
    void Forget(const std::string& path);
    void ForgetBelow(const std::string& folder);
    // The caster whose folder `path` lies below, or null.
    const std::string* CasterOf(const std::string& path) const;
    void ReadFolder(const std::string& folder, const std::string& caster);

    std::vector<std::string> m_casters;
    unsigned m_readers;
    std::size_t m_threadedFrom = 20000;
    bool m_built = false;
    // Slots of forgotten spells stay empty (path cleared) until reused.
    std::vector<IndexedSpell> m_spells;
    std::vector<std::size_t> m_free;
    std::size_t m_live = 0;
    std::map<std::string, std::size_t> m_byPath;
    std::set<std::string> m_folders;
    std::set<std::string> m_unreadable;
};

// Reads one spell file's bytes into what the index keeps; `path` names it
// below the data folder.
IndexedSpell MakeIndexedSpell(const std::string& path, const std::string& caster,
                              std::string bytes);
