// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "host/Profile.h"

// The library of the data folder written out as one document: every spell
// file of every caster of arvendo.cfg (or of one), with its caster, level
// folder, file name, fields and lines, and the casters' school groups. JSON
// strings are UTF-8: a file whose bytes are not is given decoded as
// Windows-1252 with "encoding": "windows-1252", and importing the document
// writes its bytes back as they were.

enum class ExportForm { Json, Csv };

struct ExportResult {
    std::string document;
    std::size_t spells = 0;
    // Files that could not be read, each named; the document has the rest.
    std::vector<std::string> problems;
    // The library cannot be exported at all: why.
    std::string fatal;
};

// `caster` empty: every caster.
ExportResult ExportLibrary(const std::string& caster, ExportForm form, IProfile& profile);
