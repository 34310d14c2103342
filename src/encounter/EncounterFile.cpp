// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/EncounterFile.h"

#include <nlohmann/json.hpp>

#include "encounter/EncounterMerge.h"
#include "files/AppendFile.h"
#include "files/AtomicFile.h"
#include "files/Directory.h"
#include "files/Hash.h"
#include "files/RegularFile.h"
#include "files/TextFile.h"
#include "host/Prompter.h"
#include "text/Translate.h"

using json = nlohmann::ordered_json;

namespace {

// Turns encounters into JSON text and back, and keeps each in a file of its own. Loading checks
// the name, reads the bytes and decodes them field by field; saving encodes and replaces the file.
// Both can fill an EncounterOnDisk, the stamp and bytes last seen, which SaveEncounterChecked
// compares with the file to notice another program's change. It then asks, takes the lock, looks
// again and writes, merging first when told to, with the recorded bytes as the common base.
constexpr const char* kExtension = ".json";
constexpr const char* kLockFolder = ".locks";
// Written into each document and compared for equality when decoding, so raising it makes the
// files already saved unreadable unless DecodeEncounter learns both.
constexpr int kFormat = 1;

const char* KindName(ActionKind kind) {
    switch (kind) {
        case ActionKind::Weapon:
            return "weapon";
        case ActionKind::Spell:
            return "spell";
        case ActionKind::Other:
            return "other";
        case ActionKind::None:
            break;
    }
    return "none";
}

// Searches through KindName, so that writing and reading share one spelling. A new kind has to
// join this list too, or documents holding it are refused.
std::optional<ActionKind> KindNamed(const std::string& name) {
    for (ActionKind kind :
         {ActionKind::None, ActionKind::Weapon, ActionKind::Spell, ActionKind::Other}) {
        if (name == KindName(kind)) return kind;
    }
    return std::nullopt;
}

// No value is written as null, which OptionalInt reads back as no value, the same as a missing
// key.
json Optional(const std::optional<int>& value) { return value ? json(*value) : json(nullptr); }

// Reading with every field checked: a wrong type is an error, not a throw.
struct Reader {
    std::string error;

    bool Fail(const std::string& why) {
        // The first reason is kept, since later failures may only follow from it. The false
        // returned lets callers write "condition || Fail(...)".
        if (error.empty()) error = why;
        return false;
    }
    // A missing optional key succeeds and leaves `out` as it was, so the caller's default stands.
    // A key that is there with the wrong type fails even when optional.
    bool String(const json& obj, const char* key, std::string& out, bool required = false) {
        const auto it = obj.find(key);
        if (it == obj.end()) return !required || Fail(Fill(_("\"%1\" is missing"), {key}));
        if (!it->is_string()) return Fail(Fill(_("\"%1\" is not a text"), {key}));
        out = it->get<std::string>();
        return true;
    }
    bool Int(const json& obj, const char* key, int& out, bool required = false) {
        const auto it = obj.find(key);
        if (it == obj.end()) return !required || Fail(Fill(_("\"%1\" is missing"), {key}));
        // The range is tested as long long before the narrowing to int: 3000000000 is refused, not
        // wrapped. A number written as 5.0 is refused too, as JSON reads it as floating point.
        if (!it->is_number_integer() || it->get<long long>() < -1000000000LL ||
            it->get<long long>() > 1000000000LL)
            return Fail(Fill(_("\"%1\" is not a whole number"), {key}));
        out = it->get<int>();
        return true;
    }
    bool OptionalInt(const json& obj, const char* key, std::optional<int>& out) {
        const auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            out.reset();
            return true;
        }
        // Read into a local first, so a bad value leaves `out` unchanged.
        int value = 0;
        if (!Int(obj, key, value)) return false;
        out = value;
        return true;
    }
    bool Object(const json& value, const char* what) {
        return value.is_object() || Fail(Fill(_("\"%1\" is not an object"), {what}));
    }
};

}  // namespace

