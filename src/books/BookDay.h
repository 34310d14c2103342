// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "books/GroupSpell.h"
#include "books/SpellDay.h"
#include "books/SpellSlotTable.h"
#include "files/FileLock.h"
#include "files/FileStamp.h"
#include "host/Prompter.h"
#include "spells/SpellRecord.h"

inline constexpr const char* kDayExtension = ".day";
// The most bytes a day file may have; anything larger is not read.
inline constexpr std::size_t kMaxDayFileSize = std::size_t{16} << 20;

enum class DayOpen {
    Opened,   // the day as its file holds it, or a new day
    NoBook,   // no such book, or it cannot be read: nothing is open
    Damaged,  // the day's file is no day: the day starts empty, the file kept as .bak when saved
};

// The day of a book, "SpellBook/<book>.day" beside its .bk (which is never
// changed): the book's spells, the slot table and the day's state, read
// and written as a whole. The file is written atomically under the book's
// lock; a file another program changed since it was read is read again at
// the save and both sides' changes are kept.
//
// Another tool opens the day of a book, changes it through Day() and saves:
//     CBookDay day(prompter);
//     if (day.Open("Elandra") != DayOpen::NoBook &&
//         day.Day().Memorize("Wizard", "1st Level", "Chill Breath").empty())
//         day.Save();
class CBookDay {
  public:
    explicit CBookDay(IPrompter& prompter);
    CBookDay(const CBookDay&) = delete;
    CBookDay& operator=(const CBookDay&) = delete;

    // "SpellBook/<book>.day", as it exists on disk when it does (any case).
    static std::string DayPath(const std::string& book);

    // Reads the book, "Spells.cfg" and the day. Boxes: a book that cannot be
    // read, the slot table's bad lines, a damaged day.
    DayOpen Open(const std::string& book);
    const std::string& BookName() const { return m_bookName; }
    const std::vector<CGroupSpell>& Book() const { return m_book; }
    const CSpellSlotTable& Table() const { return m_table; }
    CSpellDay& Day() { return *m_day; }
    const CSpellDay& Day() const { return *m_day; }

    // Whether the day differs from its file; a change through Day() is marked
    // with SetModified.
    bool Modified() const { return m_modified; }
    void SetModified() { m_modified = true; }

    // Writes a modified day (nothing when it is not), merged with what
    // another program saved since it was read. False, with SaveError() saying
    // why, when it cannot be written; the day stays modified.
    bool Save();
    const std::string& SaveError() const { return m_saveError; }

    // Takes the book's lock for a read-change-save, before Open; held until
    // the day's end. False, with `error`, when it cannot be taken.
    bool HoldLock(const std::string& book, std::string& error);

    // Whether the day's file is not the one it was read from or saved to.
    bool ChangedOnDisk() const;
    // An unmodified day whose file changed is read again; true when it was.
    bool ReloadIfChanged();

  private:
    // Reads the day's file: false, with `why`, when it is there and no day.
    bool ReadDayFile(SpellDayData& day, FileStamp& stamp, std::string& bytes,
                     std::string& why) const;
    void ReportTableProblems();

    IPrompter& m_prompter;
    std::string m_bookName;
    std::vector<CGroupSpell> m_book;
    CSpellSlotTable m_table;
    std::unique_ptr<CSpellDay> m_day;
    bool m_modified = false;
    // The file as read or last saved, its bytes (to tell a file touched
    // from one changed) and the day it held.
    FileStamp m_stamp;
    std::string m_fileText;
    SpellDayData m_fileDay;
    // The bytes of a damaged day's file, kept as "<file>.bak" at the save.
    std::string m_damaged;
    bool m_isDamaged = false;
    CFileLock m_lock;
    std::string m_saveError;
};

// Opens the day of `book` under its lock, makes `change` (which returns the
// reason it refused, or nothing), and saves. False, with `error`, when the
// day cannot be opened or saved or the change was refused.
bool ChangeBookDay(const std::string& book, IPrompter& prompter,
                   const std::function<std::string(CSpellDay&)>& change, std::string& error);

// A book's spell read from its file; none when the book has no such spell
// or its file cannot be read.
std::optional<SpellRecord> ReadBookSpell(const std::vector<CGroupSpell>& book,
                                         const std::string& caster, const std::string& level,
                                         const std::string& spell);

// The school of a book's spell as the Spell View shows it; empty when its
// file cannot be read.
std::string BookSpellSchool(const std::vector<CGroupSpell>& book, const std::string& caster,
                            const std::string& level, const std::string& spell);
