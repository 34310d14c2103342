// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "table/TableClient.h"
#include "table/TableHost.h"
#include "table/TableKeep.h"

// The windows' seat at a table: the client, the broker when this computer
// hosts it, and the roll mode the windows roll in. Every roll the windows
// log goes to the table in the current mode; the others' rolls go into the
// local roll log (source "table:<player>"). The network's news arrives on
// the GUI thread as Changed.
class CTableSession : public QObject {
    Q_OBJECT
  public:
    CTableSession();
    ~CTableSession() override;

    // Joins (leaving any table first); the key goes to the keyring. False
    // with `error` when the client cannot start; a refused key is told by
    // Changed and StateText.
    bool Join(const KeptTable& seat, std::string& error);
    void Leave();
    // Hosts a table here and joins it as its game master.
    bool Host(const TableHostSettings& settings, std::string& error);
    // A player's invitation to this computer's table.
    std::optional<TableInvitation> Invite(const std::string& player, const std::string& host,
                                          std::string& error);

    bool Joined() const { return m_client != nullptr; }
    bool Hosting() const { return m_host && m_host->Running(); }
    const KeptTable& Seat() const { return m_seat; }
    TableState State() const;
    // "At the table Thursday as Mira — 4 players", or what keeps it from it;
    // empty when at no table.
    std::string StateText() const;
    std::vector<std::string> GapTexts() const;

    // A blind roll of this user not revealed yet: the roller sees "?" (the
    // game master sees it whole). Also after leaving the table.
    bool HiddenFromMe(const RollLogEntry& entry) const;
    // True while the windows' rolls are blind to this seat: their results
    // are not shown.
    bool HidesRolls() const;
    // Gives a roll the windows show before logging it the marks the table's
    // tap would: its id, the mode, and hidden when blind to this seat.
    void MarkForTable(RollLogEntry& entry) const;
    // The game master may reveal the entry: another player's blind roll.
    bool CanReveal(const RollLogEntry& entry) const;
    // Shows the entry's roller its value; false when it cannot be.
    bool Reveal(const RollLogEntry& entry);
    // The game master revealed the entry in this run.
    bool RevealedByMe(const RollLogEntry& entry) const;

    RollMode Mode() const { return static_cast<RollMode>(m_mode.load()); }
    void SetMode(RollMode mode) { m_mode = static_cast<int>(mode); }

    // The seat as the profile's [Table] keeps it, the key from the keyring.
    static std::optional<KeptTable> Remembered();
    static std::string KeyAccount(const TableInvitation& invitation);

  Q_SIGNALS:
    void Changed();
    // Another seat's roll was handed to the roll log.
    void Received();
    // The game master revealed one of this seat's blind rolls.
    void Revealed();

  private:
    class CListener;
    void Remember(const KeptTable& seat, std::string& error);

    KeptTable m_seat;
    std::unique_ptr<CListener> m_listener;
    std::unique_ptr<CTableClient> m_client;
    std::unique_ptr<CTableHost> m_host;
    std::atomic<int> m_mode{static_cast<int>(RollMode::Public)};
    void LoadRevealed() const;
    mutable std::mutex m_hiddenMutex;
    mutable bool m_revealedRead = false;
    mutable std::set<std::string> m_revealed;  // the blind book's revealed ids
};

// The program's one session.
CTableSession& TableSession();