std::string EncounterNameProblem(std::string_view name) {
    if (name.empty()) return _("the name is empty");
    // Counts bytes, not characters: a letter that takes two bytes in UTF-8 counts twice. Exactly
    // 100 bytes still pass.
    if (name.size() > kMaxEncounterNameBytes)
        return Fill(_("the name is longer than %1 bytes"),
                    {std::to_string(kMaxEncounterNameBytes)});
    // front() needs the empty name to have been turned away above. The backslash has a test of its
    // own, and refusing a leading dot also keeps names apart from the lock folder.
    if (!IsPlainName(name) || name.front() == '.' || name.find('\\') != std::string_view::npos)
        return _("the name must be one file name, not starting with a dot");
    // Taken as unsigned char because a signed char would make the UTF-8 bytes from 0x80 up
    // negative, and so below 0x20.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return _("the name holds a control character");
    }
    return {};
}

// Does not check the name: one that comes from outside has to pass EncounterNameProblem first.
std::string EncounterPath(std::string_view name) {
    return JoinPath(ResolveCaseTolerant(kEncounterFolder), std::string(name) + kExtension);
}

std::string EncodeEncounter(const CEncounter& e) {
    json doc;
    doc["format"] = kFormat;
    doc["name"] = e.name;
    doc["round"] = e.round;
    doc["initiative"] = {{"by", e.rule.byCombatant ? "combatant" : "side"},
                         {"die", e.rule.Sides()}};
    doc["acting"] = Optional(e.acting);
    // Set before the loop so that an encounter without weapons is written with {} and not without
    // the key; the two lists below do the same with [].
    doc["weapons"] = json::object();
    for (const auto& [weapon, speed] : e.weaponSpeeds) doc["weapons"][weapon] = speed;
    doc["combatants"] = json::array();
    for (const Combatant& c : e.combatants) {
        // A braced list made up of pairs that start with a string becomes a JSON object, here and
        // for the nested action.
        doc["combatants"].push_back({{"name", c.name},
                                     {"side", c.side},
                                     {"modifier", c.initiativeModifier},
                                     {"hp", c.hp},
                                     {"hpMax", c.hpMax},
                                     {"notes", c.notes},
                                     {"action",
                                      {{"kind", KindName(c.action.kind)},
                                       {"what", c.action.what},
                                       {"modifier", c.action.modifier}}},
                                     {"initiative", Optional(c.initiative)}});
    }
    doc["effects"] = json::array();
    for (const Effect& f : e.effects) {
        doc["effects"].push_back({{"text", f.text},
                                  {"target", f.target},
                                  {"start", f.startRound},
                                  {"length", Optional(f.length)}});
    }
    // Bytes that are not valid UTF-8 are written as the replacement character; the default handler
    // would throw. Such a text therefore comes back changed when read.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<CEncounter> DecodeEncounter(std::string_view text, std::string& error) {
    // With exceptions off, text that does not parse gives a discarded value, tested below before
    // anything looks into it.
    const json doc = json::parse(text, nullptr, false);
    Reader r;
    CEncounter e;
    if (doc.is_discarded()) {
        error = _("not a JSON document");
        return std::nullopt;
    }
    const auto fail = [&]() -> std::optional<CEncounter> {
        error = r.error;
        return std::nullopt;
    };
    if (!r.Object(doc, "encounter")) return fail();
    int format = 0;
    // Required, and checked before the other fields, so that a document of another format is not
    // judged by this one's rules.
    if (!r.Int(doc, "format", format, true)) return fail();
    if (format != kFormat) {
        error = Fill(_("format %1 is not one this program reads"), {std::to_string(format)});
        return std::nullopt;
    }
    if (!r.String(doc, "name", e.name) || !r.Int(doc, "round", e.round) ||
        !r.OptionalInt(doc, "acting", e.acting))
        return fail();
    if (e.round < 0) {
        error = _("the round is below 0");
        return std::nullopt;
    }
    // Without this object the encounter keeps its default rule; with it, a missing "by" means side
    // and a missing "die" means 10.
    if (const auto it = doc.find("initiative"); it != doc.end()) {
        if (!r.Object(*it, "initiative")) return fail();
        std::string by = "side";
        int die = 10;
        if (!r.String(*it, "by", by) || !r.Int(*it, "die", die)) return fail();
        if ((by != "side" && by != "combatant") || (die != 10 && die != 6)) {
            error = _("the initiative is by side or by combatant, with a d10 or a d6");
            return std::nullopt;
        }
        e.rule.byCombatant = by == "combatant";
        e.rule.d6 = die == 6;
    }
    if (const auto it = doc.find("weapons"); it != doc.end()) {
        if (!r.Object(*it, "weapons")) return fail();
        for (const auto& [weapon, speed] : it->items()) {
            if (!speed.is_number_integer() || speed.get<long long>() < -100 ||
                speed.get<long long>() > 100) {
                error = _("a weapon's speed factor is not a whole number from -100 to 100");
                return std::nullopt;
            }
            e.weaponSpeeds[weapon] = speed.get<int>();
        }
    }
    // Returns null both for a missing list, which is fine, and for a bad one, which leaves a
    // reason in `r.error`. The caller has to test `r.error` after its loop to tell them apart. The
    // size is checked before any entry is read.
    const auto list = [&](const char* key, std::size_t max) -> const json* {
        const auto it = doc.find(key);
        if (it == doc.end()) return nullptr;
        if (!it->is_array()) {
            r.Fail(Fill(_("\"%1\" is not a list"), {key}));
            return nullptr;
        }
        if (it->size() > max) {
            r.Fail(Fill(_("\"%1\" holds more than %2 entries"), {key, std::to_string(max)}));
            return nullptr;
        }
        // Points into `doc`, which outlives both loops.
        return &*it;
    };
    if (const json* items = list("combatants", kMaxCombatants)) {
        for (const json& item : *items) {
            Combatant c;
            std::string kind = "none";
            if (!r.Object(item, "combatant") || !r.String(item, "name", c.name, true) ||
                !r.String(item, "side", c.side) || !r.Int(item, "modifier", c.initiativeModifier) ||
                !r.Int(item, "hp", c.hp) || !r.Int(item, "hpMax", c.hpMax) ||
                !r.String(item, "notes", c.notes) ||
                !r.OptionalInt(item, "initiative", c.initiative))
                return fail();
            // An entry without an action keeps the default one; an action without a kind counts as
            // "none".
            if (const auto action = item.find("action"); action != item.end()) {
                if (!r.Object(*action, "action") || !r.String(*action, "kind", kind) ||
                    !r.String(*action, "what", c.action.what) ||
                    !r.Int(*action, "modifier", c.action.modifier))
                    return fail();
                const std::optional<ActionKind> k = KindNamed(kind);
                if (!k) {
                    error = Fill(_("\"%1\" is not an action"), {kind});
                    return std::nullopt;
                }
                c.action.kind = *k;
            }
            // Bounded as the windows and the command line take them, so that
            // no score can overflow.
            if (c.initiativeModifier < -100 || c.initiativeModifier > 100 ||
                c.action.modifier < -100 || c.action.modifier > 10000) {
                error = _("a modifier is out of range");
                return std::nullopt;
            }
            std::string why;
            // When Add refuses a combatant the whole document is refused with Add's reason, rather
            // than loaded with one missing.
            if (!e.Add(std::move(c), why)) {
                error = why;
                return std::nullopt;
            }
        }
    }
    // Catches a "combatants" that `list` turned down; the loop was skipped then, as for a missing
    // list.
    if (!r.error.empty()) return fail();
    if (const json* items = list("effects", kMaxEffects)) {
        for (const json& item : *items) {
            Effect f;
            if (!r.Object(item, "effect") || !r.String(item, "text", f.text, true) ||
                !r.String(item, "target", f.target) || !r.Int(item, "start", f.startRound) ||
                !r.OptionalInt(item, "length", f.length))
                return fail();
            // A missing or null length passes, while a length of 0 or a start round of 0 is
            // refused.
            if (f.text.empty() || f.startRound < 1 ||
                (f.length && (*f.length < 1 || *f.length > kMaxEffectRounds))) {
                error = _("an effect needs a text, a start round and a length of 1 round or more");
                return std::nullopt;
            }
            e.effects.push_back(std::move(f));
        }
    }
    // The same test for "effects".
    if (!r.error.empty()) return fail();
    e.SyncWeaponSpeeds();
    return e;
}

