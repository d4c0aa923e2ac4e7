#include "accounts/PasswordStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <qt6keychain/keychain.h>

namespace qv {

namespace {

const QString kService = QStringLiteral("Quorvane");

// Longer than the D-Bus call's own limit (25 s), so that limit is what normally ends a keyring that does not
// answer; this one only covers an unlock prompt left open.
constexpr auto kLongestWait = std::chrono::seconds(30);

QMutex& memoryLock()
{
    static QMutex m;
    return m;
}

QHash<QString, QString>& memoryOnly()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

bool keyringMissing(QKeychain::Error e)
{
    return e == QKeychain::NoBackendAvailable || e == QKeychain::NotImplemented ||
           e == QKeychain::OtherError || e == QKeychain::AccessDenied || e == QKeychain::AccessDeniedByUser;
}

struct Answer
{
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// The keyring's jobs answer through an event loop: they run on a thread of their own, whose loop is that
// thread's only one, so no caller spins a loop of its own while the keyring thinks. The thread lives until
// the application object goes.
class KeyringThread
{
  public:
    // Null once the application object is going.
    static QObject* context()
    {
        static KeyringThread* t = new KeyringThread;
        return t->m_stopped ? nullptr : t->m_context;
    }

  private:
    KeyringThread()
    {
        s_self = this;
        m_thread.setObjectName(QStringLiteral("keyring"));
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread.start();
        // The thread ends before the application object goes: a running QThread may not be destroyed.
        if (QCoreApplication::instance()) qAddPostRoutine(stop);
    }
    static void stop()
    {
        s_self->m_stopped = true;
        s_self->m_thread.quit();
        s_self->m_thread.wait();
    }

    static inline KeyringThread* s_self = nullptr;
    QThread m_thread;
    QObject* m_context = nullptr;
    std::atomic<bool> m_stopped{false};
};

// Starts the job made by make on the keyring thread and waits for its answer there. A job that never
// answered failed: it never counts as stored or read (its late answer reaches nothing).
template <class Job> Answer run(std::function<Job*()> make)
{
    QObject* context = KeyringThread::context();
    if (!context) return {};
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    QMetaObject::invokeMethod(context, [make, promise] {
        Job* job = make();
        QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* done) {
            Answer a;
            a.error = done->error();
            if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) {
                if (a.error == QKeychain::NoError)
                    a.text = static_cast<QKeychain::ReadPasswordJob*>(done)->textData();
            }
            try {
                promise->set_value(a);
            } catch (const std::future_error&) {
                // answered before: the first answer counts
            }
        });
        job->start(); // the job deletes itself once it has finished
    });
    if (answer.wait_for(kLongestWait) != std::future_status::ready) return {};
    return answer.get();
}

} // namespace

PasswordStore::Result PasswordStore::save(const QString& accountId, const QString& password)
{
    const Answer a = run<QKeychain::WritePasswordJob>([accountId, password] {
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setInsecureFallback(false); // never a settings file in clear text
        job->setKey(accountId);
        job->setTextData(password);
        return job;
    });
    QMutexLocker lock(&memoryLock());
    if (a.error == QKeychain::NoError) {
        memoryOnly().remove(accountId);
        return Result::Stored;
    }
    memoryOnly().insert(accountId, password);
    return Result::InMemoryOnly;
}

std::optional<QString> PasswordStore::read(const QString& accountId)
{
    {
        QMutexLocker lock(&memoryLock());
        const auto kept = memoryOnly().constFind(accountId);
        if (kept != memoryOnly().constEnd()) return kept.value();
    }
    const Answer a = run<QKeychain::ReadPasswordJob>([accountId] {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setInsecureFallback(false);
        job->setKey(accountId);
        return job;
    });
    if (a.error == QKeychain::NoError) return a.text;
    return std::nullopt;
}

void PasswordStore::remove(const QString& accountId)
{
    {
        QMutexLocker lock(&memoryLock());
        memoryOnly().remove(accountId);
    }
    run<QKeychain::DeletePasswordJob>([accountId] {
        auto* job = new QKeychain::DeletePasswordJob(kService);
        job->setInsecureFallback(false);
        job->setKey(accountId);
        return job;
    });
}

bool PasswordStore::keyringAvailable()
{
    const Answer a = run<QKeychain::ReadPasswordJob>([] {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setInsecureFallback(false);
        job->setKey(QStringLiteral("probe"));
        return job;
    });
    return !keyringMissing(a.error);
}

} // namespace qv
