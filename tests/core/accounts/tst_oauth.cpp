#include "TestMain.h"
#include "accounts/AccountFile.h"
#include "accounts/AccountRemoval.h"
#include "accounts/DefaultAccount.h"
#include "accounts/OAuthSignIn.h"
#include "accounts/OAuthTokens.h"
#include "accounts/PasswordStore.h"
#include "core/accounts/TokenService.h"
#include "core/mail/MailServer.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "runs/AccountTest.h"
#include "runs/MailView.h"
#include "runs/ReceiveJob.h"
#include "runs/SendJob.h"
#include "runs/Session.h"
#include "store/Settings.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>
#include <sys/stat.h>

using namespace qv;
using namespace qv::test;

namespace {

// What the one error channel would show, and where.
struct Shown : MailView
{
    QString status;
    QString error;
    QString sendError;
    void showStatus(const QString& text) override { status = text; }
    void showError(const QString& text) override { error = text; }
    void sendFailed(const QString& text) override { sendError = text; }
};

QString codeIn(const QUrl& redirect)
{
    return QUrlQuery(redirect).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
}

} // namespace

class TestOAuth : public QObject
{
    Q_OBJECT
    MailServer server;
    TokenService browser;
    std::unique_ptr<Store> store;
    QStringList seenTokens; // every token the test came across, for the search through the files

    OAuthSettings settings(const QString& mechanism = QStringLiteral("XOAUTH2")) const
    {
        OAuthSettings o;
        o.enabled = true;
        o.provider = OAuthProvider::customId();
        o.clientId = QStringLiteral("quorvane-tests");
        o.authorizationUrl = qEnvironmentVariable("QV_OAUTH_URL") + QStringLiteral("/authorize");
        o.tokenUrl = qEnvironmentVariable("QV_OAUTH_URL") + QStringLiteral("/token");
        o.scope = QStringLiteral("mail");
        o.mechanism = mechanism;
        return o;
    }

    // An account row of the data file, its log-on an OAuth sign-in, loaded the way the program loads it.
    MailAccount oauthAccount(const QString& mechanism = QStringLiteral("XOAUTH2"))
    {
        Dataset* a = store->dm->Account;
        if (a->isEmpty()) {
            a->insert();
            const MailAccount m = server.account(1);
            a->setValue(QStringLiteral("YourName"), m.YourName);
            a->setValue(QStringLiteral("EmailAddress"), m.EmailAddress);
            a->setValue(QStringLiteral("POP3"), m.POP3);
            a->setValue(QStringLiteral("POP3Port"), m.POP3Port);
            a->setValue(QStringLiteral("SMTP"), m.SMTP);
            a->setValue(QStringLiteral("SMTPPort"), m.SMTPPort);
            a->setValue(QStringLiteral("Username"), m.Username);
            a->setValue(QStringLiteral("SSLMode"), 1);
            a->setValue(QStringLiteral("Type"), kDefaultAccountType);
            a->post();
        }
        a->first();
        OAuthSettings::save(accountKey(a), settings(mechanism));
        MailAccount m;
        loadCurrentAccount(a, m);
        return m;
    }

    void noteTokens(const QString& key)
    {
        if (const auto r = PasswordStore::read(OAuthTokens::refreshKey(key)); r && !r->isEmpty())
            seenTokens << *r;
        const auto access = OAuthTokens::accessToken(key, settings(), QString());
        if (access.ok()) seenTokens << access.value;
    }

    // Signs in as the browser would: the job's address fetched, its redirect followed to the loopback.
    MailResult signIn(const QString& key, const OAuthSettings& o, const QString& user)
    {
        OAuthSignIn job;
        QUrl url;
        MailResult result =
            MailResult::failure(MailResult::Kind::Cancelled, QStringLiteral("never finished"));
        bool ended = false;
        connect(&job, &OAuthSignIn::browserNeeded, [&url](const QUrl& u) { url = u; });
        connect(&job, &OAuthSignIn::finished, [&](const MailResult& r, const QString&) {
            result = r;
            ended = true;
        });
        job.start(key, o, user);
        if (url.isEmpty()) return result;
        const Http redirect = browser.get(url);
        if (redirect.status != 302) return result;
        const Http page = browser.get(redirect.location);
        if (page.status != 200 || !QTest::qWaitFor([&] { return ended; }, 30000)) return result;
        noteTokens(key);
        return result;
    }