std::optional<CEncounter> LoadEncounter(std::string_view name, std::string& error,
                                        EncounterOnDisk* disk) {
    // Comes before the path is built, so a refused name does not reach the disk.
    if (std::string problem = EncounterNameProblem(name); !problem.empty()) {
        error = problem;
        return std::nullopt;
    }
    const std::string path = EncounterPath(name);
    if (!IsRegularFile(path)) {
        error = Fill(_("there is no saved encounter \"%1\""), {name});
        return std::nullopt;
    }
    // The stamp before the bytes: a file replaced in between reads as
    // changed later, and its bytes then tell that it is not.
    const FileStamp stamp = StatStamp(path);
    std::string text;
    bool truncated = false;
    if (!ReadWholeFile(path, text, kMaxEncounterFileBytes, &truncated)) {
        error = Fill(_("\"%1\" cannot be read"), {path});
        return std::nullopt;
    }
    // A file cut off at the limit is refused by its size here; decoding the part read would blame
    // its JSON instead.
    if (truncated) {
        error = Fill(_("\"%1\" is larger than %2 bytes"),
                     {path, std::to_string(kMaxEncounterFileBytes)});
        return std::nullopt;
    }
    std::string why;
    std::optional<CEncounter> encounter = DecodeEncounter(text, why);
    if (!encounter) {
        error = Fill(_("\"%1\" is not an encounter: %2"), {path, why});
        return std::nullopt;
    }
    // The file's name is the encounter's: a copied file keeps its own.
    encounter->name = std::string(name);
    // Filled after decoding succeeded, so a failed load leaves the caller's earlier record as it
    // was. The text is moved last because decoding needed it.
    if (disk) *disk = {std::string(name), stamp, std::move(text)};
    return encounter;
}

