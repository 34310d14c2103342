// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TableInvitation.h"

#include <arpa/inet.h>

#include <charconv>

#include "text/Translate.h"

namespace {

// Checks and converts table invitations between their text form and a TableInvitation.
// ParseInvitation cuts the text at its separators from left to right and passes the host, table,
// player and key through the IsTable... checks, so a result it returns satisfies them.
// FormatInvitation is the way back and checks nothing. No state is shared, and a failed parse
// gives its reason through the caller's error string.
constexpr std::string_view kScheme = "arvendo-table://";

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

bool AllNameChars(std::string_view s) {
    for (char c : s)
        if (!IsNameChar(c)) return false;
    return true;
}

}  // namespace

bool IsTableName(std::string_view name) {
    // The empty name needs its own test, because AllNameChars is true for an empty text.
    return !name.empty() && name.size() <= kMaxTableNameLength && AllNameChars(name);
}

bool IsTableKey(std::string_view key) {
    return key.size() >= kMinTableKeyLength && key.size() <= kMaxTableKeyLength &&
           AllNameChars(key);
}

bool IsTableHost(std::string_view host) {
    // Brackets mark an IPv6 address, and inet_pton judges what stands between them. "[::1]"
    // passes; a bare "::1" falls through and fails below, as ':' is not an allowed character
    // there.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const std::string inner(host.substr(1, host.size() - 2));
        in6_addr addr{};
        return ::inet_pton(AF_INET6, inner.c_str(), &addr) == 1;
    }
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.')
        return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok) return false;
    }
    // Two dots in a row would mean an empty label, as in "a..b". One dot at the end is accepted.
    return host.find("..") == std::string_view::npos;
}

std::optional<TableInvitation> ParseInvitation(std::string_view text, std::string& error) {
    auto fail = [&](std::string why) -> std::optional<TableInvitation> {
        error = std::move(why);
        return std::nullopt;
    };
    if (!text.starts_with(kScheme)) return fail(_("an invitation starts with arvendo-table://"));
    std::string_view rest = text.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return fail(_("the invitation names no table"));
    const std::string_view authority = rest.substr(0, slash);
    rest = rest.substr(slash + 1);
    // The last colon is the one before the port, since an IPv6 host has colons of its own:
    // "[::1]:1883" gives the host "[::1]" and the port text "1883".
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == authority.size())
        return fail(_("the invitation names no port"));
    TableInvitation inv;
    inv.host = std::string(authority.substr(0, colon));
    if (!IsTableHost(inv.host)) return fail(_("the invitation's host is not a host name"));
    const std::string_view portText = authority.substr(colon + 1);
    const auto [end, ec] =
        std::from_chars(portText.data(), portText.data() + portText.size(), inv.port);
    // The whole port text must be used up, so "1883x" fails. The range test refuses negative
    // numbers, and the test for a leading '0' keeps "01883" from being a second spelling of 1883.
    if (ec != std::errc() || end != portText.data() + portText.size() || inv.port < 1 ||
        inv.port > 65535 || portText.front() == '0')
        return fail(_("the invitation's port is not a number from 1 to 65535"));
    const std::size_t question = rest.find('?');
    if (question == std::string_view::npos)
        return fail(_("the invitation names no player and no key"));
    inv.table = std::string(rest.substr(0, question));
    if (!IsTableName(inv.table))
        return fail(_("the table's name is 1 to 32 letters, digits, _ or -"));
    std::string_view query = rest.substr(question + 1);
    bool havePlayer = false;
    bool haveKey = false;
    while (true) {
        // Each round takes one name=value pair up to the next '&'. A trailing '&' leaves an empty
        // pair, which has no '=' and fails.
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::size_t eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        if (eq == std::string_view::npos) return fail(_("the invitation's parameters are broken"));
        if (name == "player" && !havePlayer) {
            havePlayer = true;
            inv.player = std::string(value);
            if (!IsTableName(inv.player))
                return fail(_("the player's name is 1 to 32 letters, digits, _ or -"));
        } else if (name == "key" && havePlayer && !haveKey) {
            haveKey = true;
            inv.key = std::string(value);
            if (!IsTableKey(inv.key))
                return fail(_("the key is 16 to 128 letters, digits, _ or -"));
        } else {
            return fail(_("the invitation holds a parameter other than one player and one key"));
        }
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    if (!havePlayer || !haveKey) return fail(_("the invitation names no player and no key"));
    return inv;
}

// Nothing is escaped, which the restricted names and keys do not need. The text parses back to an
// equal invitation only if the fields pass the checks above.
std::string FormatInvitation(const TableInvitation& inv) {
    return std::string(kScheme) + inv.host + ":" + std::to_string(inv.port) + "/" + inv.table +
           "?player=" + inv.player + "&key=" + inv.key;
}

bool IsLocalHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]" || host == "localhost.localdomain") return true;
    const std::string h(host);
    in_addr addr{};
    if (::inet_pton(AF_INET, h.c_str(), &addr) == 1) return (ntohl(addr.s_addr) >> 24) == 127;
    return false;
}
