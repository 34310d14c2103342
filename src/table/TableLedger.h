// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "table/TableMessage.h"

// What one seat at a table has seen: every roll once (by its id), the gaps
// in each player's numbers, the messages dropped and the recent rolls a late
// joiner is sent. Not thread-safe: its owner locks it.
class CTableLedger {
  public:
    inline static constexpr std::size_t kHistoryRolls = 100;

    // True when the roll is new here (and records it); false for one seen
    // already, which is not shown again.
    bool Accept(const TableRoll& roll);
    bool Seen(const std::string& id) const { return m_ids.contains(id); }
    // Marks a blind roll as shown; false when it was revealed already.
    bool Reveal(const std::string& id);
    bool Revealed(const std::string& id) const { return m_revealed.contains(id); }

    void CountDrop(DropReason reason) { ++m_drops[static_cast<std::size_t>(reason)]; }
    int Drops(DropReason reason) const { return m_drops[static_cast<std::size_t>(reason)]; }
    int DropsTotal() const;

    // How many of the player's numbers between the first and last seen are
    // missing.
    long long Missing(const std::string& player) const;
    // "2 rolls of Mira not received", one per player with a gap.
    std::vector<std::string> GapTexts() const;

    // The last kHistoryRolls rolls `player` may see, oldest first: public
    // ones, their own for the game master, and their own blind ones once
    // revealed (a reveal is the roller's alone).
    std::vector<TableRoll> HistoryFor(const std::string& player) const;
    const TableRoll* Find(const std::string& id) const;

  private:
    struct Numbers {
        long long first = 0;
        long long last = 0;
        std::set<long long> seen;
    };
    // Ids are kept for this many rolls: far more than a session's echoes
    // and resends can reach back.
    inline static constexpr std::size_t kIdMemory = 200000;
    std::unordered_set<std::string> m_ids;
    std::deque<std::string> m_idOrder;
    std::set<std::string> m_revealed;
    std::map<std::string, Numbers> m_numbers;
    std::deque<TableRoll> m_recent;  // bounded; HistoryFor picks from it
    std::array<int, kDropReasonCount> m_drops{};
};
