// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/PluralRule.h"

// One compiled message catalogue (a GNU .mo file), read whole into memory.
// Lookups are a binary search over its sorted table of originals; once
// loaded it is never changed, so any thread may look texts up in it.
class CCatalogue {
  public:
    // Reads the .mo file at `path`: a regular file of at most kMaxSize
    // bytes, every table and string inside it. nullptr when it cannot be
    // read or is no catalogue, with `error` saying why.
    static std::unique_ptr<CCatalogue> Load(const std::string& path, std::string& error);
    // The same from bytes in memory.
    static std::unique_ptr<CCatalogue> FromBytes(std::string bytes, std::string& error);

    // The translation of `msgid`, or nullptr when the catalogue has none.
    // The text lives as long as the catalogue.
    const char* Find(std::string_view msgid) const;
    // The form `form` (0, 1, ...) of a text with plural forms; nullptr when
    // the catalogue has none or not that many forms.
    const char* Find(std::string_view msgid, std::size_t form) const;

    // The same for a text given a context (msgctxt): one original that needs
    // two translations.
    const char* FindInContext(std::string_view context, std::string_view msgid,
                              std::size_t form = 0) const;
    // The form for a count of `n`, by the header's Plural-Forms rule (one for
    // one, another for the rest, without one).
    std::size_t PluralForm(unsigned long n) const { return m_plural.FormFor(n); }

    // Every original text with its translation, the header's empty one aside.
    std::vector<std::pair<std::string_view, std::string_view>> Entries() const;

    static constexpr std::size_t kMaxSize = 16u << 20;

  private:
    struct Entry {
        std::string_view original;
        std::string_view translation;  // the forms of a plural one apart by NULs
    };
    std::string m_bytes;
    std::vector<Entry> m_entries;  // sorted by original, bytewise
    CPluralRule m_plural;
};
