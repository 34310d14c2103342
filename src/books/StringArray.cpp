#include "books/StringArray.h"

#include <cstdint>

CStringArray::CStringArray(std::initializer_list<std::string_view> names) {
    for (std::string_view s : names) push_back(s);
}

CStringArray::CStringArray(const std::vector<std::string>& names) {
    for (const std::string& s : names) push_back(s);
}

void CStringArray::AppendPrefix(std::string& out, std::size_t length) {
    auto put16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    if (length < 255) {
        out.push_back(static_cast<char>(length));
        return;
    }
    out.push_back(static_cast<char>(0xFF));
    if (length <= 65533) {
        put16(static_cast<std::uint16_t>(length));
        return;
    }
    put16(0xFFFF);
    const auto n = static_cast<std::uint32_t>(length);
    put16(static_cast<std::uint16_t>(n & 0xFFFF));
    put16(static_cast<std::uint16_t>(n >> 16));
}

std::string CStringArray::Encode(std::string_view s) const {
    std::string out;
    out.reserve(PrefixSize(s.size()) + s.size());
    AppendPrefix(out, s.size());
    out.append(s);
    return out;
}

std::size_t CStringArray::LengthAt(std::size_t start, std::size_t& prefix) const {
    const auto* p = reinterpret_cast<const unsigned char*>(Encoded().data()) + start;
    if (p[0] != 0xFF) {
        prefix = 1;
        return p[0];
    }
    const std::size_t n16 = static_cast<std::size_t>(p[1] | (p[2] << 8));
    if (n16 != 0xFFFF) {
        prefix = 3;
        return n16;
    }
    prefix = 7;
    return static_cast<std::size_t>(p[3]) | (static_cast<std::size_t>(p[4]) << 8) |
           (static_cast<std::size_t>(p[5]) << 16) | (static_cast<std::size_t>(p[6]) << 24);
}

std::string_view CStringArray::operator[](std::size_t i) const {
    std::size_t prefix = 0;
    const std::size_t length = LengthAt(m_starts[i], prefix);
    return Encoded().substr(m_starts[i] + prefix, length);
}

void CStringArray::Own() {
    if (!m_shared) return;
    m_bytes.assign(m_sharedBytes);
    m_shared.reset();
    m_sharedBytes = {};
}

void CStringArray::push_back(std::string_view s) {
    Own();
    m_starts.push_back(static_cast<Start>(m_bytes.size()));
    AppendPrefix(m_bytes, s.size());
    m_bytes.append(s);
}

void CStringArray::insert(std::size_t i, std::string_view s) {
    if (i >= size()) {
        push_back(s);
        return;
    }
    Own();
    const std::string encoded = Encode(s);
    const Start at = m_starts[i];
    m_bytes.insert(at, encoded);
    m_starts.insert(m_starts.begin() + static_cast<std::ptrdiff_t>(i), at);
    for (std::size_t k = i + 1; k < m_starts.size(); ++k)
        m_starts[k] += static_cast<Start>(encoded.size());
}

void CStringArray::erase(std::size_t i) {
    Own();
    std::size_t prefix = 0;
    const std::size_t width = LengthAt(m_starts[i], prefix) + prefix;
    m_bytes.erase(m_starts[i], width);
    m_starts.erase(m_starts.begin() + static_cast<std::ptrdiff_t>(i));
    for (std::size_t k = i; k < m_starts.size(); ++k) m_starts[k] -= static_cast<Start>(width);
}

void CStringArray::clear() {
    m_shared.reset();
    m_sharedBytes = {};
    m_bytes.clear();
    m_starts.clear();
}

void CStringArray::AssignEncoded(std::string_view bytes, Starts starts) {
    m_shared.reset();
    m_sharedBytes = {};
    m_bytes.assign(bytes);
    m_starts = std::move(starts);
}

void CStringArray::ShareEncoded(std::shared_ptr<const char[]> buffer, std::string_view bytes,
                                Starts starts) {
    if (!buffer) {
        AssignEncoded(bytes, std::move(starts));
        return;
    }
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_shared = std::move(buffer);
    m_sharedBytes = bytes;
    m_starts = std::move(starts);
}
