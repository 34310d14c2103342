// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/Profile.h"
#include "library/SpellList.h"

// Bringing a spell list into the library of the data folder (the working
// directory): one spell file per spell and caster, casters new to the
// library appended to "arvendo.cfg" with a school section of their own.
// Planning reads and changes nothing; running the plan writes it.

enum class OnConflict { Skip, Overwrite, Rename };

struct ImportOptions {
    // Only the spells of these casters, named as the list names them (letter
    // case aside); every caster when empty.
    std::vector<std::string> casters;
    OnConflict onConflict = OnConflict::Skip;
    // Nothing at all is written when a record cannot be used.
    bool strict = false;
};

struct PlannedFile {
    enum class Action { Write, Overwrite, Skip };
    std::size_t record = 0;
    std::string name;    // the spell's
    std::string caster;  // as arvendo.cfg names it
    std::string level;   // the folder below the caster's, as written
    std::string path;    // relative to the data folder
    std::string bytes;   // the file
    Action action = Action::Write;
    bool newFolder = false;  // its level folder is made by the import
};

struct ImportPlan {
    ListFormat format = ListFormat::Auto;
    std::vector<ListFormat> formats;  // each kind of list read, once
    std::vector<PlannedFile> files;
    std::vector<ListedCaster> newCasters;  // appended to arvendo.cfg
    // The list cannot be imported at all: why.
    std::string fatal;
    std::vector<std::string> errors;     // records left out, each named
    std::vector<std::string> conflicts;  // files that exist, and what is done
    std::vector<std::string> notes;      // the rest worth telling

    std::size_t Count(PlannedFile::Action action) const;
};

// What importing `list` with `options` would write, checked against the
// library as it is now. `profile` tells which casters name their spells by
// the wizard schools alone.
ImportPlan PlanImport(const SpellList& list, const ImportOptions& options, IProfile& profile);

// The plan as lines of text: files per caster and level, casters and
// schools to add, conflicts, records left out.
std::vector<std::string> DescribePlan(const ImportPlan& plan);

// What an import did, so that it can be taken back: the files of the plan
// it put in place or began to, each overwritten file's bytes as they were,
// the folders it made, and arvendo.cfg before and after.
struct ImportJournal {
    struct Touched {
        std::size_t file = 0;  // in the plan's files
        bool overwrote = false;
        bool kept = false;  // `before` holds the file as it was
        std::string before;
    };
    std::vector<Touched> files;
    std::vector<std::string> folders;  // in the order made
    bool configWritten = false;
    bool configExisted = false;
    std::string configBefore, configAfter;

    bool Empty() const { return files.empty() && folders.empty() && !configWritten; }
};

struct ImportResult {
    std::size_t written = 0;
    std::size_t overwritten = 0;
    std::size_t skipped = 0;
    bool cancelled = false;
    // The casters arvendo.cfg gained: only those whose folder is there.
    std::vector<std::string> addedCasters;
    // Why the import stopped, or nothing was written (--strict).
    std::string error;
    ImportJournal journal;
    bool Ok() const { return error.empty(); }
};

// Told after each step of files is in place, with how many of the plan's
// files are done; false stops the import there. What was written stays,
// each file whole.
using ImportProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Writes the plan: arvendo.cfg first (atomically, under its lock, read again
// so that a change made meanwhile is kept), then the spell files.
ImportResult RunImport(const ImportPlan& plan, const ImportOptions& options,
                       const ImportProgress& progress = {});

struct UndoResult {
    std::size_t removed = 0;   // files the import made, removed
    std::size_t restored = 0;  // files it overwrote, back as they were
    bool configRestored = false;
    // What was left as it is, each named: a file changed since the import,
    // one that could not be removed or written back.
    std::vector<std::string> problems;
};

// Takes back what `result` of running `plan` wrote: the files it made are
// removed, those it overwrote written back from the copies it kept, the
// folders it made removed when empty, arvendo.cfg put back as it was. A file
// or arvendo.cfg changed since the import is left as it is and named.
UndoResult UndoImport(const ImportPlan& plan, const ImportResult& result);

// `config` with `casters` added: each name at the end of the "[New Caster]"
// section, each section at the end of the file, every other byte as it was.
// With no "[New Caster]" in `config` (an empty or new file), the section is
// made first.
std::string AppendCasters(const std::string& config, const std::vector<ListedCaster>& casters);

// The lock file that a change of arvendo.cfg holds.
inline constexpr char kConfigLock[] = ".locks/arvendo.cfg.lock";
