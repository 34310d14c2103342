// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "books/GroupSpell.h"

// The bytes of a .bk file: the archive image of a book's groups. All integers
// little-endian; no header besides the class record ahead of the first group.
//   count     n < 0xFFFF: 16 bits; otherwise 0xFFFF, then 32 bits
//   string    L < 255: one byte; L <= 65533: 0xFF + 16 bits;
//             otherwise 0xFF, 0xFFFF + 32 bits; then the L bytes
//   tag       first group: 0xFFFF, schema (16 bits, 1), name length (16 bits,
//             11), "CGroupSpell"; every later group: 0x8001
//   file      count G, then per group: tag, caster, level, count S, S names

// The file's bytes for `groups`, each count and length in its shortest form.
std::string WriteBookArchive(const std::vector<CGroupSpell>& groups);

// Reads a whole file. Every count and string form is accepted; anything else
// (a short file, another class, another schema, another tag, bytes after the
// last group) fails with `error` naming the fault, and `groups` is left empty.
// A file written by WriteBookArchive reads back to the same groups, which
// write back to the same bytes.
bool ReadBookArchive(std::string_view bytes, std::vector<CGroupSpell>& groups, std::string& error);