namespace {

bool EnsureFolder(std::string& folder, std::string& error) {
    folder = ResolveCaseTolerant(kEncounterFolder);
    return MakeFolders(folder, error);
}

}  // namespace

// Takes no lock itself: a caller that reads, changes and writes holds LockEncounter around the
// whole of it.
bool SaveEncounter(const CEncounter& encounter, std::string& error, EncounterOnDisk* disk) {
    if (std::string problem = EncounterNameProblem(encounter.name); !problem.empty()) {
        error = problem;
        return false;
    }
    std::string folder;
    if (!EnsureFolder(folder, error)) return false;
    CAtomicFile file;
    if (!file.Open(EncounterPath(encounter.name))) {
        error = file.Error();
        return false;
    }
    std::string text = EncodeEncounter(encounter);
    file.Write(text);
    if (!file.Commit()) {
        error = file.Error();
        return false;
    }
    // The stamp is read from the path after the commit. Without the lock another program could
    // replace the file in between, and its stamp would be recorded beside these bytes, hiding its
    // change.
    if (disk) *disk = {encounter.name, StatStamp(file.Path()), std::move(text)};
    return true;
}

// Goes from cheap to costly: the stamp, then existence and size, then the bytes. A file recorded
// at 900 bytes and now at 905 is changed without being read.
bool EncounterChangedOnDisk(EncounterOnDisk& disk) {
    if (disk.name.empty()) return false;
    const std::string path = EncounterPath(disk.name);
    const FileStamp now = StatStamp(path);
    if (now.SameStat(disk.stamp)) return false;
    if (!now.exists || !disk.stamp.exists || now.size != disk.stamp.size) return true;
    std::string text;
    bool truncated = false;
    // A file that cannot be read, or has grown past the limit, counts as changed, so that the user
    // is asked before it is replaced.
    if (!ReadWholeFile(path, text, kMaxEncounterFileBytes, &truncated) || truncated ||
        text != disk.bytes)
        return true;
    // The next call can then stop at the stamp. `now` was taken before the bytes were read, so a
    // later replacement still shows.
    disk.stamp = now;
    return false;
}

