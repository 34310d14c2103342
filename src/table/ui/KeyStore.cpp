// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ui/KeyStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include "platform/Text.h"
#include "text/Translate.h"

namespace {

const QString kService = QStringLiteral("Arvendo table");

std::unique_ptr<IKeyStore>& Store() {
    static std::unique_ptr<IKeyStore> store;
    return store;
}

struct JobResult {
    bool done = false;
    bool ok = false;
    QString text;
    QString error;
};

// Runs a job, waiting for its end a few seconds at most: a keyring that
// never answers is an error. The job deletes itself when it ends, so one
// that outlives the wait (a prompt left open) finds nothing of ours gone.
std::shared_ptr<JobResult> RunJob(QKeychain::Job* job) {
    auto result = std::make_shared<JobResult>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [result, waiting](QKeychain::Job* j) {
        result->done = true;
        result->ok = j->error() == QKeychain::NoError;
        result->error = j->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j))
            result->text = read->textData();
        if (waiting) waiting->quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    job->start();
    if (!result->done) loop.exec();
    return result;
}

}  // namespace

bool CKeychainStore::Write(const std::string& account, const std::string& secret,
                           std::string& error) {
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(ToQt(account));
    job->setTextData(ToQt(secret));
    const auto result = RunJob(job);
    if (result->ok) return true;
    error = result->done ? FromQt(result->error) : std::string(_("the keyring did not answer"));
    return false;
}

std::optional<std::string> CKeychainStore::Read(const std::string& account) {
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(ToQt(account));
    const auto result = RunJob(job);
    if (!result->ok) return std::nullopt;
    return FromQt(result->text);
}

void CKeychainStore::Remove(const std::string& account) {
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(ToQt(account));
    RunJob(job);
}

IKeyStore& KeyStore() {
    if (!Store()) Store() = std::make_unique<CKeychainStore>();
    return *Store();
}

void SetKeyStore(std::unique_ptr<IKeyStore> store) { Store() = std::move(store); }
