// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/BookDay.h"

#include "books/BookExport.h"
#include "books/BookLock.h"
#include "books/BookPaths.h"
#include "books/SpellBook.h"
#include "files/AtomicFile.h"
#include "files/Directory.h"
#include "files/RegularFile.h"
#include "files/TextFile.h"
#include "files/Utf8.h"
#include "spells/SpellFile.h"
#include "spells/SpellWords.h"
#include "text/Translate.h"

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The most bad lines of the slot table one box names.
constexpr std::size_t kProblemsShown = 10;

}  // namespace

// The book's bytes are turned into UTF-8 before comparing, so the arguments must be UTF-8 and
// match exactly, case included. The first match decides: when its file cannot be opened the search
// ends there, even if a later group holds the same name.
std::optional<SpellRecord> ReadBookSpell(const std::vector<CGroupSpell>& book,
                                         const std::string& caster, const std::string& level,
                                         const std::string& spell) {
    for (const CGroupSpell& g : book) {
        if (ToUtf8(g.m_strCaster) != caster || ToUtf8(g.m_strLevel) != level) continue;
        for (std::string_view s : g.m_aSpells) {
            if (ToUtf8(s) != spell) continue;
            CTextReader reader;
            if (!OpenBookSpellFile(g, s, reader)) return std::nullopt;
            return ParseSpellLines(reader);
        }
    }
    return std::nullopt;
}

std::string BookSpellSchool(const std::vector<CGroupSpell>& book, const std::string& caster,
                            const std::string& level, const std::string& spell) {
    const std::optional<SpellRecord> record = ReadBookSpell(book, caster, level, spell);
    return record ? SchoolDisplayName(record->schoolLine, caster != kWizardCaster) : std::string();
}

CBookDay::CBookDay(IPrompter& prompter) : m_prompter(prompter) {
    // A day exists from the start, so Day() has something to dereference before Open is called.
    m_day = std::make_unique<CSpellDay>(m_book, m_table);
}

std::string CBookDay::DayPath(const std::string& book) {
    return ResolveCaseTolerant(JoinPath(kBookFolder, book + kDayExtension));
}

bool CBookDay::HoldLock(const std::string& book, std::string& error) {
    // One object holds at most one book's lock. The earlier lock is gone even when taking the new
    // one fails.
    m_lock.Unlock();
    return LockBook(book, m_lock, error);
}

void CBookDay::ReportTableProblems() {
    const std::vector<std::string>& problems = m_table.Problems();
    if (problems.empty()) return;
    std::string lines;
    // With 12 bad lines the box names the first 10 and ends with "... and 2 more".
    for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i)
        lines += "\n" + problems[i];
    if (problems.size() > kProblemsShown)
        lines +=
            "\n" + Fill(_("... and %1 more"), {std::to_string(problems.size() - kProblemsShown)});
    Prompt p;
    p.text = Fill(_("Some lines of the slot table cannot be used and are left out:%1"), {lines});
    p.caption = _("Spells of the Day");
    p.icon = BoxIcon::Exclamation;
    p.kind = BoxKind::Fault;
    m_prompter.MessageBox(p);
}

DayOpen CBookDay::Open(const std::string& book) {
    m_bookName = book;
    m_modified = false;
    m_isDamaged = false;
    m_damaged.clear();
    CSpellBook reader(m_prompter);
    const LoadOutcome loaded = reader.LoadBook(book);
    m_book = loaded == LoadOutcome::Loaded ? reader.m_aGroups : std::vector<CGroupSpell>{};
    // The day is built anew for each book. Its school lookup reads m_book through this object, so
    // it must not be used after the CBookDay is gone.
    m_day = std::make_unique<CSpellDay>(
        m_book, m_table, [this](const std::string& c, const std::string& l, const std::string& s) {
            return BookSpellSchool(m_book, c, l, s);
        });
    // Without a book neither the slot table nor the day's file is read, so no further boxes
    // follow.
    if (loaded != LoadOutcome::Loaded) return DayOpen::NoBook;
    m_table.Load();
    ReportTableProblems();

    std::string why, bytes;
    SpellDayData day;
    if (ReadDayFile(day, m_stamp, bytes, why)) {
        m_fileText = std::move(bytes);
        // This copy is taken before the move below; Save needs it as the starting point when it
        // merges with another program's changes.
        m_fileDay = day;
        m_day->m_data = std::move(day);
        return DayOpen::Opened;
    }
    m_isDamaged = true;
    m_damaged = std::move(bytes);
    m_fileText.clear();
    m_fileDay = {};
    m_day->m_data = {};
    const std::string path = DayPath(book);
    Prompt p;
    p.text = Fill(_("The day file %1 cannot be read: %2.\nThe day starts empty; the file will be "
                    "kept as %3 when the day is saved."),
                  {Quoted(path), why, Quoted(path + ".bak")});
    p.caption = _("Errore!");
    p.icon = BoxIcon::Exclamation;
    p.kind = BoxKind::Fault;
    m_prompter.MessageBox(p);
    return DayOpen::Damaged;
}