EncounterSave SaveEncounterChecked(CEncounter& encounter, EncounterOnDisk& disk,
                                   const std::function<int()>& ask, std::string& error) {
    // Dropping the record makes EncounterChangedOnDisk answer false, so no question is asked under
    // the new name.
    if (disk.name != encounter.name) disk = {};
    // Each pass asks anew if need be; a change found once the lock is held starts another pass.
    for (;;) {
        // Also stands for "nothing to ask", which is a plain save.
        int how = IDOVERWRITE;
        if (EncounterChangedOnDisk(disk)) {
            // The file as the user is asked about it: what is saved while
            // the box waits is not what the user chose to drop.
            const FileStamp seen = StatStamp(EncounterPath(disk.name));
            how = ask();
            if (how == IDCANCEL) return EncounterSave::Cancelled;
            // The version the user agreed to drop becomes the recorded one, so the check under the
            // lock passes unless the file changed again after the question.
            if (how == IDOVERWRITE) disk.stamp = seen;
        }
        // Declared inside the loop so that `continue` gives the lock up before the next question.
        CFileLock lock;
        if (!LockEncounter(encounter.name, lock, error)) return EncounterSave::Failed;
        // A merge skips this check because it reads the file again under the lock and so takes in
        // the latest change.
        if (how != IDMERGE && EncounterChangedOnDisk(disk)) continue;
        if (how == IDMERGE) {
            // With no encounter there any more (removed, or no encounter)
            // there is nothing to merge with: this one is written as it is.
            std::string why;
            if (std::optional<CEncounter> theirs = LoadEncounter(encounter.name, why)) {
                std::optional<CEncounter> base = DecodeEncounter(disk.bytes, why);
                // With no readable base an empty one is used: items of both sides then count as
                // added, and where both have the same one this side's is kept.
                if (!base) base.emplace();
                base->name = encounter.name;
                // Replaced before the write, so the caller's encounter holds the merged state even
                // when the save then fails.
                encounter = MergeEncounters(*base, encounter, *theirs);
            }
        }
        if (!SaveEncounter(encounter, error, &disk)) return EncounterSave::Failed;
        return how == IDMERGE ? EncounterSave::Merged : EncounterSave::Saved;
    }
}

// Locks a file beside the encounters and not the encounter's own, which each save replaces. The
// name is not checked; it enters the path through its hash.
bool LockEncounter(std::string_view name, CFileLock& lock, std::string& error) {
    std::string folder;
    if (!EnsureFolder(folder, error)) return false;
    const std::string locks = JoinPath(folder, kLockFolder);
    if (!MakeFolders(locks, error)) return false;
    // Names that differ in the case of A to Z share one lock, as they may be one file where the
    // file system ignores case: "Wolves" and "wolves" both hash as "wolves".
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!lock.Lock(JoinPath(locks, HashName(folded) + ".lock"))) {
        error = lock.Error();
        return false;
    }
    return true;
}

// A name that cannot be used gives false, without a reason.
bool EncounterExists(std::string_view name) {
    return EncounterNameProblem(name).empty() && IsRegularFile(EncounterPath(name));
}

std::vector<std::string> ListEncounters() {
    std::vector<std::string> names;
    for (const DirEntry& entry : ListDirectory(ResolveCaseTolerant(kEncounterFolder))) {
        if (entry.isDirectory || !HasExtensionNoCase(entry.name, kExtension)) continue;
        // 5 is the length of ".json" and has to follow kExtension: "wolves.json" has 11 characters
        // and leaves 6.
        std::string name = entry.name.substr(0, entry.name.size() - 5);
        // Leaves out files that LoadEncounter would refuse by name, such as one called just
        // ".json".
        if (EncounterNameProblem(name).empty()) names.push_back(std::move(name));
    }
    return names;
}
