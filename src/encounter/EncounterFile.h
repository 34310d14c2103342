// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encounter/Encounter.h"
#include "files/FileLock.h"
#include "files/FileStamp.h"

// Saved encounters: Encounters/<name>.json in the data folder, one JSON
// document, replaced whole at each save (CAtomicFile). A read-change-write
// holds the encounter's lock, Encounters/.locks/<name>.lock.

inline constexpr const char* kEncounterFolder = "Encounters";
// The largest file read, and the longest name.
inline constexpr std::size_t kMaxEncounterFileBytes = 4u * 1024u * 1024u;
inline constexpr std::size_t kMaxEncounterNameBytes = 100;

// Why `name` cannot name a saved encounter (empty when it can): it must be
// one plain file name, not starting with a dot, without control characters.
std::string EncounterNameProblem(std::string_view name);

// Encounters/<name>.json
std::string EncounterPath(std::string_view name);

// The encounter as its document, and back; empty, with `error` saying
// what is wrong, when the text is not one.
std::string EncodeEncounter(const CEncounter& encounter);
std::optional<CEncounter> DecodeEncounter(std::string_view text, std::string& error);

// A saved encounter's file as one program read or last saved it: what tells
// whether another program changed it since, and the bytes it held then (the
// base of a merge).
struct EncounterOnDisk {
    std::string name;  // empty: none read or saved
    FileStamp stamp;
    std::string bytes;
};

// Reads the saved encounter `name`; empty, with `error`, when there is none
// or it does not read. `disk`, when given, records the file read.
std::optional<CEncounter> LoadEncounter(std::string_view name, std::string& error,
                                        EncounterOnDisk* disk = nullptr);
// Saves it as Encounters/<its name>.json, making the folder when missing.
// `disk`, when given, records the file written (call it under the lock).
bool SaveEncounter(const CEncounter& encounter, std::string& error,
                   EncounterOnDisk* disk = nullptr);
// Whether the file `disk` records is no longer what it recorded: replaced,
// changed or removed by another program. A file only touched, or written
// again with the same bytes, is not changed (and `disk` takes its stamp).
bool EncounterChangedOnDisk(EncounterOnDisk& disk);

enum class EncounterSave { Saved, Merged, Cancelled, Failed };
// Saves `encounter` under its lock, as a window does. When its file is the
// one `disk` records and another program changed it since, `ask` chooses:
// IDMERGE (the file read again under the lock and `encounter` becomes
// MergeEncounters of it with this side's changes since `disk`), IDOVERWRITE,
// or IDCANCEL (nothing written). The question is asked with the lock not
// held, so that the command line never waits on a box; a change made while
// it is asked is looked at again under the lock. `disk` then records the
// file written. Under another name than `disk`'s nothing is asked (the user
// chose that file).
EncounterSave SaveEncounterChecked(CEncounter& encounter, EncounterOnDisk& disk,
                                   const std::function<int()>& ask, std::string& error);
// Takes the lock of the encounter `name`, waiting for another holder.
bool LockEncounter(std::string_view name, CFileLock& lock, std::string& error);
// Whether the saved encounter exists.
bool EncounterExists(std::string_view name);
// The names of the saved encounters, sorted.
std::vector<std::string> ListEncounters();
