// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TableKeep.h"

#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "files/Directory.h"
#include "files/FileLock.h"
#include "files/TextFile.h"
#include "files/UserFolders.h"
#include "text/Translate.h"

using nlohmann::json;

namespace {

// Keeps the small files that let a seat at a table outlast one run: the joined table, the seat's
// roll counter and its unsent rolls. The joined table is a JSON object around the invitation text,
// so loading it goes through ParseInvitation again. The outbox holds one encoded roll a line and
// is read back through DecodeTableMessage, under the same rules as a message from the broker.
// Counter and outbox files are named after the table and the player.
constexpr std::size_t kMaxKeptBytes = 64 * 1024;
constexpr std::size_t kMaxOutboxBytes = 16 * 1024 * 1024;

bool WritePrivate(const std::string& path, const std::string& text) {
    std::string error;
    return WritePrivateFileAtomically(path, text, error);
}

std::string SeatName(const TableInvitation& seat) { return seat.table + "-" + seat.player; }

}  // namespace

std::string KeptTablePath() {
    const std::string base = UserFolder(UserFolderKind::Config);
    return base.empty() ? std::string{} : JoinPath(base, "table.json");
}

bool SaveKeptTable(const KeptTable& t, std::string& error, std::string path) {
    if (path.empty()) {
        error = _("there is no configuration folder: HOME is not set");
        return false;
    }
    const std::size_t cut = path.rfind('/');
    // A path without a slash, or with its only slash at the start, has no folder to make. A
    // failure to make one is ignored here, as the write below reports its own.
    if (cut != std::string::npos && cut > 0) {
        std::string ignored;
        MakePrivateFolder(path.substr(0, cut), ignored);
    }
    json doc{{"invitation", FormatInvitation(t.invitation)},
             {"tls", t.tls},
             {"caFile", t.caFile},
             {"gameMaster", t.gameMaster}};
    return WritePrivateFileAtomically(path, doc.dump() + "\n", error);
}

std::optional<KeptTable> LoadKeptTable(std::string& error, std::string path) {
    std::string text;
    if (path.empty() || !ReadWholeFile(path, text, kMaxKeptBytes)) {
        error = _("no table joined: run 'arvendo-cli table join INVITATION' or give --invite");
        return std::nullopt;
    }
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so fails the next test.
    const json doc = json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("invitation") || !doc["invitation"].is_string()) {
        error = _("the kept table is damaged: join the table again");
        return std::nullopt;
    }
    KeptTable t;
    const auto inv = ParseInvitation(doc["invitation"].get<std::string>(), error);
    if (!inv) return std::nullopt;
    t.invitation = *inv;
    // A file without these members still loads: TLS then follows the default for the host, and the
    // user is not the game master.
    t.tls = doc.value("tls", DefaultTls(inv->host));
    t.caFile = doc.value("caFile", "");
    t.gameMaster = doc.value("gameMaster", false);
    return t;
}

// An empty path counts as forgotten. A file that is not there makes unlink fail, so the result is
// false.
bool ForgetKeptTable(std::string path) { return path.empty() || ::unlink(path.c_str()) == 0; }

long long NextTableSeq(const std::string& folder, const TableInvitation& seat) {
    std::string ignored;
    MakePrivateFolder(folder, ignored);
    const std::string path = JoinPath(folder, "seq-" + SeatName(seat));
    CFileLock lock;
    // The lock is taken before the read and held past the write, so two programs at the same seat
    // cannot both read 41 and both hand out 42. It is a file of its own beside the counter.
    lock.Lock(path + ".lock");
    std::string text;
    ReadWholeFile(path, text, 64);
    // An absent or unreadable number counts as 0, so the first roll gets 1. The test below brings
    // a negative count back to 1, the lowest number DecodeTableMessage accepts.
    long long next = std::atoll(text.c_str()) + 1;
    if (next < 1) next = 1;
    WritePrivate(path, std::to_string(next) + "\n");
    return next;
}

std::vector<TableRoll> LoadOutbox(const std::string& folder, const TableInvitation& seat) {
    std::string text;
    std::vector<TableRoll> rolls;
    if (!ReadWholeFile(JoinPath(folder, "outbox-" + SeatName(seat) + ".jsonl"), text,
                       kMaxOutboxBytes))
        return rolls;
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        DropReason why;
        // Read as the broker would hand it back: only this seat's own rolls.
        const auto msg = DecodeTableMessage(
            seat.table, RollTopic(seat.table, RollMode::Public, seat.player), line, why);
        if (msg) {
            rolls.push_back(msg->roll);
            continue;
        }
        // A secret roll fails the first try because its mode does not fit the public topic. GmOnly
        // and Blind share one topic, so this second try covers both. A line that fails twice is
        // skipped and the rest still load.
        const auto secret = DecodeTableMessage(
            seat.table, RollTopic(seat.table, RollMode::GmOnly, seat.player), line, why);
        if (secret) rolls.push_back(secret->roll);
    }
    return rolls;
}

bool SaveOutbox(const std::string& folder, const TableInvitation& seat,
                const std::vector<TableRoll>& rolls) {
    const std::string path = JoinPath(folder, "outbox-" + SeatName(seat) + ".jsonl");
    // An empty list removes the file, and having no file to remove is no error.
    if (rolls.empty()) {
        ::unlink(path.c_str());
        return true;
    }
    std::string ignored;
    MakePrivateFolder(folder, ignored);
    std::string text;
    // The list replaces the whole file, so it must hold every roll still waiting. JSON escapes
    // line breaks inside strings, which keeps each message on one line.
    for (const TableRoll& r : rolls) text += EncodeTableRoll(r) + "\n";
    return WritePrivate(path, text);
}
