// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/BookRecovery.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "books/BookArchive.h"
#include "books/BookMerge.h"
#include "books/BookPaths.h"
#include "books/SpellBook.h"
#include "files/AppendFile.h"
#include "files/AtomicFile.h"
#include "files/Directory.h"
#include "files/Hash.h"
#include "files/TextFile.h"
#include "files/UserFolders.h"

namespace fs = std::filesystem;

namespace {

// Writes the spells of an unsaved book to a recovery file and later finds such files again.
// Writing tries the book folder first and the spare folder second, merging with a recovery file
// already at the chosen path. Finding scans the same two folders and turns each file name back
// into a book path, so RecoveredName and Collect must agree on the ending and on the form of a
// hashed name.
constexpr std::string_view kRecovered = ".recovered";
// The longest name a folder entry may have.
constexpr std::size_t kNameMax = 255;

// "<name>.bk.recovered"; the hash of the name in its place when the name is
// too long for the longer ending.
std::string RecoveredName(const std::string& name) {
    // The two endings take 13 bytes, so a name of up to 242 bytes is kept and a longer one is
    // hashed.
    const std::string plain = name + kBookExtension + std::string(kRecovered);
    return plain.size() <= kNameMax ? plain
                                    : HashName(name) + kBookExtension + std::string(kRecovered);
}

// The spells of a recovered book kept there already (an earlier end that
// could not save either) join this one's, so that neither is lost.
std::vector<CGroupSpell> WithEarlier(const std::string& path,
                                     const std::vector<CGroupSpell>& groups) {
    std::string bytes, why;
    std::vector<CGroupSpell> earlier;
    if (!ReadWholeFile(path, bytes, kMaxBookFileSize) || !ReadBookArchive(bytes, earlier, why))
        return groups;
    // The empty base means no spell counts as removed by either side, so the result is the union
    // of both.
    return MergeChanges({}, groups, earlier);
}

bool WriteIn(const std::string& folder, const std::string& fileName,
             const std::vector<CGroupSpell>& groups, std::string& written, std::string& error) {
    CAtomicFile file;
    // What was unsaved is the user's alone until they take it back.
    if (file.OpenPrivate(JoinPath(folder, fileName))) {
        file.Write(WriteBookArchive(WithEarlier(file.Path(), groups)));
        if (file.Commit()) {
            written = file.Path();
            return true;
        }
    }
    error = file.Error();
    return false;
}

bool EndsWith(std::string_view s, std::string_view end) {
    // The strict comparison leaves out a file named just ".bk.recovered", which would give an
    // empty book name.
    return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

void Collect(const std::string& folder, std::vector<RecoveredBook>& found) {
    const std::string ending = std::string(kBookExtension) + std::string(kRecovered);
    std::vector<std::string> books;
    for (const DirEntry& e : ListDirectory(folder)) {
        if (e.isDirectory || !EndsWith(e.name, ending)) continue;
        const std::string path = JoinPath(folder, e.name);
        std::error_code ec;
        // Links are not followed here, so a link is passed over even when it leads to a regular
        // file.
        if (!fs::is_regular_file(fs::symlink_status(path, ec))) continue;
        // "Magic.bk.recovered" has 18 bytes; dropping the 13 of the ending leaves "Magic".
        std::string name = e.name.substr(0, e.name.size() - ending.size());
        // A hashed name stands for the book whose name hashes so, when there
        // is one.
        if (name.size() == 16 && name.find_first_not_of("0123456789abcdef") == std::string::npos) {
            // The books are listed only once a name looks like a hash, since most scans need no
            // list. Without a match the 16 digits stay as the book's name.
            if (books.empty()) books = CSpellBook::ListBooks();
            for (const std::string& b : books)
                if (HashName(b) == name) name = b;
        }
        found.push_back({BookPath(name), path});
    }
}

}  // namespace

std::string RecoveryFolder() {
    const std::string state = UserFolder(UserFolderKind::State);
    if (state.empty()) return {};
    std::error_code ec;
    const std::string data = fs::current_path(ec).string();
    return state + "/recovered/" + HashName(data);
}

bool WriteRecoveredBook(const std::vector<CGroupSpell>& groups, const std::string& name,
                        const std::string& spare, std::string& written, std::string& error) {
    const std::string fileName = RecoveredName(name);
    std::string folder;
    if (EnsureBookFolder(folder, error) && WriteIn(folder, fileName, groups, written, error))
        return true;
    if (spare.empty()) {
        error = "no folder for recovered books ($XDG_STATE_HOME and $HOME unset)";
        return false;
    }
    if (!MakeFolders(spare, error)) return false;
    return WriteIn(spare, fileName, groups, written, error);
}

std::vector<RecoveredBook> FindRecoveredBooks(const std::string& spare) {
    std::vector<RecoveredBook> found;
    Collect(ResolveCaseTolerant(kBookFolder), found);
    if (!spare.empty()) Collect(spare, found);
    return found;
}