    RunResult receive(const MailAccount& account)
    {
        ReceiveJob job(*store->dm, account);
        return runToEnd(job);
    }

    RunResult send(const MailAccount& account, const QString& subject)
    {
        ComposedMessage m;
        m.sender = account;
        m.to = account.EmailAddress;
        m.subject = subject;
        m.html = QStringLiteral("<html><body><p>Body</p></body></html>");
        SendJob job(*store->dm, m);
        return runToEnd(job);
    }

  private slots:
    void initTestCase()
    {
        QVERIFY2(server.available() && !qEnvironmentVariableIsEmpty("QV_OAUTH_URL"),
                 "start the test mail servers first (scripts/test does)");
        QVERIFY2(PasswordStore::keyringAvailable(), "run under scripts/with-keyring");
        server.trustItsCertificate();
    }
    void init()
    {
        server.clear();
        browser.post(QStringLiteral("/control/lifetime"), "seconds=3600");
        store = std::make_unique<Store>();
    }
    void cleanup()
    {
        server.clear();
        store.reset();
    }

    void signIn_codeBoundToItsVerifierAndOnlyOurStateAccepted();
    void signIn_refusedOrAbandoned_data();
    void signIn_refusedOrAbandoned();
    void signIn_answeredByAnotherProgram_data();
    void signIn_answeredByAnotherProgram();
    void runs_logOnWithTheBearerToken_data();
    void runs_logOnWithTheBearerToken();
    void expiredAccessToken_refreshedOnceAndTheRunSucceeds_data();
    void expiredAccessToken_refreshedOnceAndTheRunSucceeds();
    void twoRunsAtOnce_refreshOneAfterTheOther();
    void endlessLifetime_tokenServesWithoutRefreshing();
    void accountRemovedWhileRefreshing_noTokenStays();
    void revokedSignIn_asksToSignInAgain();
    void automaticCheck_asksNoPasswordOfAnOAuthAccount();
    void tokens_neverInAFile();
    void clientSecret_readableByTheUserOnly();
};

