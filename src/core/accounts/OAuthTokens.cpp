/*
 * Keeps each account's OAuth access and refresh tokens in one process-wide Memory, with refresh
 * tokens of saved accounts going through PasswordStore and those of "unsaved/" keys staying in a
 * hash. accessToken() serves a cached access token or refreshes it through TokenRequest while
 * holding a per-account mutex, so two callers never refresh one account at once. forget() bumps a
 * per-key generation counter, and a refresh compares the counter before and after its network call
 * so that it does not store or delete a grant the account no longer owns. The storing mutex orders
 * forget(), keep(), move() and the storing of a refresh answer against each other.
 */
#include "accounts/OAuthTokens.h"

#include "accounts/PasswordStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QRecursiveMutex>
#include <QSet>
#include <QUuid>
#include <memory>

namespace qv {

namespace {

// A cached access token is handed out only while more than this much time is left: a token with 90
// s left is used, one with 30 s left is refreshed first.
constexpr qint64 kRenewBeforeMs = 60 * 1000;

// An access token with its expiry in ms since the epoch; the default, with an empty token, never
// counts as cached.
struct Access
{
    QString token;
    qint64 expiresAtMs = 0;
};

// Every hash is guarded by lock. storing is recursive because move() and the refused branch of
// accessToken() call forget() while they already hold it.
struct Memory
{
    QMutex lock;
    QHash<QString, Access> access;
    QHash<QString, QString> unsavedRefresh;
    // Shared pointers let a caller keep the mutex after lock is released; entries are created on
    // demand and never removed.
    QHash<QString, std::shared_ptr<QMutex>> refreshing; // one refresh per account at a time
    // Bumped by each forget(): a refresh that began before it holds a grant nobody may keep.
    QHash<QString, quint64> forgotten;
    // Sign-ins whose account the provider did not name, until a server took them for the account's user.
    QSet<QString> unchecked;
    // Taken around a forget() and the storing of a refresh's answer, so neither lands between the other's
    // check and write.
    QRecursiveMutex storing;
};

Memory& memory()
{
    // A function-local static, built on first use (thread-safe under C++11) and shared by all
    // threads.
    static Memory m;
    return m;
}

bool isUnsaved(const QString& key)
{
    return key.startsWith(QLatin1String("unsaved/"));
}

// An empty keyring entry counts the same as no entry, so the account reads as not signed in.
std::optional<QString> readRefresh(const QString& key)
{
    if (isUnsaved(key)) {
        QMutexLocker lock(&memory().lock);
        const auto it = memory().unsavedRefresh.constFind(key);
        if (it == memory().unsavedRefresh.constEnd()) return std::nullopt;
        return it.value();
    }
    const auto stored = PasswordStore::read(OAuthTokens::refreshKey(key));
    if (!stored || stored->isEmpty()) return std::nullopt;
    return stored;
}

void writeRefresh(const QString& key, const QString& token)
{
    if (isUnsaved(key)) {
        QMutexLocker lock(&memory().lock);
        memory().unsavedRefresh.insert(key, token);
        return;
    }
    // PasswordStore::save() keeps the token in its own memory for this run when the keyring
    // refuses it, so the result is not checked here.
    PasswordStore::save(OAuthTokens::refreshKey(key), token);
}

std::shared_ptr<QMutex> refreshLock(const QString& key)
{
    QMutexLocker lock(&memory().lock);
    // operator[] inserts a null pointer for a new key, which is then replaced with a fresh mutex
    // under the same lock.
    auto& m = memory().refreshing[key];
    if (!m) m = std::make_shared<QMutex>();
    return m;
}

} // namespace

QString OAuthTokens::refreshKey(const QString& accountKey)
{
    return accountKey + QStringLiteral("/oauth-refresh-token");
}

QString OAuthTokens::unsavedKey()
{
    return QStringLiteral("unsaved/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void OAuthTokens::keep(const QString& key, const TokenAnswer& granted)
{
    // An empty key or an answer without a grant changes nothing. A refresh token is written only
    // when the answer carries one, so an earlier one survives a grant without one.
    if (key.isEmpty() || !granted.granted()) return;
    QMutexLocker storing(&memory().storing);
    {
        QMutexLocker lock(&memory().lock);
        memory().access.insert(key, {granted.accessToken, granted.expiresAtMs});
        if (granted.identity.isEmpty())
            memory().unchecked.insert(key);
        else
            memory().unchecked.remove(key);
    }
    if (!granted.refreshToken.isEmpty()) writeRefresh(key, granted.refreshToken);
}

bool OAuthTokens::signedIn(const QString& key)
{
    return !key.isEmpty() && readRefresh(key).has_value();
}

// Bumping forgotten makes any refresh already in flight for this key drop its answer. Only saved
// keys have a keyring entry to remove.
void OAuthTokens::forget(const QString& key)
{
    if (key.isEmpty()) return;
    QMutexLocker storing(&memory().storing);
    {
        QMutexLocker lock(&memory().lock);
        memory().access.remove(key);
        memory().unsavedRefresh.remove(key);
        memory().unchecked.remove(key);
        ++memory().forgotten[key];
    }
    if (!isUnsaved(key)) PasswordStore::remove(refreshKey(key));
}

// Copies the refresh token, the cached access token and the unchecked mark to the new key after
// clearing it, then forgets the old key. The storing lock is held across the whole move, so no
// refresh answer is stored in between.
void OAuthTokens::move(const QString& from, const QString& to)
{
    if (from == to || from.isEmpty() || to.isEmpty()) return;
    QMutexLocker storing(&memory().storing);
    const auto refresh = readRefresh(from);
    Access access;
    bool unchecked = false;
    {
        QMutexLocker lock(&memory().lock);
        access = memory().access.value(from);
        unchecked = memory().unchecked.contains(from);
    }
    forget(to);
    if (refresh) writeRefresh(to, *refresh);
    {
        QMutexLocker lock(&memory().lock);
        if (!access.token.isEmpty()) memory().access.insert(to, access);
        if (unchecked) memory().unchecked.insert(to);
    }
    forget(from);
}

bool OAuthTokens::accountUnchecked(const QString& key)
{
    QMutexLocker lock(&memory().lock);
    return memory().unchecked.contains(key);
}

void OAuthTokens::accountChecked(const QString& key)
{
    QMutexLocker lock(&memory().lock);
    memory().unchecked.remove(key);
}

QString OAuthTokens::signInAgainText(const QString& user, const QString& why)
{
    return QCoreApplication::translate(
               "OAuthTokens", "The sign-in of %1 is no longer accepted (%2). Sign in again: Accounts..., "
                              "Change..., \"Sign in\".")
        .arg(user, why);
}

// Holds the per-account mutex for the whole call, network request included. A second caller waits
// and then usually finds the fresh token in the cache. The generation read under lock marks which
// grant this refresh works on.
MailAnswer<QString> OAuthTokens::accessToken(const QString& key, const OAuthSettings& settings,
                                             const QString& user, bool renew)
{
    MailAnswer<QString> answer;
    const auto serial = refreshLock(key);
    QMutexLocker refreshing(serial.get());
    quint64 generation = 0;
    {
        QMutexLocker lock(&memory().lock);
        generation = memory().forgotten.value(key);
        const Access a = memory().access.value(key);
        if (!renew && !a.token.isEmpty() &&
            a.expiresAtMs - QDateTime::currentMSecsSinceEpoch() > kRenewBeforeMs) {
            answer.value = a.token;
            return answer;
        }
    }
    const auto refreshToken = readRefresh(key);
    const auto notSignedIn = [&user] {
        return MailResult::failure(
            MailResult::Kind::LoginRefused,
            QStringLiteral("%1 is not signed in. Sign in: Accounts..., Change..., \"Sign in\".").arg(user));
    };
    if (!refreshToken) {
        answer.result = notSignedIn();
        return answer;
    }
    const TokenAnswer t = TokenRequest::refresh(settings.effective(), settings.effectiveClientId(),
                                                settings.clientSecret, *refreshToken);
    // Forget only when no forget() happened since the generation was read; otherwise the refused
    // token is not the one now stored.
    if (t.outcome == TokenAnswer::Outcome::Refused) {
        // A dead refresh token is never tried again: the next run asks for a sign-in at once. A sign-in
        // made meanwhile is not the one refused.
        QMutexLocker storing(&memory().storing);
        bool same = false;
        {
            QMutexLocker lock(&memory().lock);
            same = memory().forgotten.value(key) == generation;
        }
        if (same) forget(key);
        answer.result = MailResult::failure(MailResult::Kind::LoginRefused, signInAgainText(user, t.text));
        return answer;
    }
    // Any other failure, such as an unreachable endpoint, keeps both tokens for a later try.
    if (!t.granted()) {
        answer.result = MailResult::failure(MailResult::Kind::Unreachable, t.text);
        return answer;
    }
    QMutexLocker storing(&memory().storing);
    {
        QMutexLocker lock(&memory().lock);
        // The account was removed or signed in anew while we asked: this grant belongs to nobody now.
        if (memory().forgotten.value(key) != generation) {
            answer.result = notSignedIn();
            return answer;
        }
        memory().access.insert(key, {t.accessToken, t.expiresAtMs});
    }
    // Rotated (RFC 6749 6, 10.4): the old one is spent, the new one replaces it.
    if (!t.refreshToken.isEmpty() && t.refreshToken != *refreshToken) writeRefresh(key, t.refreshToken);
    answer.value = t.accessToken;
    return answer;
}

} // namespace qv
