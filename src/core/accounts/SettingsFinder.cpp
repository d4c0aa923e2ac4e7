/*
 * Finds mail server settings for an e-mail address from three sources, tried in order, with the
 * first full answer used. The first source is the provider's autoconfig documents over HTTPS. The
 * second is DNS SRV records. The last is TLS probes of the usual imap., pop., smtp. and mail. host
 * names. Each attempt appends a line to steps, so the user sees what was tried. start() runs
 * find() on a worker pool and emits finished() through a QFutureWatcher. A shared atomic flag,
 * checked between attempts, lets a newer search or the object's destruction stop an older one.
 */
#include "accounts/SettingsFinder.h"

#include "accounts/AutoConfigDocument.h"
#include "accounts/LookupRoutes.h"
#include "accounts/ServerProbe.h"
#include "accounts/SrvLookup.h"
#include "mail/CurlSupport.h"
#include "store/BackgroundThread.h"

#include <QCoreApplication>
#include <QMap>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace qv {

namespace {

// Autoconfig documents are small; anything over 256 KiB ends the download.
constexpr qsizetype kMaxDocument = 256 * 1024;

size_t collect(char* data, size_t size, size_t count, void* target)
{
    auto* body = static_cast<QByteArray*>(target);
    // Returning fewer bytes than were given makes libcurl abort the transfer with a write error,
    // so an oversized document fails in fetchDocument().
    if (body->size() + qsizetype(size * count) > kMaxDocument) return 0; // no document is this large
    body->append(data, qsizetype(size * count));
    return size * count;
}

// An HTTPS GET with the certificate checked, no redirects; the body of a 200 answer, else nothing.
bool fetchDocument(const QString& url, int timeoutMs, QByteArray* body, QString* error)
{
    initCurl();
    CURL* h = curl_easy_init();
    if (!h) return false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, u.constData());
    // Only https is allowed. Redirects are not followed, so a 301 answer fails the status check
    // below.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // SSL_CERT_FILE, when set, replaces the default CA bundle.
    const QByteArray caFile = qgetenv("SSL_CERT_FILE");
    if (!caFile.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, body);
    const LookupRoutes::List routes = LookupRoutes::applyConnectTo(h);
    const CURLcode rc = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(h);
    // body may already hold part of a document here; the caller ignores it on false.
    if (rc != CURLE_OK) {
        *error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
        return false;
    }
    if (status != 200) {
        *error = QStringLiteral("HTTP %1").arg(status);
        return false;
    }
    return true;
}

// Fills in the user name a source did not give: the whole address, the usual POP3/SMTP log-on.
void defaultUsernames(FoundSettings& r, const QString& address)
{
    // The source label follows the incoming server when it named a user name. Otherwise it says
    // the address was assumed. Both servers then get the address wherever their user name is
    // empty.
    r.usernameSource =
        r.incoming.username.isEmpty()
            ? QCoreApplication::translate("SettingsFinder", "the address, the usual log-on (not confirmed)")
            : r.incoming.source;
    for (FoundServer* s : {&r.incoming, &r.outgoing})
        if (s->username.isEmpty()) s->username = address;
}

bool fromDocuments(const QString& address, const QString& domain, int timeoutMs,
                   const std::atomic<bool>& cancelled, FoundSettings& result)
{
    // The provider's own autoconfig host is asked first, with the address percent-encoded, and
    // then the domain's well-known path.
    const QString urls[] = {
        QStringLiteral("https://autoconfig.%1/mail/config-v1.1.xml?emailaddress=%2")
            .arg(domain, QString::fromLatin1(QUrl::toPercentEncoding(address))),
        QStringLiteral("https://%1/.well-known/autoconfig/mail/config-v1.1.xml").arg(domain),
    };
    for (const QString& url : urls) {
        if (cancelled) return false;
        QByteArray body;
        QString error;
        if (!fetchDocument(url, timeoutMs, &body, &error)) {
            result.steps << QStringLiteral("%1: %2").arg(url, error);
            continue;
        }
        const AutoConfigDocument doc = AutoConfigDocument::parse(body, address);
        FoundSettings found =
            doc.choose(QCoreApplication::translate("SettingsFinder", "the provider's document %1").arg(url));
        if (!found.found()) {
            result.steps << QStringLiteral("%1: %2").arg(
                url, doc.error.isEmpty()
                         ? QCoreApplication::translate("SettingsFinder",
                                                       "names no IMAP or POP3 server and SMTP server")
                         : doc.error);
            continue;
        }
        // The found settings replace result but keep the steps recorded so far, plus this success.
        found.steps = result.steps;
        found.steps << QCoreApplication::translate("SettingsFinder", "%1: found").arg(url);
        result = found;
        return true;
    }
    return false;
}

