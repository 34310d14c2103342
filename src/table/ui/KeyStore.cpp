// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ui/KeyStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include "platform/Text.h"

namespace {

const QString kService = QStringLiteral("Arvendo table");

std::unique_ptr<IKeyStore>& Store() {
    static std::unique_ptr<IKeyStore> store;
    return store;
}

// Runs a job to its end, bounded: a keyring that never answers is an error.
bool RunJob(QKeychain::Job& job) {
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    job.start();
    if (!done) loop.exec();
    return done && job.error() == QKeychain::NoError;
}

}  // namespace

bool CKeychainStore::Write(const std::string& account, const std::string& secret,
                           std::string& error) {
    QKeychain::WritePasswordJob job(kService);
    job.setAutoDelete(false);
    job.setKey(ToQt(account));
    job.setTextData(ToQt(secret));
    if (RunJob(job)) return true;
    error = FromQt(job.errorString());
    return false;
}

std::optional<std::string> CKeychainStore::Read(const std::string& account) {
    QKeychain::ReadPasswordJob job(kService);
    job.setAutoDelete(false);
    job.setKey(ToQt(account));
    if (!RunJob(job)) return std::nullopt;
    return FromQt(job.textData());
}

void CKeychainStore::Remove(const std::string& account) {
    QKeychain::DeletePasswordJob job(kService);
    job.setAutoDelete(false);
    job.setKey(ToQt(account));
    RunJob(job);
}

IKeyStore& KeyStore() {
    if (!Store()) Store() = std::make_unique<CKeychainStore>();
    return *Store();
}

void SetKeyStore(std::unique_ptr<IKeyStore> store) { Store() = std::move(store); }
