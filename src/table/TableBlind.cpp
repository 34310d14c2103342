// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TableBlind.h"

#include <nlohmann/json.hpp>

#include "files/Directory.h"
#include "files/FileLock.h"
#include "files/TextFile.h"

using nlohmann::json;

namespace {

// Keeps a JSON book of blind roll ids, each with a flag that says whether it was revealed, and
// masks the rolls that are still hidden. Both functions that change the book lock a file beside
// it, then read, change and rewrite it whole; the lock must come before the read, or two programs
// could each drop the other's change. Looking up the revealed ids takes no lock.
constexpr std::size_t kMaxBookBytes = 4 * 1024 * 1024;

std::string BookPath(const std::string& folder) { return JoinPath(folder, "blind.json"); }

// [[id, revealed], ...], oldest first; a damaged book reads as empty.
json ReadBook(const std::string& folder) {
    std::string text;
    if (!ReadWholeFile(BookPath(folder), text, kMaxBookBytes)) return json::array();
    // With exceptions turned off, broken JSON gives a discarded value, which fails the array test
    // below.
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_array()) return json::array();
    json book = json::array();
    // The other functions read both elements without checking, so an entry of another shape must
    // not get through here.
    for (const json& item : doc)
        if (item.is_array() && item.size() == 2 && item[0].is_string() && item[1].is_boolean())
            book.push_back(item);
    return book;
}

bool WriteBook(const std::string& folder, json book) {
    // Entries are appended, so the oldest are at the front: with 20001 entries, the first one
    // goes.
    if (book.size() > kMaxBlindRolls)
        book.erase(book.begin(), book.begin() + static_cast<long>(book.size() - kMaxBlindRolls));
    std::string error;
    return WritePrivateFileAtomically(BookPath(folder), book.dump() + "\n", error);
}

}  // namespace

void AddBlindRoll(const std::string& folder, const std::string& id) {
    std::string ignored;
    // The lock file lives in this folder, so the folder has to come first.
    MakePrivateFolder(folder, ignored);
    CFileLock lock;
    lock.Lock(BookPath(folder) + ".lock");
    json book = ReadBook(folder);
    book.push_back(json::array({id, false}));
    WriteBook(folder, std::move(book));
}

RevealResult RevealBlindRoll(const std::string& folder, const std::string& id) {
    CFileLock lock;
    lock.Lock(BookPath(folder) + ".lock");
    json book = ReadBook(folder);
    for (json& item : book) {
        if (item[0].get_ref<const std::string&>() != id) continue;
        if (item[1].get<bool>()) return RevealResult::Already;
        item[1] = true;
        // The book is moved away while `item` still refers into it, so the loop must end here.
        WriteBook(folder, std::move(book));
        return RevealResult::Revealed;
    }
    return RevealResult::Unknown;
}

std::set<std::string> RevealedBlindRolls(const std::string& folder) {
    std::set<std::string> ids;
    for (const json& item : ReadBook(folder))
        if (item[1].get<bool>()) ids.insert(item[0].get<std::string>());
    return ids;
}

bool HiddenFromRoller(const RollLogEntry& entry, const std::set<std::string>& revealed) {
    return entry.hidden && !revealed.contains(entry.tableId);
}

RollLogEntry MaskedBlindRoll(const RollLogEntry& entry) {
    RollLogEntry masked = entry;
    masked.dice = {{"?"}};
    masked.results.clear();
    masked.total = 0;
    masked.critical.clear();
    masked.roll.reset();
    // The expression stays readable: "2d6" becomes "2d6: ?".
    masked.text = entry.expression + ": ?";
    return masked;
}