void TestOAuth::signIn_codeBoundToItsVerifierAndOnlyOurStateAccepted()
{
    const QString key = OAuthTokens::unsavedKey();
    OAuthSignIn job;
    QUrl url;
    MailResult result;
    QString identity;
    int ended = 0;
    connect(&job, &OAuthSignIn::browserNeeded, [&url](const QUrl& u) { url = u; });
    connect(&job, &OAuthSignIn::finished, [&](const MailResult& r, const QString& who) {
        result = r;
        identity = who;
        ++ended;
    });
    job.start(key, settings(), server.user);
    QVERIFY(!url.isEmpty());
    const QUrlQuery q(url);
    QCOMPARE(q.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    QCOMPARE(q.queryItemValue(QStringLiteral("code_challenge")).size(), 43); // SHA-256, base64url
    const QUrl redirectUri(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    QCOMPARE(redirectUri.scheme(), QStringLiteral("http"));
    QCOMPARE(redirectUri.host(), QStringLiteral("127.0.0.1"));
    const int grantsBefore = browser.stat("authorization_code");

    // A code taken by someone without the verifier is refused by the token service.
    const Http stolen = browser.get(url);
    QCOMPARE(stolen.status, 302);
    const TokenAnswer theft = TokenRequest::exchangeCode(
        settings().effective(), settings().clientId, QString(), codeIn(stolen.location),
        QStringLiteral("x").repeated(43), redirectUri.toString());
    QCOMPARE(int(theft.outcome), int(TokenAnswer::Outcome::Refused));

    // An answer without our state is turned away, and the sign-in waits on.
    QUrl forged = redirectUri;
    forged.setQuery(QStringLiteral("code=forged&state=not-ours"));
    QCOMPARE(browser.get(forged).status, 400);
    forged.setQuery(QStringLiteral("code=forged"));
    QCOMPARE(browser.get(forged).status, 400);
    // The listener decides on an answer before it replies: with the replies in, nothing more comes of them.
    QCOMPARE(ended, 0);
    QVERIFY(job.running());

    // The real answer signs in.
    const Http again = browser.get(url);
    QCOMPARE(again.status, 302);
    QCOMPARE(browser.get(again.location).status, 200);
    QVERIFY(QTest::qWaitFor([&] { return ended > 0; }, 30000));
    QVERIFY2(result.ok(), qPrintable(result.text));
    QCOMPARE(ended, 1);
    QCOMPARE(identity, QString()); // the provider named nobody (no "openid" scope)
    QCOMPARE(browser.stat("authorization_code"), grantsBefore + 1);
    QVERIFY(OAuthTokens::signedIn(key));
    // One request answered, then the listener is gone.
    QCOMPARE(browser.get(again.location).status, 0);
    OAuthTokens::forget(key);
}

void TestOAuth::signIn_refusedOrAbandoned_data()
{
    QTest::addColumn<QString>("answer"); // what the browser comes back with ("" = never comes back)
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("words");
    QTest::newRow("user declined") << QStringLiteral("error=access_denied&error_description=No+thanks")
                                   << int(MailResult::Kind::LoginRefused)
                                   << QStringLiteral("access_denied: No thanks");
    QTest::newRow("browser never returns")
        << QString() << int(MailResult::Kind::Cancelled) << QStringLiteral("No answer came from the browser");
}

void TestOAuth::signIn_refusedOrAbandoned()
{
    QFETCH(QString, answer);
    QFETCH(int, kind);
    QFETCH(QString, words);
    const QString key = OAuthTokens::unsavedKey();
    OAuthSignIn job;
    job.setWaitLimit(1500);
    QUrl url;
    MailResult result;
    bool ended = false;
    connect(&job, &OAuthSignIn::browserNeeded, [&url](const QUrl& u) { url = u; });
    connect(&job, &OAuthSignIn::finished, [&](const MailResult& r, const QString&) {
        result = r;
        ended = true;
    });
    job.start(key, settings(), server.user);
    if (!answer.isEmpty()) {
        QUrl back(QUrlQuery(url).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        back.setQuery(answer + QStringLiteral("&state=") +
                      QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyEncoded));
        QCOMPARE(browser.get(back).status, 200);
    }
    QVERIFY(QTest::qWaitFor([&] { return ended; }, 10000));
    QCOMPARE(int(result.kind), kind);
    QVERIFY2(result.text.contains(words), qPrintable(result.text));
    QVERIFY(!OAuthTokens::signedIn(key));
}

void TestOAuth::signIn_answeredByAnotherProgram_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("claimed");  // the address the other account's ID token claims, unverified
    QTest::addColumn<QString>("identity"); // what the sign-in may say it signed in
    QTest::newRow("the provider names nobody") << QStringLiteral("mail") << QString() << QString();
    QTest::newRow("an ID token names the other account")
        << QStringLiteral("openid mail") << QString() << QStringLiteral("mallory@example.com");
    QTest::newRow("an ID token claims the user's address, unverified")
        << QStringLiteral("openid mail") << QStringLiteral("user") << QString();
}

// The browser's address (state and challenge included) can be read by another local program, which signs in
// with its own account there and hands its code to our loopback first. The sign-in then holds a grant that
// is not the user's: it never says it is, and the first log-on, refused for the account's user, drops it.
void TestOAuth::signIn_answeredByAnotherProgram()
{
    QFETCH(QString, scope);
    QFETCH(QString, claimed);
    QFETCH(QString, identity);
    MailAccount account = oauthAccount();
    account.OAuth.scope = scope;
    if (!claimed.isEmpty()) claimed = account.Username;
    browser.post(QStringLiteral("/control/claims"), "email=" + QUrl::toPercentEncoding(claimed));
    const auto ownClaims = qScopeGuard([this] { browser.post(QStringLiteral("/control/claims"), "email="); });
    OAuthSignIn job;
    QUrl url;
    MailResult result;
    QString said = QStringLiteral("nothing said");
    bool ended = false;
    connect(&job, &OAuthSignIn::browserNeeded, [&url](const QUrl& u) { url = u; });
    connect(&job, &OAuthSignIn::finished, [&](const MailResult& r, const QString& who) {
        result = r;
        said = who;
        ended = true;
    });
    job.start(account.AuthKey, account.OAuth, account.Username);
    QVERIFY(!url.isEmpty());
    // The other program's request: ours, with its own account as the one to sign in.
    QUrl theirs = url;
    QUrlQuery q(url);
    q.removeQueryItem(QStringLiteral("login_hint"));
    q.addQueryItem(QStringLiteral("login_hint"), QStringLiteral("mallory@example.com"));
    theirs.setQuery(q);
    const Http redirect = browser.get(theirs);
    QCOMPARE(redirect.status, 302);
    QCOMPARE(browser.get(redirect.location).status, 200);
    QVERIFY(QTest::qWaitFor([&] { return ended; }, 30000));
    QVERIFY2(result.ok(), qPrintable(result.text)); // the grant itself is sound
    QCOMPARE(said, identity);
    QVERIFY(!said.contains(server.user));
    noteTokens(account.AuthKey);

    const RunResult r = receive(account);
    QCOMPARE(int(r.error.kind), int(MailResult::Kind::LoginRefused));
    if (identity.isEmpty()) {
        QVERIFY2(r.error.text.contains(QLatin1String("may have been another account")),
                 qPrintable(r.error.text));
        QVERIFY(!OAuthTokens::signedIn(account.AuthKey));
    }
    OAuthTokens::forget(account.AuthKey);

    // The user's own sign-in, unnamed as well, passes its first log-on and stays.
    QVERIFY(signIn(account.AuthKey, account.OAuth, account.Username).ok());
    QVERIFY(receive(account).ok());
    QVERIFY(OAuthTokens::signedIn(account.AuthKey));
    QVERIFY(!OAuthTokens::accountUnchecked(account.AuthKey));
    OAuthTokens::forget(account.AuthKey);
}

void TestOAuth::runs_logOnWithTheBearerToken_data()
{
    QTest::addColumn<QString>("mechanism");
    QTest::newRow("XOAUTH2") << QStringLiteral("XOAUTH2");
    QTest::newRow("OAUTHBEARER") << QStringLiteral("OAUTHBEARER");
}

void TestOAuth::runs_logOnWithTheBearerToken()
{
    QFETCH(QString, mechanism);
    const MailAccount account = oauthAccount(mechanism);
    QVERIFY(account.OAuth.enabled);
    QVERIFY(account.Password.isEmpty()); // nothing to fall back on
    const MailResult signedIn = signIn(account.AuthKey, account.OAuth, account.Username);
    QVERIFY2(signedIn.ok(), qPrintable(signedIn.text));

    const RunResult sent = send(account, QStringLiteral("Sent with ") + mechanism);
    QVERIFY2(sent.ok(), qPrintable(sent.error.text));
    QCOMPARE(sent.count, 1);
    QVERIFY(QTest::qWaitFor([&] { return server.waiting() == 1; }, 15000));
    const RunResult received = receive(account);
    QVERIFY2(received.ok(), qPrintable(received.error.text));
    QCOMPARE(received.count, 1);
    store->dm->Inbox->first();
    QCOMPARE(store->dm->Inbox->value(QStringLiteral("Subject")).toString(),
             QStringLiteral("Sent with ") + mechanism);
    OAuthTokens::forget(account.AuthKey);
}

void TestOAuth::expiredAccessToken_refreshedOnceAndTheRunSucceeds_data()
{
    QTest::addColumn<QString>("lever");
    QTest::addColumn<QByteArray>("form");
    // Ended early by the provider: the server refuses it, one refresh, one more try.
    QTest::newRow("ended by the provider") << QStringLiteral("/control/expire") << QByteArray();
    // Runs out within the minute: refreshed before connecting.
    QTest::newRow("about to run out") << QStringLiteral("/control/lifetime") << QByteArray("seconds=30");
}

void TestOAuth::expiredAccessToken_refreshedOnceAndTheRunSucceeds()
{
    QFETCH(QString, lever);
    QFETCH(QByteArray, form);
    const MailAccount account = oauthAccount();
    if (lever == QLatin1String("/control/lifetime")) browser.post(lever, form);
    const MailResult signedIn = signIn(account.AuthKey, account.OAuth, account.Username);
    QVERIFY2(signedIn.ok(), qPrintable(signedIn.text));
    if (lever == QLatin1String("/control/expire")) {
        QVERIFY(receive(account).ok()); // the token is good before
        browser.post(lever, form);
    }
    browser.post(QStringLiteral("/control/lifetime"), "seconds=3600");
    const QString refreshBefore = *PasswordStore::read(OAuthTokens::refreshKey(account.AuthKey));
    const int refreshes = browser.stat("refresh_token");
    server.deliver(
        MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("after-expiry")));

    const RunResult r = receive(account);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QCOMPARE(r.count, 1);
    QCOMPARE(browser.stat("refresh_token"), refreshes + 1);
    // The rotated refresh token replaced the spent one in the keyring.
    const QString refreshAfter = *PasswordStore::read(OAuthTokens::refreshKey(account.AuthKey));
    QVERIFY(!refreshAfter.isEmpty());
    QVERIFY(refreshAfter != refreshBefore);
    seenTokens << refreshBefore << refreshAfter;
    // And the new access token serves the next run without another refresh.
    QVERIFY(send(account, QStringLiteral("again")).ok());
    QCOMPARE(browser.stat("refresh_token"), refreshes + 1);
    OAuthTokens::forget(account.AuthKey);
}

