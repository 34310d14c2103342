// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/TableLedger.h"

#include "text/Translate.h"

namespace {
// Enough recent rolls that kHistoryRolls visible ones remain for any player.
constexpr std::size_t kRecentRolls = 2000;
}  // namespace

// Takes in a roll by its id, so an echo or a resend changes nothing, then updates the player's
// numbers and the recent rolls.
bool CTableLedger::Accept(const TableRoll& roll) {
    if (!m_ids.insert(roll.id).second) return false;
    m_idOrder.push_back(roll.id);
    // Set and queue hold the same ids, the oldest in front. An id pushed out here would count as
    // new if it came again.
    if (m_idOrder.size() > kIdMemory) {
        m_ids.erase(m_idOrder.front());
        m_idOrder.pop_front();
    }
    Numbers& n = m_numbers[roll.player];
    // The zeros in a new Numbers are not real numbers; taking the minimum with them would set
    // first to 0 and report a gap.
    if (n.seen.empty()) {
        n.first = n.last = roll.seq;
    } else {
        n.first = std::min(n.first, roll.seq);
        n.last = std::max(n.last, roll.seq);
    }
    n.seen.insert(roll.seq);
    m_recent.push_back(roll);
    if (m_recent.size() > kRecentRolls) m_recent.pop_front();
    return true;
}

// The id is recorded even if no such roll is held, so a reveal may come before its roll.
bool CTableLedger::Reveal(const std::string& id) { return m_revealed.insert(id).second; }

int CTableLedger::DropsTotal() const {
    int total = 0;
    for (int d : m_drops) total += d;
    return total;
}

long long CTableLedger::Missing(const std::string& player) const {
    const auto it = m_numbers.find(player);
    if (it == m_numbers.end()) return 0;
    const Numbers& n = it->second;
    // With 3, 4 and 7 seen, the span is 7 - 3 + 1 = 5, less 3 seen, so 2 are missing. Numbers
    // before the first one seen do not count, which spares a late joiner a false gap.
    return (n.last - n.first + 1) - static_cast<long long>(n.seen.size());
}

std::vector<std::string> CTableLedger::GapTexts() const {
    std::vector<std::string> texts;
    for (const auto& [player, n] : m_numbers) {
        const long long missing = Missing(player);
        if (missing <= 0) continue;
        texts.push_back(Fill(TrN("%1 roll of %2 not received", "%1 rolls of %2 not received",
                                 static_cast<unsigned long>(missing)),
                             {std::to_string(missing), player}));
    }
    return texts;
}

std::vector<TableRoll> CTableLedger::HistoryFor(const std::string& player) const {
    std::vector<TableRoll> picked;
    // Walks from the newest roll back, so the limit keeps the latest ones; the return turns them
    // round to oldest first.
    for (auto it = m_recent.rbegin(); it != m_recent.rend() && picked.size() < kHistoryRolls;
         ++it) {
        const bool visible =
            it->mode == RollMode::Public ||
            (it->mode == RollMode::GmOnly && it->player == player) ||
            (it->mode == RollMode::Blind && it->player == player && m_revealed.contains(it->id));
        if (visible) picked.push_back(*it);
    }
    return {picked.rbegin(), picked.rend()};
}

// The pointer leads into m_recent and is good until a later Accept drops that roll from the front.
const TableRoll* CTableLedger::Find(const std::string& id) const {
    for (auto it = m_recent.rbegin(); it != m_recent.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}