bool CBookDay::ReadDayFile(SpellDayData& day, FileStamp& stamp, std::string& bytes,
                           std::string& why) const {
    const std::string path = DayPath(m_bookName);
    stamp = StatStamp(path);
    bytes.clear();
    day = {};
    // A missing file is no fault: it stands for a new, empty day.
    if (!stamp.exists) return true;
    CRegularFile file;
    if (!file.Open(path)) {
        why = _("it cannot be opened");
        return false;
    }
    // The stamp by path only told whether the file exists. This one belongs to the file actually
    // opened, even if another was put under the same name in between.
    stamp = OpenFileStamp(file.Fd());
    if (file.Size() > kMaxDayFileSize) {
        why = Fill(_("it is larger than %1 MB"), {std::to_string(kMaxDayFileSize >> 20)});
        return false;
    }
    bytes.resize(static_cast<std::size_t>(file.Size()));
    // Read may return fewer bytes than the size promised, so the buffer is cut to what arrived.
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    // When the text is no day, its bytes stay in `bytes` for the caller to keep as .bak; the
    // failures above leave `bytes` empty.
    return DayFromJson(bytes, day, why);
}

bool CBookDay::ChangedOnDisk() const {
    const FileStamp now = StatStamp(DayPath(m_bookName));
    // From cheap to costly: an equal stat means unchanged, a different size or existence means
    // changed, and only a file of the same size is read. One that was merely touched has the same
    // bytes and does not count; one that cannot be read does.
    if (now.SameStat(m_stamp)) return false;
    if (!now.exists || !m_stamp.exists || now.size != m_stamp.size) return true;
    std::string bytes;
    if (!ReadWholeFile(DayPath(m_bookName), bytes, kMaxDayFileSize)) return true;
    return bytes != m_fileText;
}

bool CBookDay::ReloadIfChanged() {
    // A modified day is never replaced here; Save merges it instead. A file that was removed reads
    // as a new day, so the open day becomes empty.
    if (m_modified || m_bookName.empty() || !ChangedOnDisk()) return false;
    SpellDayData day;
    std::string why, bytes;
    if (!ReadDayFile(day, m_stamp, bytes, why)) return false;
    m_fileText = std::move(bytes);
    m_damaged.clear();
    m_isDamaged = false;
    m_fileDay = day;
    m_day->m_data = std::move(day);
    return true;
}

bool CBookDay::Save() {
    if (!m_modified) return true;
    std::string folder, error;
    CFileLock lock;
    // `saved` carries the result through the steps: after the first failure the later ones are
    // skipped and `error` keeps its reason. A lock from HoldLock is used as it is; otherwise the
    // local one lasts to the end of the function and covers both the reading again and the
    // writing.
    bool saved =
        EnsureBookFolder(folder, error) && (m_lock.IsLocked() || LockBook(m_bookName, lock, error));
    if (saved && ChangedOnDisk()) {
        // Another program saved the day: its changes and these both go in.
        SpellDayData theirs;
        FileStamp stamp;
        std::string bytes, why;
        if (ReadDayFile(theirs, stamp, bytes, why)) {
            // m_fileDay is the day both sides started from, which lets the merge tell the changes
            // of each.
            m_day->m_data = MergeDays(m_fileDay, m_day->m_data, std::move(theirs));
            m_isDamaged = false;
            m_damaged.clear();
        } else if (!bytes.empty()) {
            // What took the day's place is no day: it is kept before it is replaced.
            m_isDamaged = true;
            m_damaged = std::move(bytes);
        }
    }
    const std::string path = JoinPath(folder, m_bookName + kDayExtension);
    // The copy comes before the file is replaced, and a failed copy stops the save, because the
    // damaged bytes would otherwise be lost.
    if (saved && m_isDamaged && !m_damaged.empty() &&
        !WriteFileAtomically(path + ".bak", m_damaged)) {
        error = Fill(_("keeping a copy of the damaged file as %1 failed"), {Quoted(path + ".bak")});
        saved = false;
    }
    std::string text = saved ? DayToJson(m_day->m_data) : std::string();
    CAtomicFile file;
    if (saved && !file.Open(path)) {
        error = file.Error();
        saved = false;
    }
    if (saved) {
        file.Write(text);
        saved = file.Commit();
        if (!saved) error = file.Error();
    }
    // m_modified stays set, so a later Save tries again.
    if (!saved) {
        m_saveError = error;
        return false;
    }
    m_saveError.clear();
    // Only after the commit do the stamp, text and base day move on, so the next ChangedOnDisk
    // compares with what was just written.
    m_stamp = StatStamp(file.Path());
    m_fileText = std::move(text);
    m_fileDay = m_day->m_data;
    m_isDamaged = false;
    m_damaged.clear();
    m_modified = false;
    return true;
}

bool ChangeBookDay(const std::string& book, IPrompter& prompter,
                   const std::function<std::string(CSpellDay&)>& change, std::string& error) {
    CBookDay day(prompter);
    // The lock comes before the reading, so another program that takes it cannot save between our
    // read and our write.
    if (!day.HoldLock(book, error)) return false;
    // A damaged day is not refused: the change is made to the empty day, and Save deals with the
    // old file.
    if (day.Open(book) == DayOpen::NoBook) {
        error = Fill(_("the spell book %1 cannot be read"), {Quoted(book)});
        return false;
    }
    error = change(day.Day());
    // A refused change returns before anything is marked or written; whatever it had already
    // altered goes away with `day`.
    if (!error.empty()) return false;
    // Without this mark Save would return true and write nothing.
    day.SetModified();
    if (!day.Save()) {
        error = day.SaveError();
        return false;
    }
    return true;
}
