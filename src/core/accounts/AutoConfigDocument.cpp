/*
 * Reads a provider's clientConfig XML with a streaming reader, keeping only IMAP or POP3 incoming
 * servers and SMTP outgoing servers found inside emailProvider elements. Each server's hostname
 * and username get the address placeholders filled in, its port is range-checked, and its
 * socketType is mapped to an SSL mode. Servers without a known mode, or refused by valid(), are
 * dropped. Any XML error empties both lists and keeps the reader's message. choose() hands the two
 * lists to pickServers and stamps the given source on the chosen pair.
 */
#include "accounts/AutoConfigDocument.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace qv {

namespace {

QString fillIn(QString text, const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    text.replace(QStringLiteral("%EMAILADDRESS%"), address);
    text.replace(QStringLiteral("%EMAILLOCALPART%"), address.left(at));
    text.replace(QStringLiteral("%EMAILDOMAIN%"), address.mid(at + 1));
    return text.trimmed();
}

// socketType to the account's SSL mode; -1 for anything unknown (such a server is skipped).
int sslModeOf(const QString& socketType)
{
    if (socketType.compare(QLatin1String("SSL"), Qt::CaseInsensitive) == 0) return 1;
    if (socketType.compare(QLatin1String("STARTTLS"), Qt::CaseInsensitive) == 0) return 2;
    if (socketType.compare(QLatin1String("plain"), Qt::CaseInsensitive) == 0) return 0;
    return -1;
}

} // namespace

AutoConfigDocument AutoConfigDocument::parse(const QByteArray& xml, const QString& address)
{
    AutoConfigDocument doc;
    QXmlStreamReader r(xml);
    // The root must be clientConfig; anything else is rejected before any server is read.
    if (!r.readNextStartElement() || r.name() != QLatin1String("clientConfig")) {
        doc.error = QCoreApplication::translate("AutoConfigDocument", "not a clientConfig document");
        return doc;
    }
    while (r.readNextStartElement()) {
        if (r.name() != QLatin1String("emailProvider")) {
            r.skipCurrentElement();
            continue;
        }
        while (r.readNextStartElement()) {
            const bool in = r.name() == QLatin1String("incomingServer");
            const bool out = r.name() == QLatin1String("outgoingServer");
            const QString type = r.attributes().value(QLatin1String("type")).toString();
            const bool imap = in && type == QLatin1String("imap");
            // Keeps only incoming imap or pop3 and outgoing smtp; the type comparison is
            // case-sensitive.
            if (!(in && (imap || type == QLatin1String("pop3"))) && !(out && type == QLatin1String("smtp"))) {
                r.skipCurrentElement();
                continue;
            }
            FoundServer s;
            if (imap) s.kind = MailAccount::Incoming::IMAP;
            int mode = -1;
            while (r.readNextStartElement()) {
                const QString name = r.name().toString();
                // SkipChildElements returns only the element's own text, so a nested element
                // inside, say, hostname does not upset the inner loop.
                const QString text = r.readElementText(QXmlStreamReader::SkipChildElements);
                if (name == QLatin1String("hostname"))
                    s.host = fillIn(text, address);
                else if (name == QLatin1String("port")) {
                    bool ok = false;
                    const int port = text.trimmed().toInt(&ok);
                    // A port that is not a number or lies outside 1 to 65535 is stored as 0 here
                    // rather than dropping the server at once.
                    s.port = ok && port > 0 && port < 65536 ? port : 0;
                } else if (name == QLatin1String("socketType"))
                    mode = sslModeOf(text.trimmed());
                else if (name == QLatin1String("username"))
                    s.username = fillIn(text, address);
            }
            // A server with a missing or unknown socketType, or one that valid() refuses, is
            // skipped. The mode is stored only after that check.
            if (mode < 0 || !s.valid()) continue;
            s.sslMode = mode;
            (in ? doc.incoming : doc.outgoing).append(s);
        }
    }
    // A malformed document yields no servers at all, not the ones read before the error.
    if (r.hasError()) {
        doc.error = r.errorString();
        doc.incoming.clear();
        doc.outgoing.clear();
    }
    return doc;
}

FoundSettings AutoConfigDocument::choose(const QString& source) const
{
    FoundSettings r = pickServers(incoming, outgoing);
    r.incoming.source = r.outgoing.source = source;
    return r;
}

} // namespace qv
