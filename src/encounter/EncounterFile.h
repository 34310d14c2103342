// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encounter/Encounter.h"
#include "files/FileLock.h"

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

// Reads the saved encounter `name`; empty, with `error`, when there is none
// or it does not read.
std::optional<CEncounter> LoadEncounter(std::string_view name, std::string& error);
// Saves it as Encounters/<its name>.json, making the folder when missing.
bool SaveEncounter(const CEncounter& encounter, std::string& error);
// Takes the lock of the encounter `name`, waiting for another holder.
bool LockEncounter(std::string_view name, CFileLock& lock, std::string& error);
// Whether the saved encounter exists.
bool EncounterExists(std::string_view name);
// The names of the saved encounters, sorted.
std::vector<std::string> ListEncounters();