// A provider that gives its tokens a lifetime too long to count in milliseconds: the token is good, not
// taken as spent (and renewed on every run).
void TestOAuth::endlessLifetime_tokenServesWithoutRefreshing()
{
    const MailAccount account = oauthAccount();
    browser.post(QStringLiteral("/control/lifetime"), "seconds=9223372036854776");
    const auto reset =
        qScopeGuard([this] { browser.post(QStringLiteral("/control/lifetime"), "seconds=3600"); });
    QVERIFY(signIn(account.AuthKey, account.OAuth, account.Username).ok());
    const int refreshes = browser.stat("refresh_token");
    for (int run = 0; run < 2; ++run)
        QVERIFY(OAuthTokens::accessToken(account.AuthKey, account.OAuth, account.Username).ok());
    QCOMPARE(browser.stat("refresh_token"), refreshes);
    OAuthTokens::forget(account.AuthKey);
}

// An account test in the editor while a receive runs: both renew, and neither may spend the refresh token
// the other is about to use (the second would look revoked and drop the sign-in).
void TestOAuth::twoRunsAtOnce_refreshOneAfterTheOther()
{
    const MailAccount account = oauthAccount();
    QVERIFY(signIn(account.AuthKey, account.OAuth, account.Username).ok());
    const int refreshes = browser.stat("refresh_token");
    auto renew = [account] {
        return OAuthTokens::accessToken(account.AuthKey, account.OAuth, account.Username, true).result;
    };
    QFuture<MailResult> first = QtConcurrent::run(renew);
    QFuture<MailResult> second = QtConcurrent::run(renew);
    QVERIFY2(first.result().ok(), qPrintable(first.result().text));
    QVERIFY2(second.result().ok(), qPrintable(second.result().text));
    QCOMPARE(browser.stat("refresh_token"), refreshes + 2);
    QVERIFY(OAuthTokens::signedIn(account.AuthKey));
    OAuthTokens::forget(account.AuthKey);
}