bool fromSrv(const QString& domain, int timeoutMs, const std::atomic<bool>& cancelled, FoundSettings& result)
{
    using Kind = MailAccount::Incoming;
    struct Service
    {
        const char* label;
        int sslMode;
        bool incoming;
        Kind kind;
    };
    // Implicit-TLS services get mode 1, and their plain counterparts get mode 2 (STARTTLS). The
    // order sets which records come first in each list given to pickServers().
    const Service services[] = {
        {"_imaps._tcp.", 1, true, Kind::IMAP},        {"_imap._tcp.", 2, true, Kind::IMAP},
        {"_pop3s._tcp.", 1, true, Kind::POP3},        {"_pop3._tcp.", 2, true, Kind::POP3},
        {"_submissions._tcp.", 1, false, Kind::POP3}, {"_submission._tcp.", 2, false, Kind::POP3}};
    QList<FoundServer> in, out;
    for (const Service& s : services) {
        if (cancelled) return false;
        const QString name = QLatin1String(s.label) + domain;
        const SrvLookup::Answer a = SrvLookup::lookup(name, timeoutMs);
        if (a.notOffered) {
            result.steps << QCoreApplication::translate("SettingsFinder", "%1: not offered").arg(name);
            continue;
        }
        const SrvLookup::Record* r = SrvLookup::pick(a.records);
        if (!r) {
            result.steps << QStringLiteral("%1: %2").arg(name, a.error);
            continue;
        }
        FoundServer f;
        // A DNS target ends in a dot, as in "mail.example.com.", which is trimmed to
        // "mail.example.com".
        f.host = r->target.endsWith(QLatin1Char('.')) ? r->target.chopped(1) : r->target;
        f.port = r->port;
        // A plain _imap/_pop3/_submission record is used with STARTTLS required, never without encryption.
        f.sslMode = s.sslMode;
        f.kind = s.kind;
        f.source = QCoreApplication::translate("SettingsFinder", "DNS record %1").arg(name);
        result.steps << QStringLiteral("%1: %2:%3").arg(name, f.host).arg(f.port);
        (s.incoming ? in : out).append(f);
    }
    FoundSettings found = pickServers(in, out);
    if (!found.found()) return false;
    found.steps = result.steps;
    result = found;
    return true;
}

bool fromProbes(const QString& domain, int timeoutMs, const std::atomic<bool>& cancelled,
                FoundSettings& result)
{
    const QString imap = QStringLiteral("imap.") + domain, pop = QStringLiteral("pop.") + domain,
                  smtp = QStringLiteral("smtp.") + domain, mail = QStringLiteral("mail.") + domain;
    // Remembers each host:port/mode already probed. When IMAP on mode 1 finds no SMTP server, the
    // POP3 mode-1 candidate reuses the failed smtp. and mail. answers instead of connecting again.
    QMap<QString, bool> tried;
    auto probe = [&](ServerProbe::Service service, const QString& host, int port, int mode) {
        const QString key = QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(mode);
        if (tried.contains(key)) return tried.value(key);
        QString error;
        // After cancellation a probe is recorded as failed without connecting.
        const bool ok = !cancelled && ServerProbe::speaksTls(service, host, port, mode, timeoutMs, &error);
        result.steps << QStringLiteral("%1:%2 (%3): %4")
                            .arg(host)
                            .arg(port)
                            .arg(sslModeName(mode),
                                 ok ? QCoreApplication::translate("SettingsFinder", "answers") : error);
        tried.insert(key, ok);
        return ok;
    };
    using Kind = MailAccount::Incoming;
    struct Candidate
    {
        Kind kind;
        int mode;
        QStringList hosts;
    };
    // IMAP first, on either mode, before POP3 on any.
    const Candidate candidates[] = {{Kind::IMAP, 1, {imap}},
                                    {Kind::IMAP, 2, {imap}},
                                    {Kind::POP3, 1, {pop, mail}},
                                    {Kind::POP3, 2, {pop, mail}}};
    // The SMTP server is probed with the incoming server's mode and that mode's usual port, so a
    // found pair always shares one SSL mode.
    for (const Candidate& c : candidates) {
        const int mode = c.mode;
        const int port = usualIncomingPort(c.kind, mode);
        const auto service = c.kind == Kind::IMAP ? ServerProbe::Service::Imap : ServerProbe::Service::Pop3;
        FoundServer in, out;
        for (const QString& host : c.hosts)
            if (probe(service, host, port, mode)) {
                in = {host,
                      port,
                      mode,
                      QString(),
                      QCoreApplication::translate("SettingsFinder", "a %1 probe of %2")
                          .arg(sslModeName(mode), host),
                      c.kind};
                break;
            }
        // in and out are default-constructed and stay invalid when no host answered, so the next
        // candidate is tried.
        if (!in.valid()) continue;
        for (const QString& host : {smtp, mail})
            if (probe(ServerProbe::Service::Smtp, host, usualSmtpPort(mode), mode)) {
                out = {host, usualSmtpPort(mode), mode, QString(),
                       QCoreApplication::translate("SettingsFinder", "a %1 probe of %2")
                           .arg(sslModeName(mode), host)};
                break;
            }
        if (!out.valid()) continue;
        result.incoming = in;
        result.outgoing = out;
        return true;
    }
    return false;
}

} // namespace

