// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Translate.h"

#include <atomic>
#include <vector>

#include "text/Catalogue.h"
#include "text/TranslateState.h"

namespace {

// Looks texts up in one process-wide catalogue and falls back to the program's own text when there
// is none or it lacks the entry. Each lookup loads the pointer once and works with that copy, so a
// switch of language in another thread cannot change catalogues halfway through a call. Fill is
// separate and puts values into a finished text.
std::atomic<const CCatalogue*> g_catalogue{nullptr};

}  // namespace

// The store pairs with the acquire loads below: a thread that sees the pointer also sees the
// loaded contents.
void SetCurrentCatalogue(const CCatalogue* catalogue) { g_catalogue.store(catalogue); }

const char* Tr(const char* msgid) {
    if (!msgid) return msgid;
    const CCatalogue* cat = g_catalogue.load(std::memory_order_acquire);
    if (!cat) return msgid;
    const char* found = cat->Find(msgid);
    return found ? found : msgid;
}

const char* TrC(const char* context, const char* msgid) {
    if (!msgid || !context) return msgid;
    const CCatalogue* cat = g_catalogue.load(std::memory_order_acquire);
    if (!cat) return msgid;
    const char* found = cat->FindInContext(context, msgid);
    return found ? found : msgid;
}

const char* TrN(const char* msgid, const char* msgidPlural, unsigned long n) {
    const CCatalogue* cat = g_catalogue.load(std::memory_order_acquire);
    // The form index comes from the same catalogue that is searched, since each has its own plural
    // rule.
    const char* found = cat && msgid ? cat->Find(msgid, cat->PluralForm(n)) : nullptr;
    // The program's own texts have a form for one and one for the rest.
    return found ? found : (n == 1 ? msgid : msgidPlural);
}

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
                // A number without a value stays as written: "%3" with two values remains "%3".
                if (n < given.size()) {
                    // The inserted value is not scanned again, so a "%1" inside it stays literal.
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
