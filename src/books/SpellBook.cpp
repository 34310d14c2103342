// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/SpellBook.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "books/BookArchive.h"
#include "books/BookLock.h"
#include "books/BookPaths.h"
#include "files/AtomicFile.h"
#include "files/Directory.h"
#include "files/RegularFile.h"
#include "files/TextFile.h"
#include "spells/SpellFile.h"
#include "text/Translate.h"

namespace fs = std::filesystem;

namespace {

enum class ReadResult { Ok, CannotOpen, TooLarge };

// A regular file's bytes, up to kMaxBookFileSize.
struct FileBytes {
    std::shared_ptr<char[]> data;
    std::size_t size = 0;
};

ReadResult ReadBookFile(const std::string& path, FileBytes& bytes, FileStamp& stamp) {
    CRegularFile file;
    if (!file.Open(path)) return ReadResult::CannotOpen;
    stamp = OpenFileStamp(file.Fd());
    if (file.Size() > kMaxBookFileSize) return ReadResult::TooLarge;
    // Read without zero-filling first: a large book is read once, straight
    // into its buffer.
    const auto size = static_cast<std::size_t>(file.Size());
    bytes.data = std::make_shared_for_overwrite<char[]>(size == 0 ? 1 : size);
    // A file that shrank, or stopped reading, is taken as far as it went.
    bytes.size = file.Read(bytes.data.get(), size);
    return ReadResult::Ok;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Reads of a damaged book's copy go in steps of this size.
constexpr std::size_t kCopyChunk = std::size_t{1} << 20;

// Whether the regular file `path` holds the bytes `file` reads from its start.
bool SameBytes(CRegularFile& file, const std::string& path, char* a, char* b) {
    CRegularFile other;
    if (!other.Open(path) || other.Size() != file.Size()) return false;
    for (;;) {
        const std::size_t n = file.Read(a, kCopyChunk);
        const std::size_t m = other.Read(b, kCopyChunk);
        if (file.Failed() || other.Failed() || n != m || std::memcmp(a, b, n) != 0) return false;
        if (n == 0) return true;
    }
}

// Keeps a copy of the damaged book `path` as `backup`, in steps, so that a
// book of any size costs one step's memory; nothing when `backup` holds the
// same bytes already, or when `path` is no longer there. False, with `error`,
// when the copy cannot be made.
bool KeepDamagedCopy(const std::string& path, const std::string& backup, std::string& error) {
    CRegularFile source;
    if (!source.Open(path)) {
        if (!IsRegularFile(path)) return true;
        error = Fill(_("keeping a copy of the damaged file as %1 failed: it cannot be opened"),
                     {Quoted(backup)});
        return false;
    }
    const auto buffers = std::make_unique_for_overwrite<char[]>(2 * kCopyChunk);
    char* chunk = buffers.get();
    if (SameBytes(source, backup, chunk, chunk + kCopyChunk)) return true;
    CAtomicFile copy;
    bool kept = source.Rewind() && copy.Open(backup);
    while (kept) {
        const std::size_t n = source.Read(chunk, kCopyChunk);
        if (n == 0 || source.Failed()) {
            kept = !source.Failed() && copy.Commit();
            break;
        }
        copy.Write(std::string_view(chunk, n));
    }
    if (!kept)
        error = Fill(_("keeping a copy of the damaged file as %1 failed: %2"),
                     {Quoted(backup), copy.Error().empty() ? std::strerror(errno) : copy.Error()});
    return kept;
}

}  // namespace

std::vector<std::string> CSpellBook::ListBooks() {
    std::vector<std::string> names;
    const std::string folder = ResolveCaseTolerant(kBookFolder);
    for (const DirEntry& e : ListDirectory(folder)) {
        if (e.isDirectory || !HasExtensionNoCase(e.name, kBookExtension)) continue;
        // A pipe or a device is no book, and could not be saved as one.
        if (!IsRegularFile(JoinPath(folder, e.name))) continue;
        const std::string title(FileTitle(e.name));
        if (!title.empty()) names.push_back(title);
    }
    return names;
}

void CSpellBook::SetModified(bool modified) {
    m_bModified = modified;
    if (m_view) m_view->ShowModified(modified);
}

void CSpellBook::Refresh() {
    if (m_view) m_view->RefreshTree();
}

LoadOutcome CSpellBook::LoadBook(const std::string& name) {
    if (m_bModified) {
        const SaveOutcome saved = SaveBook();
        if (saved == SaveOutcome::Cancelled ||
            (saved == SaveOutcome::Failed && !ConfirmCloseUnsaved()))
            return LoadOutcome::Kept;
    }
    SetModified(false);
    m_strBookName = name;
    ClearBook();
    return ReadFile(BookPath(name));
}

LoadOutcome CSpellBook::ReadFile(const std::string& path) {
    m_damagedFile.clear();
    FileBytes bytes;
    m_fileData.reset();
    m_fileSize = 0;
    m_stamp = StatStamp(path);
    const ReadResult read = ReadBookFile(path, bytes, m_stamp);
    // A book that is there but cannot be opened (no permission, an I/O error)
    // is no new book: a save must not replace what it could not read.
    if (read == ReadResult::CannotOpen && !IsRegularFile(path)) return LoadOutcome::NoFile;

    std::string why;
    std::vector<CGroupSpell> groups = std::move(m_spare);
    m_spare.clear();
    if (read == ReadResult::CannotOpen)
        why = _("it cannot be opened");
    else if (read == ReadResult::TooLarge)
        why = Fill(_("it is larger than %1 MB"), {std::to_string(kMaxBookFileSize >> 20)});
    else if (ReadBookArchive(std::string_view(bytes.data.get(), bytes.size), groups, why))
        m_aGroups = std::move(groups);
    if (read == ReadResult::Ok) {
        m_fileData = std::shared_ptr<const char>(bytes.data, bytes.data.get());
        m_fileSize = bytes.size;
    }
    if (why.empty()) return LoadOutcome::Loaded;

    // Reading writes nothing: the damaged file is kept when a save of this
    // book is about to replace it.
    m_damagedFile = path;
    Prompt p;
    p.text = Fill(_("The spell book file %1 cannot be read: %2.\nThe book opens empty; the file "
                    "will be kept as %3 when the book is saved."),
                  {Quoted(path), why, Quoted(path + ".bak")});
    p.caption = _("Errore!");
    p.icon = BoxIcon::Exclamation;
    m_prompter.MessageBox(p);
    return LoadOutcome::Damaged;
}

SaveOutcome CSpellBook::SaveBook(SaveMode mode) {
    if (!m_bModified) return SaveOutcome::NotNeeded;
    const bool asking = mode == SaveMode::Asking;
    std::string folder, error;
    bool saved = EnsureBookFolder(folder, error);
    while (saved) {
        // The question comes before the lock is taken: a box waiting for the
        // user never keeps another program from its save.
        int how = IDOVERWRITE;
        const bool changed = ChangedOnDisk();
        if (changed) {
            // The file as the user is asked about it: what another program
            // saves while the box waits is not what the user chose to drop.
            const FileStamp seen = StatStamp(BookPath(m_strBookName));
            how = asking ? AskAboutChange() : IDMERGE;
            if (how == IDCANCEL) return SaveOutcome::Cancelled;
            // What the user chose to overwrite is not asked about again.
            if (how == IDOVERWRITE) m_stamp = seen;
        }
        CFileLock lock;
        if (m_lockPath != BookLockPath(m_strBookName) && !LockBook(m_strBookName, lock, error)) {
            saved = false;
            break;
        }
        // Changed between the look (or the question) and the lock: look
        // again. A merge reads the file under the lock, so it needs no look.
        if (how != IDMERGE && ChangedOnDisk()) continue;
        if (how == IDMERGE) MergeWithFile();
        // A file that was read as damaged is kept before it is replaced.
        if (!m_damagedFile.empty() &&
            !KeepDamagedCopy(m_damagedFile, m_damagedFile + ".bak", error)) {
            saved = false;
            break;
        }
        saved = WriteFile(folder, error);
        break;
    }
    if (saved) m_damagedFile.clear();
    m_saveError = saved ? std::string() : error;
    if (!asking) return saved ? SaveOutcome::Saved : SaveOutcome::Failed;
    Prompt p;
    if (!saved) {
        p.text = Fill(_("The spell book %1 could not be saved to %2: %3.\nIts changes are kept "
                        "until it is saved."),
                      {Quoted(m_strBookName), Quoted(BookPath(m_strBookName)), error});
        p.caption = _("Errore!");
        p.icon = BoxIcon::Stop;
        m_prompter.MessageBox(p);
        return SaveOutcome::Failed;
    }
    p.text = Fill(_("File %1 correttamente salvato!"), {m_strBookName});
    m_prompter.MessageBox(p);
    return SaveOutcome::Saved;
}

bool CSpellBook::WriteFile(const std::string& folder, std::string& error) {
    CAtomicFile file;
    if (!file.Open(JoinPath(folder, m_strBookName + kBookExtension))) {
        error = file.Error();
        return false;
    }
    auto bytes = std::make_shared<const std::string>(WriteBookArchive(m_aGroups));
    file.Write(*bytes);
    if (!file.Commit()) {
        error = file.Error();
        return false;
    }
    // Under the book's lock no other save can come between the rename and
    // this look at the new file.
    m_stamp = StatStamp(file.Path());
    m_fileData = std::shared_ptr<const char>(bytes, bytes->data());
    m_fileSize = bytes->size();
    return true;
}

int CSpellBook::AskAboutChange() {
    Prompt p;
    p.text = Fill(_("The spell book %1 was changed by another program since it was opened.\n"
                    "Merge: keep both its changes and yours.\n"
                    "Overwrite: keep only yours.\n"
                    "Cancel: do not save now."),
                  {Quoted(m_strBookName)});
    p.icon = BoxIcon::Question;
    p.buttons = BoxButtons::MergeOverwriteCancel;
    return m_prompter.MessageBox(p);
}

void CSpellBook::MergeWithFile() {
    FileBytes bytes;
    FileStamp stamp = StatStamp(BookPath(m_strBookName));
    std::vector<CGroupSpell> theirs;
    std::string why;
    // With no book there (the file gone, or not a book) there is nothing to
    // merge with: this book is written as it is.
    const std::string path = BookPath(m_strBookName);
    if (ReadBookFile(path, bytes, stamp) == ReadResult::Ok &&
        ReadBookArchive(std::string_view(bytes.data.get(), bytes.size), theirs, why)) {
        // The book as it was read or saved: what both sides changed from.
        std::vector<CGroupSpell> base;
        std::string unused;
        if (!ReadBookArchive(FileBytesRead(), base, unused)) base.clear();
        m_aGroups = MergeChanges(base, m_aGroups, theirs);
        m_fileData = std::shared_ptr<const char>(bytes.data, bytes.data.get());
        m_fileSize = bytes.size;
        // The file is a book again: there is no damaged file left to keep.
        m_damagedFile.clear();
        Refresh();
    } else if (IsRegularFile(path)) {
        // Something that is no book (or too large, or unreadable) took the
        // book's place: it is kept before this book is written over it.
        m_damagedFile = path;
    }
    // Merged with what the file holds now: should the write fail, the next
    // save starts from here.
    m_stamp = stamp;
}

bool CSpellBook::ChangedOnDisk() {
    if (m_strBookName.empty()) return false;
    const std::string path = BookPath(m_strBookName);
    FileStamp now = StatStamp(path);
    if (now.SameStat(m_stamp)) return false;
    if (!now.exists || !m_stamp.exists || now.size != m_stamp.size) return true;
    // Touched or copied over with the same bytes: no change.
    FileBytes bytes;
    if (ReadBookFile(path, bytes, now) != ReadResult::Ok ||
        std::string_view(bytes.data.get(), bytes.size) != FileBytesRead())
        return true;
    m_stamp = now;
    return false;
}

bool CSpellBook::ReloadIfChanged() {
    if (m_bModified || !ChangedOnDisk()) return false;
    ClearBook();
    ReadFile(BookPath(m_strBookName));
    Refresh();
    return true;
}

bool CSpellBook::HoldLock(const std::string& name, std::string& error) {
    ReleaseLock();
    if (!LockBook(name, m_lock, error)) return false;
    m_lockPath = BookLockPath(name);
    return true;
}

void CSpellBook::ReleaseLock() {
    m_lock.Unlock();
    m_lockPath.clear();
}

bool CSpellBook::ConfirmCloseUnsaved() {
    Prompt p;
    p.text = Fill(_("The spell book %1 has changes that could not be saved.\nClose it without "
                    "saving?"),
                  {Quoted(m_strBookName)});
    p.icon = BoxIcon::Question;
    p.buttons = BoxButtons::YesNo;
    return m_prompter.MessageBox(p) == IDYES;
}

void CSpellBook::ClearBook() {
    m_spare = std::move(m_aGroups);
    m_aGroups.clear();
}

AddOutcome CSpellBook::AddSpell(const std::string& caster, const std::string& level,
                                const std::string& spellName) {
    const bool wasModified = m_bModified;
    SetModified(true);
    const AddOutcome outcome = PlaceSpell(m_aGroups, caster, level, spellName);
    if (outcome == AddOutcome::AlreadyPresent) {
        Prompt p;
        p.text = _("Incantesimo giá presente");
        p.caption = _("AVVISO");
        m_prompter.MessageBox(p);
        // The indicator follows the flag, which is as it was.
        SetModified(wasModified);
    }
    Refresh();
    return outcome;
}

void CSpellBook::RevertBook() {
    SetModified(false);
    LoadBook(m_strBookName);
}

bool CSpellBook::DeleteSpell(const std::string& caster, const std::string& level,
                             const std::string& spell) {
    if (!TakeSpell(m_aGroups, caster, level, spell)) return false;
    SetModified(true);
    Refresh();
    return true;
}

bool CSpellBook::CreateBookFile(const std::string& name) {
    std::string folder, error;
    CFileLock lock;
    bool made = EnsureBookFolder(folder, error) && LockBook(name, lock, error);
    // Another program made the book since its name was found free: it is
    // kept, and an unchanged open book shows it.
    if (made && StatStamp(BookPath(name)).exists) {
        lock.Unlock();
        if (name == m_strBookName) ReloadIfChanged();
        return true;
    }
    if (made) {
        CAtomicFile file;
        const std::string bytes = WriteBookArchive({});
        made = file.Open(JoinPath(folder, name + kBookExtension));
        if (made) {
            file.Write(bytes);
            made = file.Commit();
        }
        if (!made) error = file.Error();
        if (made && name == m_strBookName) {
            m_stamp = StatStamp(file.Path());
            auto kept = std::make_shared<const std::string>(bytes);
            m_fileData = std::shared_ptr<const char>(kept, kept->data());
            m_fileSize = kept->size();
        }
    }
    if (!made) {
        Prompt p;
        p.text = Fill(_("The spell book %1 could not be created as %2: %3."),
                      {Quoted(name), Quoted(BookPath(name)), error});
        p.caption = _("Errore!");
        p.icon = BoxIcon::Stop;
        m_prompter.MessageBox(p);
    }
    return made;
}

bool CSpellBook::DeleteBookFile() {
    const std::string path = BookPath(m_strBookName);
    CFileLock lock;
    std::string error;
    if (LockBook(m_strBookName, lock, error)) {
        std::error_code ec;
        fs::remove(path, ec);
        if (ec) error = ec.message();
    }
    if (!error.empty()) {
        Prompt p;
        p.text = Fill(_("The spell book file %1 could not be deleted: %2."), {Quoted(path), error});
        p.caption = _("Errore!");
        p.icon = BoxIcon::Stop;
        m_prompter.MessageBox(p);
        return false;
    }
    ClearBook();
    m_strBookName.clear();
    m_damagedFile.clear();
    SetModified(false);
    Refresh();
    return true;
}