SettingsFinder::SettingsFinder(QObject* parent)
    : QObject(parent), m_cancelled(std::make_shared<std::atomic<bool>>(false))
{
}

SettingsFinder::~SettingsFinder()
{
    *m_cancelled = true;
}

// A call while a search runs is ignored. Otherwise the old flag is set before it is replaced, and
// the old watcher is deleted, so a stale answer never emits finished(). The worker gets copies of
// the flag pointer and the timeout, so it never touches this object.
void SettingsFinder::start(const QString& address)
{
    if (running()) return;
    *m_cancelled = true; // an earlier search's answer is no longer wanted
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    delete m_watcher;
    m_watcher = new QFutureWatcher<FoundSettings>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this] { emit finished(m_watcher->result()); });
    const auto cancelled = m_cancelled;
    const int timeoutMs = m_timeoutMs;
    m_watcher->setFuture(QtConcurrent::run(
        waitingWorkPool(), [address, timeoutMs, cancelled] { return find(address, timeoutMs, *cancelled); }));
}

FoundSettings SettingsFinder::find(const QString& address, int timeoutMs, const std::atomic<bool>& cancelled)
{
    FoundSettings result;
    const QString a = address.trimmed();
    // The last '@' splits the address. at <= 0 rejects an address with no '@' or an empty local
    // part. Without an '@', mid(0) takes the whole text, which that check then rejects.
    const qsizetype at = a.lastIndexOf(QLatin1Char('@'));
    const QString domain = QUrl::fromAce(QUrl::toAce(a.mid(at + 1))).toLower();
    if (at <= 0 || domain.isEmpty() || QUrl::toAce(domain).isEmpty() || domain.contains(QLatin1Char('/'))) {
        result.steps
            << QCoreApplication::translate("SettingsFinder", "\"%1\" is not an e-mail address").arg(address);
        return result;
    }
    const QString ace = QString::fromLatin1(QUrl::toAce(domain));
    // || stops at the first source that returns true. A cancelled source returns false, and the
    // later ones then return false at their first check.
    if (fromDocuments(a, ace, timeoutMs, cancelled, result) || fromSrv(ace, timeoutMs, cancelled, result) ||
        fromProbes(ace, timeoutMs, cancelled, result)) {
        defaultUsernames(result, a);
        if (result.mixedModes)
            result.steps << QCoreApplication::translate(
                                "SettingsFinder",
                                "The incoming server wants %1 and the outgoing one %2; an account has one "
                                "SSL mode for both.")
                                .arg(sslModeName(result.incoming.sslMode),
                                     sslModeName(result.outgoing.sslMode));
    } else {
        result.steps << QCoreApplication::translate("SettingsFinder", "No settings found for %1").arg(domain);
    }
    return result;
}

} // namespace qv
