#include "accounts/PasswordStore.h"

#include <QEventLoop>
#include <QHash>
#include <qt6keychain/keychain.h>

namespace qv {

namespace {

const QString kService = QStringLiteral("Quorvane");

QHash<QString, QString>& memoryOnly()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

bool keyringMissing(QKeychain::Error e)
{
    return e == QKeychain::NoBackendAvailable || e == QKeychain::NotImplemented || e == QKeychain::OtherError ||
           e == QKeychain::AccessDenied || e == QKeychain::AccessDeniedByUser;
}

// Runs a job to its end; the job deletes itself once it has finished. A job that never finished (its loop was
// ended from outside) failed: it never counts as stored or read.
template <class Job> QKeychain::Error run(Job* job, QString* text = nullptr)
{
    QEventLoop loop;
    QKeychain::Error error = QKeychain::OtherError;
    bool finished = false;
    // The loop is the context: an answer after this function has returned reaches nothing.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        finished = true;
        error = done->error();
        if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) {
            if (text && error == QKeychain::NoError) *text = static_cast<QKeychain::ReadPasswordJob*>(done)->textData();
        }
        loop.quit();
    });
    job->start();
    if (!finished) loop.exec();
    return finished ? error : QKeychain::OtherError;
}

} // namespace

PasswordStore::Result PasswordStore::save(const QString& accountId, const QString& password)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setInsecureFallback(false); // never a settings file in clear text
    job->setKey(accountId);
    job->setTextData(password);
    if (run(job) == QKeychain::NoError) {
        memoryOnly().remove(accountId);
        return Result::Stored;
    }
    memoryOnly().insert(accountId, password);
    return Result::InMemoryOnly;
}

std::optional<QString> PasswordStore::read(const QString& accountId)
{
    const auto kept = memoryOnly().constFind(accountId);
    if (kept != memoryOnly().constEnd()) return kept.value();
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setInsecureFallback(false);
    job->setKey(accountId);
    QString text;
    if (run(job, &text) == QKeychain::NoError) return text;
    return std::nullopt;
}

void PasswordStore::remove(const QString& accountId)
{
    memoryOnly().remove(accountId);
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setInsecureFallback(false);
    job->setKey(accountId);
    run(job);
}

bool PasswordStore::keyringAvailable()
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setInsecureFallback(false);
    job->setKey(QStringLiteral("probe"));
    return !keyringMissing(run(job));
}

} // namespace qv
