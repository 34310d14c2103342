// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Translate.h"

#include <vector>

const char* Tr(const char* msgid) { return msgid; }

std::string Fill(std::string_view text, std::initializer_list<std::string_view> values) {
    const std::vector<std::string_view> given(values);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (next >= '1' && next <= '9') {
                const auto n = static_cast<std::size_t>(next - '1');
                if (n < given.size()) {
                    out += given[n];
                    ++i;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}
