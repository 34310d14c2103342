// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Catalogue.h"

#include <algorithm>
#include <cstring>

#include "files/RegularFile.h"

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;

std::uint32_t Word(const std::string& b, std::size_t at, bool swapped) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
        v |= swapped ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    return v;
}

// The string that the table entry at `at` describes, when it lies wholly
// inside the file and ends with its NUL.
bool StringAt(const std::string& b, std::size_t at, bool swapped, std::string_view& out) {
    if (at + 8 > b.size()) return false;
    const std::size_t length = Word(b, at, swapped);
    const std::size_t offset = Word(b, at + 4, swapped);
    if (offset > b.size() || length >= b.size() - offset || b[offset + length] != '\0')
        return false;
    out = std::string_view(b.data() + offset, length);
    return true;
}

}  // namespace

std::unique_ptr<CCatalogue> CCatalogue::Load(const std::string& path, std::string& error) {
    CRegularFile file;
    if (!file.Open(path)) {
        error = "not a regular file: " + path;
        return nullptr;
    }
    if (file.Size() > kMaxSize) {
        error = "too large or unreadable: " + path;
        return nullptr;
    }
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    if (file.Failed()) {
        error = "cannot read " + path;
        return nullptr;
    }
    return FromBytes(std::move(bytes), error);
}

std::unique_ptr<CCatalogue> CCatalogue::FromBytes(std::string bytes, std::string& error) {
    std::unique_ptr<CCatalogue> cat(new CCatalogue());
    cat->m_bytes = std::move(bytes);
    const std::string& b = cat->m_bytes;
    if (b.size() < 20 || b.size() > kMaxSize) {
        error = "not a message catalogue";
        return nullptr;
    }
    const std::uint32_t magic = Word(b, 0, false);
    if (magic != kMagic && magic != kMagicSwapped) {
        error = "not a message catalogue";
        return nullptr;
    }
    const bool swapped = magic == kMagicSwapped;
    if (Word(b, 4, swapped) >> 16 > 1) {
        error = "a catalogue of an unknown revision";
        return nullptr;
    }
    const std::size_t count = Word(b, 8, swapped);
    const std::size_t originals = Word(b, 12, swapped);
    const std::size_t translations = Word(b, 16, swapped);
    if (count > b.size() / 16) {
        error = "a damaged catalogue";
        return nullptr;
    }
    cat->m_entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view original, translation;
        if (!StringAt(b, originals + 8 * i, swapped, original) ||
            !StringAt(b, translations + 8 * i, swapped, translation)) {
            error = "a damaged catalogue";
            return nullptr;
        }
        // A plural form's original holds both forms; ours look up the first.
        original = original.substr(0, std::strlen(original.data()));
        cat->m_entries.push_back({original, translation});
    }
    // msgfmt writes the originals sorted; a catalogue that is not is no GNU
    // catalogue, and would make the search miss.
    const bool sorted = std::is_sorted(
        cat->m_entries.begin(), cat->m_entries.end(),
        [](const Entry& a, const Entry& c) { return a.original.compare(c.original) < 0; });
    if (!sorted) {
        error = "a catalogue whose originals are not sorted";
        return nullptr;
    }
    // The header, the empty original's translation, sorts first.
    if (!cat->m_entries.empty() && cat->m_entries.front().original.empty())
        if (auto rule = CPluralRule::FromHeader(cat->m_entries.front().translation))
            cat->m_plural = *rule;
    return cat;
}

const char* CCatalogue::Find(std::string_view msgid) const { return Find(msgid, 0); }

const char* CCatalogue::Find(std::string_view msgid, std::size_t form) const {
    // The empty original is the catalogue's header, never a translation.
    if (msgid.empty()) return nullptr;
    const auto it = std::lower_bound(
        m_entries.begin(), m_entries.end(), msgid,
        [](const Entry& e, std::string_view key) { return e.original.compare(key) < 0; });
    if (it == m_entries.end() || it->original != msgid) return nullptr;
    std::string_view forms = it->translation;
    for (; form > 0; --form) {
        const std::size_t end = forms.find('\0');
        if (end == std::string_view::npos) return nullptr;
        forms.remove_prefix(end + 1);
    }
    // Each form ends at a NUL: the next form's, or the one after the string.
    return forms.empty() || forms.front() == '\0' ? nullptr : forms.data();
}

const char* CCatalogue::FindInContext(std::string_view context, std::string_view msgid,
                                      std::size_t form) const {
    // msgfmt writes such an original as the context, an EOT, then the text.
    std::string key;
    key.reserve(context.size() + 1 + msgid.size());
    key.append(context).append(1, '\x04').append(msgid);
    return Find(key, form);
}

std::vector<std::pair<std::string_view, std::string_view>> CCatalogue::Entries() const {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    for (const Entry& e : m_entries)
        if (!e.original.empty())
            out.emplace_back(e.original, e.translation.substr(0, e.translation.find('\0')));
    return out;
}
