// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

// Where the windows keep a table's key: the desktop's keyring, never the
// profile. Tests install a store in memory.
class IKeyStore {
  public:
    virtual ~IKeyStore() = default;
    virtual bool Write(const std::string& account, const std::string& secret,
                       std::string& error) = 0;
    virtual std::optional<std::string> Read(const std::string& account) = 0;
    virtual void Remove(const std::string& account) = 0;
};

class CMemoryKeyStore final : public IKeyStore {
  public:
    bool Write(const std::string& account, const std::string& secret, std::string&) override {
        m_keys[account] = secret;
        return true;
    }
    std::optional<std::string> Read(const std::string& account) override {
        const auto it = m_keys.find(account);
        if (it == m_keys.end()) return std::nullopt;
        return it->second;
    }
    void Remove(const std::string& account) override { m_keys.erase(account); }

  private:
    std::map<std::string, std::string> m_keys;
};

// The desktop's keyring through QtKeychain (the Secret Service, KWallet ...).
// Each call waits for the keyring, a few seconds at most.
class CKeychainStore final : public IKeyStore {
  public:
    bool Write(const std::string& account, const std::string& secret, std::string& error) override;
    std::optional<std::string> Read(const std::string& account) override;
    void Remove(const std::string& account) override;
};

IKeyStore& KeyStore();
// nullptr: the keyring again.
void SetKeyStore(std::unique_ptr<IKeyStore> store);
