#pragma once

#include <string>
#include <vector>

#include "files/TextFile.h"
#include "host/Profile.h"
#include "host/Prompter.h"
#include "spells/CasterSchoolTable.h"

// The caster configuration "arvendo.cfg" in the data folder, open for one
// load. Sections start at a header line ("[New Caster]", "[<caster>]") and run
// to the first empty line or the end of the file; lines starting with ";" are
// comments.
class CCasterConfigFile {
  public:
    static constexpr char kFileName[] = "arvendo.cfg";

    // Opens the file; when that fails, says so in a box and every later call
    // returns false without another box.
    explicit CCasterConfigFile(IPrompter& prompter);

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
    // False, after a box, when the file is not usable.
    bool LoadCasters(std::vector<std::string>& casters, CasterSchoolTable& table,
                     IProfile& profile);

  private:
    void Report(const char* text, const char* caption);

    CTextReader m_file;
    IPrompter& m_prompter;
    bool m_bOpenFailed = false;
};
