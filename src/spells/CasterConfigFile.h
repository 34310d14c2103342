// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/Profile.h"
#include "host/Prompter.h"
#include "spells/CasterSchoolTable.h"

// The caster configuration "arvendo.cfg" in the data folder, open for one
// load. Sections start at a header line ("[New Caster]", "[<caster>]") and run
// to the first empty line or the end of the file; lines starting with ";" are
// comments.
//
// The file is read into memory once, when it is opened, and each section
// header is indexed the first time a reading passes it, so finding every
// caster's section costs about one pass over the file, not one per caster.
class CCasterConfigFile {
  public:
    static constexpr char kFileName[] = "arvendo.cfg";
    // The most school names the table may hold in all. Each line of a file
    // gives at most one unless sections are read more than once (a caster
    // listed twice, a section that runs on into the next), which could make
    // a small file ask for billions.
    static constexpr std::size_t kMaxSchoolNames = 1000000;

    // Opens the file; when that fails, says so in a box and every later call
    // returns false without another box.
    explicit CCasterConfigFile(IPrompter& prompter);
    // A configuration given as its bytes, read as the file would be.
    CCasterConfigFile(std::string text, IPrompter& prompter);
    CCasterConfigFile(const CCasterConfigFile&) = delete;
    CCasterConfigFile& operator=(const CCasterConfigFile&) = delete;

    bool OpenFailed() const { return m_bOpenFailed; }

    // Positions the file just after the first line equal to `header`, looking
    // from the start of the file; a box when there is none.
    bool SeekSection(const std::string& header);
    // The next line that is not a comment; false at the end of the file, with
    // `line` empty.
    bool ReadLine(std::string& line);

    // Fills `casters` (emptied first) with "Wizard" and "Priest" when the
    // profile's "Default Caster" entries switch them on, then the lines of
    // "[New Caster]"; and fills `table` with every caster's school groups.
    // False, after a box, when the file is not usable. A caster line that
    // cannot name a folder of the data folder (see IsPlainName) gets a box
    // naming its line and is left out; the others load. More than
    // kMaxSchoolNames names in all make the file unusable, after a box.
    bool LoadCasters(std::vector<std::string>& casters, CasterSchoolTable& table,
                     IProfile& profile);

  private:
    void Report(const std::string& text, const char* caption);

    // Where a line starts: its offset in m_text and its number (from 1).
    struct Position {
        std::size_t offset = 0;
        std::size_t line = 1;
    };
    // The line at `at`, and `at` moved past it; false at the end of the text.
    bool NextLine(Position& at, std::string_view& line);

    IPrompter& m_prompter;
    std::string m_text;  // the whole file
    // Each line that starts with "[" to the line after its first occurrence,
    // for the lines before m_indexed.
    std::unordered_map<std::string_view, Position> m_headers;
    Position m_indexed;
    Position m_next;             // the line ReadLine reads next
    std::size_t m_lastLine = 0;  // the number of the line ReadLine read last
    bool m_bOpenFailed = false;
};
