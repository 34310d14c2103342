#include "books/SpellBook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "books/BookArchive.h"
#include "books/BookPaths.h"
#include "files/AtomicFile.h"
#include "files/Directory.h"
#include "files/TextFile.h"
#include "spells/SpellFile.h"

namespace fs = std::filesystem;

namespace {

enum class ReadResult { Ok, CannotOpen, TooLarge };

// A regular file's bytes, up to kMaxBookFileSize.
struct FileBytes {
    std::shared_ptr<char[]> data;
    std::size_t size = 0;
};

ReadResult ReadBookFile(const std::string& path, FileBytes& bytes) {
    // Opened without blocking, so that a pipe or a device in place of a book
    // cannot stall the window; only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ReadResult::CannotOpen;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::CannotOpen;
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxBookFileSize) return ReadResult::TooLarge;
    // Read without zero-filling first: a large book is read once, straight
    // into its buffer.
    const auto size = static_cast<std::size_t>(st.st_size);
    bytes.data = std::make_shared_for_overwrite<char[]>(size == 0 ? 1 : size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.data.get() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        // A file that shrank, or stopped reading, is taken as far as it went.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.size = got;
    return ReadResult::Ok;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

std::vector<std::string> CSpellBook::ListBooks() {
    std::vector<std::string> names;
    const std::string folder = ResolveCaseTolerant(kBookFolder);
    for (const DirEntry& e : ListDirectory(folder)) {
        if (e.isDirectory || !HasExtensionNoCase(e.name, kBookExtension)) continue;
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
    if (m_bModified && SaveBook() == SaveOutcome::Failed && !ConfirmCloseUnsaved())
        return LoadOutcome::Kept;
    SetModified(false);
    m_strBookName = name;
    ClearBook();
    return ReadFile(BookPath(name));
}

LoadOutcome CSpellBook::ReadFile(const std::string& path) {
    FileBytes bytes;
    const ReadResult read = ReadBookFile(path, bytes);
    if (read == ReadResult::CannotOpen) return LoadOutcome::NoFile;

    std::string why;
    std::vector<CGroupSpell> groups;
    if (read == ReadResult::TooLarge)
        why = "it is larger than " + std::to_string(kMaxBookFileSize >> 20) + " MB";
    else if (ReadBookArchive(std::string_view(bytes.data.get(), bytes.size), groups, why))
        m_aGroups = std::move(groups);
    if (why.empty()) return LoadOutcome::Loaded;

    // The damaged file is kept before any save of this book replaces it.
    const std::string backup = path + ".bak";
    std::error_code ec;
    fs::copy_file(path, backup, fs::copy_options::overwrite_existing, ec);
    Prompt p;
    p.text = "The spell book file " + Quoted(path) + " cannot be read: " + why + ".\n";
    p.text += ec ? "The book opens empty. Keeping a copy of the file as " + Quoted(backup) +
                       " failed: " + ec.message() + "."
                 : "The book opens empty; the file is kept as " + Quoted(backup) + ".";
    p.caption = "Errore!";
    p.icon = BoxIcon::Exclamation;
    m_prompter.MessageBox(p);
    return LoadOutcome::Damaged;
}

SaveOutcome CSpellBook::SaveBook() {
    if (!m_bModified) return SaveOutcome::NotNeeded;
    std::string folder, error;
    const std::string path = BookPath(m_strBookName);
    bool saved = EnsureBookFolder(folder, error);
    if (saved) {
        CAtomicFile file;
        saved = file.Open(JoinPath(folder, m_strBookName + kBookExtension));
        if (saved) {
            file.Write(WriteBookArchive(m_aGroups));
            saved = file.Commit();
        }
        if (!saved) error = file.Error();
    }
    Prompt p;
    if (!saved) {
        p.text = "The spell book " + Quoted(m_strBookName) + " could not be saved to " +
                 Quoted(path) + ": " + error + ".\nIts changes are kept until it is saved.";
        p.caption = "Errore!";
        p.icon = BoxIcon::Stop;
        m_prompter.MessageBox(p);
        return SaveOutcome::Failed;
    }
    p.text = "File " + m_strBookName + " correttamente salvato!";
    m_prompter.MessageBox(p);
    return SaveOutcome::Saved;
}

bool CSpellBook::ConfirmCloseUnsaved() {
    Prompt p;
    p.text = "The spell book " + Quoted(m_strBookName) +
             " has changes that could not be saved.\nClose it without saving?";
    p.icon = BoxIcon::Question;
    p.buttons = BoxButtons::YesNo;
    return m_prompter.MessageBox(p) == IDYES;
}

void CSpellBook::ClearBook() { m_aGroups.clear(); }

AddOutcome CSpellBook::AddSpell(const std::string& caster, const std::string& level,
                                const std::string& spellName) {
    const bool wasModified = m_bModified;
    SetModified(true);

    std::size_t place = m_aGroups.size();
    bool placed = false;
    for (std::size_t j = 0; j < m_aGroups.size(); ++j) {
        CGroupSpell& group = m_aGroups[j];
        if (group.m_strCaster == caster && group.m_strLevel == level) {
            CStringArray& names = group.m_aSpells;
            std::size_t k = 0;
            for (; k < names.size(); ++k) {
                const int order = names[k].compare(spellName);
                if (order == 0) {
                    Prompt p;
                    p.text = "Incantesimo giá presente";
                    p.caption = "AVVISO";
                    m_prompter.MessageBox(p);
                    // The indicator follows the flag, which is as it was.
                    SetModified(wasModified);
                    Refresh();
                    return AddOutcome::AlreadyPresent;
                }
                if (order > 0) break;
            }
            names.insert(k, spellName);
            Refresh();
            return AddOutcome::AddedToGroup;
        }
        if (group.m_strCaster == caster && level.compare(group.m_strLevel) < 0) {
            place = j;
            placed = true;
            break;
        }
    }
    if (!placed) {
        // Right behind the caster's last group, or at the end.
        for (std::size_t j = m_aGroups.size(); j-- > 0;) {
            if (m_aGroups[j].m_strCaster == caster) {
                place = j + 1;
                break;
            }
        }
    }
    m_aGroups.insert(m_aGroups.begin() + static_cast<std::ptrdiff_t>(place),
                     CGroupSpell{caster, level, {spellName}});
    Refresh();
    return AddOutcome::NewGroup;
}

void CSpellBook::RevertBook() {
    SetModified(false);
    LoadBook(m_strBookName);
}

bool CSpellBook::DeleteSpell(const std::string& caster, const std::string& level,
                             const std::string& spell) {
    for (auto g = m_aGroups.begin(); g != m_aGroups.end(); ++g) {
        if (g->m_strCaster != caster || g->m_strLevel != level) continue;
        for (std::size_t n = 0; n < g->m_aSpells.size(); ++n) {
            if (g->m_aSpells[n] != spell) continue;
            g->m_aSpells.erase(n);
            if (g->m_aSpells.empty()) m_aGroups.erase(g);
            SetModified(true);
            Refresh();
            return true;
        }
    }
    return false;
}

bool CSpellBook::CreateBookFile(const std::string& name) {
    std::string folder, error;
    bool made = EnsureBookFolder(folder, error);
    if (made) {
        CAtomicFile file;
        made = file.Open(JoinPath(folder, name + kBookExtension));
        if (made) {
            file.Write(WriteBookArchive({}));
            made = file.Commit();
        }
        if (!made) error = file.Error();
    }
    if (!made) {
        Prompt p;
        p.text = "The spell book " + Quoted(name) + " could not be created as " +
                 Quoted(BookPath(name)) + ": " + error + ".";
        p.caption = "Errore!";
        p.icon = BoxIcon::Stop;
        m_prompter.MessageBox(p);
    }
    return made;
}

bool CSpellBook::DeleteBookFile() {
    const std::string path = BookPath(m_strBookName);
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        Prompt p;
        p.text =
            "The spell book file " + Quoted(path) + " could not be deleted: " + ec.message() + ".";
        p.caption = "Errore!";
        p.icon = BoxIcon::Stop;
        m_prompter.MessageBox(p);
        return false;
    }
    ClearBook();
    m_strBookName.clear();
    SetModified(false);
    Refresh();
    return true;
}