// A run renewing the token while the account is removed: the grant that comes back afterwards is the removed
// account's, and is not kept anywhere.
void TestOAuth::accountRemovedWhileRefreshing_noTokenStays()
{
    const MailAccount account = oauthAccount();
    QVERIFY(signIn(account.AuthKey, account.OAuth, account.Username).ok());
    const int delayed = browser.stat("delayed");
    browser.post(QStringLiteral("/control/delay"), "seconds=2");
    const auto undelay = qScopeGuard([this] { browser.post(QStringLiteral("/control/delay"), "seconds=0"); });
    QFuture<MailResult> run = QtConcurrent::run([account] {
        return OAuthTokens::accessToken(account.AuthKey, account.OAuth, account.Username, true).result;
    });
    QVERIFY(QTest::qWaitFor([&] { return browser.stat("delayed") > delayed; }, 10000));
    Dataset* a = store->dm->Account;
    a->first();
    removeCurrentAccount(*a);
    QVERIFY(!OAuthTokens::signedIn(account.AuthKey));
    run.waitForFinished();
    QVERIFY(!OAuthTokens::signedIn(account.AuthKey));
    QVERIFY(PasswordStore::read(OAuthTokens::refreshKey(account.AuthKey)).value_or(QString()).isEmpty());
    // Nor is its access token handed to a later run.
    QVERIFY(!OAuthTokens::accessToken(account.AuthKey, account.OAuth, account.Username).ok());
}

