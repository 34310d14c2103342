// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "table/TableInvitation.h"

// Arvendo's folder of table state: <state>/table, private (0700).
std::string TableStateFolder();

struct TableHostSettings {
    std::string table = "table";
    std::string address = "0.0.0.0";
    int port = kDefaultTablePort;
    std::string gameMaster = "GM";
    // Both or neither: the listener then speaks TLS only.
    std::string certFile;
    std::string keyFile;
};

// A table's broker run on this computer: mosquitto with a configuration of
// our own in the state folder (anonymous clients refused, a password file
// made with mosquitto_passwd, an ACL that gives each player their own topics
// and the game master alone the secret ones), every file private and written
// whole. The broker runs as a child process and is stopped with it.
class CTableHost {
  public:
    explicit CTableHost(std::string folder = TableStateFolder());
    ~CTableHost();
    CTableHost(const CTableHost&) = delete;
    CTableHost& operator=(const CTableHost&) = delete;

    // The path of the broker's program; empty when mosquitto is not installed.
    static std::string FindBroker();
    static std::string FindPasswdTool();

    // Writes the configuration, the ACL and a password file holding the game
    // master's account with a new key. False with `error` when it cannot.
    bool Prepare(const TableHostSettings& settings, std::string& error);
    // The settings of the table prepared in the folder (by this or another run).
    bool Load(std::string& error);
    const TableHostSettings& Settings() const { return m_settings; }
    // The game master's own invitation, to this computer.
    const TableInvitation& GameMaster() const { return m_gm; }

    // A player's invitation with a new key of their own, added to the
    // password file (replacing the player's old key); a running broker
    // reloads it. `host` is the name players reach this computer by.
    std::optional<TableInvitation> Invite(const std::string& player, const std::string& host,
                                          std::string& error);

    // Starts the broker and waits (a few seconds at most) until it listens.
    bool Start(std::string& error);
    void Stop();
    bool Running();
    // The broker of this folder's table that runs now, here or in another
    // process of this user; 0 when none.
    pid_t BrokerPid();
    // Asks the running broker to read its password and ACL files again.
    bool Reload();

    std::string ConfigPath() const;
    std::string PasswordPath() const;
    std::string AclPath() const;

  private:
    bool WritePassword(const std::string& user, const std::string& key, std::string& error);
    bool WaitListening(std::string& error);

    std::string m_folder;
    TableHostSettings m_settings;
    TableInvitation m_gm;
    pid_t m_child = 0;
};

// The host name players reach this computer by, for an invitation.
std::string ThisHostName();
