// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "dice/RollLog.h"
#include "table/TableClient.h"
#include "table/TableMessage.h"

// A seat's rolls and reveals as they come, the others' rolls kept in a roll log.
class CSeat final : public ITableListener {
  public:
    explicit CSeat(std::string me = {}, std::string logFolder = {})
        : m_me(std::move(me)), m_logFolder(std::move(logFolder)) {}
    void OnRoll(const TableRoll& roll, bool) override {
        std::lock_guard lock(m_mutex);
        // The log entry is written before the roll is added to m_rolls, under one lock, so a test
        // that sees the roll in Rolls() can rely on the log holding it. The seat's own rolls are
        // skipped, and an empty folder turns logging off.
        if (!m_logFolder.empty() && roll.player != m_me)
            CRollLog(m_logFolder).Append(TableLogEntry(roll));
        m_rolls.push_back(roll);
    }
    void OnRevealed(const std::string& id) override {
        std::lock_guard lock(m_mutex);
        m_revealed.push_back(id);
    }
    // Returns a copy made under the lock, so the caller can walk it while more rolls come.
    std::vector<TableRoll> Rolls() {
        std::lock_guard lock(m_mutex);
        return m_rolls;
    }
    std::vector<std::string> Revealed() {
        std::lock_guard lock(m_mutex);
        return m_revealed;
    }

  private:
    std::string m_me, m_logFolder;
    std::mutex m_mutex;
    std::vector<TableRoll> m_rolls;
    std::vector<std::string> m_revealed;
};