void TestOAuth::revokedSignIn_asksToSignInAgain()
{
    const MailAccount account = oauthAccount();
    const MailResult signedIn = signIn(account.AuthKey, account.OAuth, account.Username);
    QVERIFY2(signedIn.ok(), qPrintable(signedIn.text));
    browser.post(QStringLiteral("/control/revoke"));
    browser.post(QStringLiteral("/control/expire"));

    const RunResult r = receive(account);
    QCOMPARE(int(r.error.kind), int(MailResult::Kind::LoginRefused));
    Shown view;
    view.report(r);
    QVERIFY2(view.status.contains(QLatin1String("Sign in again")), qPrintable(view.status));
    QVERIFY2(view.status.contains(QLatin1String("revoked")), qPrintable(view.status)); // the provider's words
    // The dead refresh token is gone: the editor offers the sign-in, and the next run asks for it at once.
    QVERIFY(!OAuthTokens::signedIn(account.AuthKey));
    const int refused = browser.stat("refused");
    const RunResult s = send(account, QStringLiteral("never sent"));
    QCOMPARE(s.count, 0);
    view.report(s);
    QVERIFY2(view.sendError.contains(QLatin1String("Sign in")), qPrintable(view.sendError));
    QCOMPARE(browser.stat("refused"), refused);
    QCOMPARE(server.waiting(), 0);
}

// The automatic check asks for a password when an account has none; an OAuth account has none to give.
void TestOAuth::automaticCheck_asksNoPasswordOfAnOAuthAccount()
{
    struct Asked : MailView
    {
        int asked = 0;
        void askPassword() override { ++asked; }
    } view;
    Session session(*store->dm);
    session.setView(&view);
    oauthAccount();
    QVERIFY(session.LoadCurrentAccount());
    QVERIFY(session.account().OAuth.enabled);
    QVERIFY(session.account().Password.isEmpty());
    session.check().timerMyAccTimer();
    QCOMPARE(view.asked, 0);
    QVERIFY(session.check().counting(AutomaticCheck::Countdown::Receive));
    session.check().stop(AutomaticCheck::Countdown::Receive);
    session.setView(nullptr);
}

void TestOAuth::tokens_neverInAFile()
{
    const MailAccount account = oauthAccount();
    QVERIFY(signIn(account.AuthKey, account.OAuth, account.Username).ok());
    QVERIFY(send(account, QStringLiteral("tokens")).ok());
    QVERIFY(QTest::qWaitFor([&] { return server.waiting() == 1; }, 15000));
    QVERIFY(receive(account).ok());
    browser.post(QStringLiteral("/control/expire"));
    QVERIFY(receive(account).ok()); // a refresh too
    noteTokens(account.AuthKey);
    QVERIFY(seenTokens.size() >= 4);
    // The account file a user would carry along.
    store->dm->Account->first();
    QFile accountFile(store->dir.filePath(QStringLiteral("account.qcfg")));
    QVERIFY(accountFile.open(QIODevice::WriteOnly));
    accountFile.write(exportAccount(store->dm->Account));
    accountFile.close();
    store->dm.reset(); // closed: whatever sat in the write-ahead log is in the file

    // Every file this test's program wrote: the data files, the settings, the account file, any log.
    int files = 0;
    for (const QString& root : {store->dir.path(), QString::fromLocal8Bit(qgetenv("HOME"))}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray content = f.readAll();
            ++files;
            for (const QString& token : std::as_const(seenTokens))
                QVERIFY2(!content.contains(token.toUtf8()), qPrintable(f.fileName()));
        }
    }
    QVERIFY(files >= 3);
    // The settings do say how the account logs on.
    QCOMPARE(OAuthSettings::load(account.AuthKey), settings());
    OAuthTokens::forget(account.AuthKey);
}

// A custom provider's client secret is kept with the account's settings: that file is the user's alone,
// however open the system makes new files, and stays so when other settings are written after.
void TestOAuth::clientSecret_readableByTheUserOnly()
{
    const mode_t was = ::umask(022);
    const auto restore = qScopeGuard([was] { ::umask(was); });
    const QString file = Settings::open()->fileName();
    QFile::remove(file);
    OAuthSettings o = settings();
    o.clientSecret = QStringLiteral("not-for-other-users");
    const QString key = OAuthTokens::unsavedKey();
    OAuthSettings::save(key, o);
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(QFileInfo(file).permissions() & others, QFileDevice::Permissions());
    Settings::setAddSignature(!Settings::addSignature());
    QCOMPARE(QFileInfo(file).permissions() & others, QFileDevice::Permissions());
    OAuthSettings::remove(key);
}
QV_TEST_MAIN(TestOAuth)
#include "tst_oauth.moc"
