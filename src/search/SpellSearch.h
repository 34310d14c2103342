// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Profile.h"
#include "host/Prompter.h"
#include "search/SearchCriteria.h"
#include "spells/CasterSchoolTable.h"

// Where a search reports the spells it accepts: by file title, one at a
// time, in the order they are found.
class ISearchSink {
  public:
    virtual ~ISearchSink() = default;
    virtual void AddFound(const std::string& title) = 0;
    // What was reported so far is about to be seen: a box comes up, or the
    // search ended. A sink may put off here what needs doing only once for
    // many titles (a count in a window's title).
    virtual void ShowFound() {}
};

// How every spell file of a search is treated; decided once per search.
enum class ScanMode {
    ListAll,      // every school, no other condition: reported without being opened
    SkipSchools,  // every school, some other condition: opened and tested, no school test
    TestSchools,  // some schools: opened and tested, school test included
};

ScanMode ScanModeFor(const SearchCriteria& criteria);

// Lines for SpellMatches, one after another; false at the end, with the line
// empty.
class ILineSource {
  public:
    virtual ~ILineSource() = default;
    virtual bool ReadLine(std::string& line) = 0;
    // Whether one of the lines left holds `text`, reading on up to the first
    // that does.
    virtual bool RestContains(std::string_view text) {
        std::string line;
        while (ReadLine(line))
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

// How many threads read the files' bytes: kReadersForMachine sizes the pool
// to the machine; 0 reads every file on the calling thread.
inline constexpr int kReadersForMachine = -1;

// One search over the level folders of one caster.
//
// Everything the user sees happens on the calling thread, in the order of the
// walk: the school table's lookups (once, before any file is read), the
// boxes, every AddFound. Only reading the files may run ahead, on a pool of
// reader threads: each reads one file as far as its decision can need, tests
// it against the criteria compiled before the search, and hands back the
// verdict. Readers write nothing shared, and only a bounded number of files'
// verdicts wait to be taken at any time.
class CSpellSearch {
  public:
    CSpellSearch(const SearchCriteria& criteria, const std::vector<std::string>& casters,
                 CasterSchoolTable& table, IProfile& profile, IPrompter& prompter,
                 ISearchSink& sink, int readers = kReadersForMachine);
    ~CSpellSearch();
    CSpellSearch(const CSpellSearch&) = delete;
    CSpellSearch& operator=(const CSpellSearch&) = delete;

    // False, scanning nothing, when there is no caster, no school or no level
    // (tested in this order); true when the search ran, found or not.
    bool Run();
    // Scans one level folder on the calling thread: each "*.txt" file in it,
    // not its subfolders.
    void ScanLevel(const std::string& directory, ScanMode mode);
    // Reads `file` from its first line as far as the decision needs and
    // decides; may show the box of a school name missing from the table.
    bool SpellMatches(ILineSource& file, ScanMode mode);

    // The criteria compiled for the files' tests.
    struct Plan;

  private:
    const Plan& GetPlan();
    // Every level in order, the files read ahead on the pool.
    void ScanAhead(const std::vector<std::string>& directories);
    bool SchoolPasses(std::string_view schoolLine);
    void MissingSchoolBox();

    const SearchCriteria& m_criteria;
    const std::vector<std::string>& m_casters;
    CasterSchoolTable& m_table;
    IProfile& m_profile;
    IPrompter& m_prompter;
    ISearchSink& m_sink;
    int m_readers;
    std::unique_ptr<Plan> m_plan;
};

// Runs one search (CSpellSearch::Run).
bool RunSearch(const SearchCriteria& criteria, const std::vector<std::string>& casters,
               CasterSchoolTable& table, IProfile& profile, IPrompter& prompter, ISearchSink& sink,
               int readers = kReadersForMachine);

// The files a level scan reads, in listing order: the entries directly in
// `directory` whose names end in ".txt" (any letter case) and that are not
// folders. Subfolders are neither entered nor listed, not even one named
// "*.txt". A missing folder lists nothing.
std::vector<std::string> ListLevelFiles(const std::string& directory);
