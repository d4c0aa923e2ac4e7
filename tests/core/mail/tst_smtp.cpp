/*
 * Tests the outgoing mail path end to end: OutgoingMessage builds MIME, which is parsed back by
 * TMessage, by GMime and by a Python reader, and TSMTP sends it to a local test server that
 * ReceiveJob then reads into a fresh store. The message tests check the wire form: CR LF line
 * ends, only 7-bit bytes, charset labels, line and encoded-word limits, and that names, subjects,
 * addresses and content ids cannot add headers. The send tests share one MailServer, which is
 * cleared before every test so that its message count starts at zero. Each send test configures a
 * TSMTP from a server account, then calls Connect, then Send one or more times, then Disconnect.
 */
#include "TestMain.h"
#include "core/mail/MailServer.h"
#include "core/mail/PythonReader.h"
#include "core/runs/RunJob.h"
#include "core/store/StoreFixture.h"
#include "mail/MimeSupport.h"
#include "mail/TSMTP.h"
#include "runs/ReceiveJob.h"
#include "store/DataFolder.h"
#include "text/HtmlParse.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;

// QtTest runs initTestCase once, then init before each private slot in declaration order; the one
// MailServer member is shared by all of them.
class TestSmtp : public QObject
{
    Q_OBJECT
    MailServer server;

    // Copies the account's outgoing settings into the client; it must run before Connect, which
    // uses them to open the session.
    void configure(TSMTP& smtp, const MailAccount& a)
    {
        smtp.setTls(tlsModeFrom(a.SSLMode));
        smtp.ServerName = a.SMTP;
        smtp.PortNumber = a.SMTPPort.toInt();
        smtp.UserName = a.Username;
        smtp.Password = a.Password;
    }

  private slots:
    void initTestCase()
    {
        // Failing here stops the whole run, because every send test needs the servers to be
        // reachable.
        QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
        // Lets the TLS modes connect to a server whose certificate is not otherwise trusted.
        server.trustItsCertificate();
    }
    // Empties the server's mailbox so that each send test's waiting() count only counts its own
    // messages.
    void init() { server.clear(); }
    void message_readsBackAsWritten();
    void message_headersCannotBeInjected();
    void message_isSevenBitCleanAndLabelled();
    void message_textPartsDecodeWithTheirDeclaredCharset_data();
    void message_textPartsDecodeWithTheirDeclaredCharset();
    void message_partNamesAndContentIdsStayInTheirHeaders_data();
    void message_partNamesAndContentIdsStayInTheirHeaders();
    void message_displayNameIsOneMailboxOfTheAccount_data();
    void message_displayNameIsOneMailboxOfTheAccount();
    void send_envelopeSenderIsTheAccountsAddress();
    void send_arrivesInEveryTlsMode_data();
    void send_arrivesInEveryTlsMode();
    void connect_wrongPasswordGivesTheServersWords();
};

void TestSmtp::message_readsBackAsWritten()
{
    // The directory and the files written into it are removed when the test ends.
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("dot.png"));
    // A space and a non-ASCII letter in the name test that the file name survives encoding and
    // parsing.
    const QString doc = dir.filePath(QStringLiteral("Bericht März.txt"));
    for (const auto& [path, bytes] :
         {std::pair{image, QByteArray::fromBase64("iVBORw0KGgo=")}, std::pair{doc, QByteArray("report\n")}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    OutgoingMessage m;
    m.FromName = QStringLiteral("Zoë Müller");
    m.FromAddress = QStringLiteral("zoe@example.de");
    m.ToAddr = QStringLiteral("ann@example.com; Bob <bob@example.net>");
    m.CcAddr = QStringLiteral("carol@example.org");
    m.Subject = QStringLiteral("Grüße ☀");
    m.BodyText = QStringLiteral("<p>Hallo <b>Welt</b></p><img src=\"cid:dot1@example.de\">");
    // Giving a content id makes the picture an inline part that the HTML's cid: link refers to.
    QVERIFY(m.AddAttachment(image, QStringLiteral("dot1@example.de")));
    QVERIFY(m.AddAttachment(doc));
    // A path with no file behind it is refused, and nothing is added.
    QVERIFY(!m.AddAttachment(dir.filePath(QStringLiteral("missing"))));
    QCOMPARE(m.senderAddress(), QStringLiteral("zoe@example.de"));
    // Recipients are To and Cc together, split at ';', with display names stripped down to the
    // bare addresses.
    QCOMPARE(m.recipientAddresses(),
             (QStringList{QStringLiteral("ann@example.com"), QStringLiteral("bob@example.net"),
                          QStringLiteral("carol@example.org")}));
    const QByteArray mime = m.toMime();
    // Any blank line must be written as CR LF CR LF, and the loop below checks that every LF has a
    // CR before it.
    QVERIFY(!mime.contains("\n\n") || mime.contains("\r\n\r\n"));
    for (qsizetype i = mime.indexOf('\n'); i >= 0; i = mime.indexOf('\n', i + 1))
        QCOMPARE(mime.at(i - 1), '\r');
    for (char c : mime)
        QVERIFY(uchar(c) < 0x80); // 7-bit clean on the wire

    const auto back = TMessage::parse(mime);
    QCOMPARE(back->FromFriendlyName(), QStringLiteral("Zoë Müller"));
    QCOMPARE(back->Subject(), QStringLiteral("Grüße ☀"));
    QCOMPARE(back->BodyFormat(), 1);
    QVERIFY(back->BodyText().contains(QStringLiteral("Hallo <b>Welt</b>")));
    // The plain alternative is the HTML with its tags removed and its whitespace trimmed.
    QCOMPARE(back->AltBodyText().trimmed(), QStringLiteral("Hallo Welt"));
    // Only the text file counts as an attachment; the inline picture is not listed.
    QCOMPARE(back->Attachments().size(), 1);
    QCOMPARE(back->Attachments().first().FileName(), QStringLiteral("Bericht März.txt"));
    QStringList written;
    // Writes the embedded objects into "shown" and records their paths; the one expected path is
    // the inline picture.
    back->GetBodyWithEmbeddedObjects(dir.filePath(QStringLiteral("shown")), &written);
    QCOMPARE(written.size(), 1);
}

void TestSmtp::message_headersCannotBeInjected()
{
    OutgoingMessage m;
    m.FromAddress = QStringLiteral("a@example.com");
    // CR LF in the recipient and subject fields would open a new header line if they were written
    // out raw.
    m.ToAddr = QStringLiteral("b@example.com\r\nBcc: victim@example.org");
    m.Subject = QStringLiteral("hi\r\nBcc: victim@example.org");
    m.BodyText = QStringLiteral("<p>x</p>");
    const QByteArray mime = m.toMime();
    // The header block is everything before the first blank line, so a Bcc line in the body would
    // not count.
    const QByteArray headers = mime.left(mime.indexOf("\r\n\r\n"));
    QVERIFY2(!headers.contains("\r\nBcc:"), headers.constData());
}

namespace {

// Parses MIME with GMime, independently of TMessage; callers check for a null result before using
// it.
GPtr<GMimeMessage> parsedBack(const QByteArray& mime)
{
    // GMime must be set up before the stream and parser are created.
    initMime();
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(mime.constData(), size_t(mime.size())));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    return GPtr<GMimeMessage>(g_mime_parser_construct_message(parser.get(), nullptr));
}

// Every header name of the message and of each part, and the leaf parts.
void walk(GMimeObject* object, QStringList& headers, QList<GMimeObject*>& leaves)
{
    // Header names are lowercased so that tests can look them up without regard to case.
    GMimeHeaderList* list = g_mime_object_get_header_list(object);
    for (int i = 0; i < g_mime_header_list_get_count(list); ++i)
        headers
            << QString::fromUtf8(g_mime_header_get_name(g_mime_header_list_get_header_at(list, i))).toLower();
    // The walk runs depth first, so leaves come in document order and the last leaf is the last
    // part written.
    if (GMIME_IS_MESSAGE(object)) {
        walk(g_mime_message_get_mime_part(GMIME_MESSAGE(object)), headers, leaves);
    } else if (GMIME_IS_MULTIPART(object)) {
        for (int i = 0; i < g_mime_multipart_get_count(GMIME_MULTIPART(object)); ++i)
            walk(g_mime_multipart_get_part(GMIME_MULTIPART(object), i), headers, leaves);
    } else {
        leaves << object;
    }
}

} // namespace

// A file's name is outside input (a downloaded file keeps its sender's name): it stays inside its parameter.
void TestSmtp::message_partNamesAndContentIdsStayInTheirHeaders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inlinePicture");
    // The name holds CR LF followed by header-like text, so the test can see whether it escapes
    // its filename parameter.
    const QString crlf = QStringLiteral("a\r\nBcc: x@y\r\nX-Inj: 1.txt");
    QTest::newRow("attached, CR LF") << crlf << false;
    QTest::newRow("inline picture, CR LF") << crlf << true;
    // The quotes and semicolons try to close the parameter and add a second name parameter.
    QTest::newRow("attached, quotes and semicolons")
        << QStringLiteral("a\"; name=\"evil.exe\"; x=\".txt") << false;
    // The tab and the right-to-left override are control or formatting characters, which the
    // written name must not keep raw.
    QTest::newRow("inline picture, non-ASCII and a tab") << QStringLiteral("Grüße\t\u202Egnp.txt") << true;
    QTest::newRow("attached, lone LF and boundary-like")
        << QStringLiteral("x\n--boundary\nContent-Type: message\n.txt") << false;
}

void TestSmtp::message_partNamesAndContentIdsStayInTheirHeaders()
{
    QFETCH(QString, name);
    QFETCH(bool, inlinePicture);
    QTemporaryDir dir;
    // The untrusted name becomes the real file name on disk, so the writer reads it from the path
    // exactly as it came in.
    const QString path = dir.filePath(name);
    {
        QFile f(path);
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
        f.write("payload\n");
    }
    OutgoingMessage m;
    m.FromAddress = QStringLiteral("a@example.com");
    m.ToAddr = QStringLiteral("b@example.com");
    m.Subject = QStringLiteral("names");
    const QString id = newContentId(name);
    m.BodyText = QStringLiteral("<p>x</p><img src=\"cid:%1\">").arg(id);
    // Odd rows attach the file and the inline rows embed it under a freshly generated id; that
    // first call must succeed.
    QVERIFY(m.AddAttachment(path, inlinePicture ? id : QString()));
    // An id that is not plain ASCII "local@domain" is refused, never written as given.
    QVERIFY(!m.AddAttachment(path, QStringLiteral("a\r\nX-Inj: 1@x")));
    QVERIFY(!m.AddAttachment(path, QStringLiteral("no-domain")));
    // The refused calls add nothing, so only the first attachment is counted.
    QCOMPARE(m.attachmentCount(), 1);

    const QByteArray mime = m.toMime();
    // The raw text is checked before parsing too, because a lenient parser might hide a header
    // line that was split off.
    QVERIFY2(!mime.contains("\r\nBcc:") && !mime.contains("\r\nX-Inj:") &&
                 !mime.contains("\nContent-Type: text/html\r\n\r\n."),
             mime.constData());
    const auto back = parsedBack(mime);
    QVERIFY(back);
    QStringList headers;
    QList<GMimeObject*> leaves;
    walk(GMIME_OBJECT(back.get()), headers, leaves);
    QVERIFY2(!headers.contains(QStringLiteral("bcc")) && !headers.contains(QStringLiteral("x-inj")),
             qPrintable(headers.join(u',')));
    QCOMPARE(leaves.size(), 3); // plain, HTML, the file
    GMimeObject* file = leaves.last();
    QVERIFY(GMIME_IS_PART(file));
    const QString written = QString::fromUtf8(g_mime_part_get_filename(GMIME_PART(file)));
    // The written name must equal what safeFileName makes of the given name, with "attachment" as
    // the fallback.
    QCOMPARE(written, safeFileName(name, QStringLiteral("attachment")));
    for (const QChar c : written)
        QVERIFY2(c.category() != QChar::Other_Control, qPrintable(written));
    if (inlinePicture) {
        const QString cid = QString::fromUtf8(g_mime_object_get_content_id(file));
        QCOMPARE(cid, id);
        // Generated ids all share one fixed domain, so nothing from the file name decides the part
        // after '@'.
        QVERIFY(cid.endsWith(QLatin1String("@quorvane.invalid")));
        for (const QChar c : cid)
            QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7F, qPrintable(cid));
        // Each call makes a new id, even for the same name, so two pictures with one name do not
        // collide.
        QVERIFY(newContentId(name) != id);
    }
}

// What other programs read without guessing: every byte 7-bit, every id ASCII with a domain, each text part
// with its charset, a related part naming its root's type, encoded words and lines within their limits.
void TestSmtp::message_isSevenBitCleanAndLabelled()
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("Bild Ä1.png"));
    const QString text = dir.filePath(QStringLiteral("Überweisung für März.txt"));
    for (const auto& [path, bytes] : {std::pair{picture, QByteArray::fromBase64("iVBORw0KGgo=")},
                                      std::pair{text, QStringLiteral("Grüße aus Köln – 5 €\n").toUtf8()}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    OutgoingMessage m;
    // About 35 characters plus 50 non-ASCII letters make the name too long for one encoded word,
    // which forces folding.
    m.FromName = QStringLiteral("Zoë Müller-Lüdenscheidt von und zu ") + QString(50, QChar(0x00FC));
    m.FromAddress = QStringLiteral("zoe@example.de");
    m.ToAddr = QStringLiteral("Ånne Sørensen-Ødegård <ann@example.com>");
    m.Subject =
        QStringLiteral("Grüße – Überweisung für März, Straßenfest, Ärger mit der Öffentlichkeitsarbeit ☀ ") +
        QString(40, QChar(0x00E4));
    const QString id = newContentId(picture);
    m.BodyText = QStringLiteral("<p>Hallo</p><img src=\"cid:%1\">").arg(id);
    QVERIFY(m.AddAttachment(picture, id));
    QVERIFY(m.AddAttachment(text));
    const QByteArray mime = m.toMime();

    for (char c : mime)
        QVERIFY2(uchar(c) < 0x80, "an 8-bit byte went out");
    // Split at LF each line keeps its CR, so at most 999 bytes here means at most 998 characters
    // before CR LF.
    for (const QByteArray& line : mime.split('\n'))
        QVERIFY2(line.size() <= 999, line.left(80).constData());
    // Matches encoded words, =?charset?B or Q?text?=; each one found must be at most 75 characters
    // long.
    static const QRegularExpression word(QStringLiteral("=\\?[^?\\s]+\\?[bBqQ]\\?[^?\\s]*\\?="));
    int words = 0;
    for (auto it = word.globalMatch(QString::fromLatin1(mime)); it.hasNext(); ++words) {
        const QString w = it.next().captured();
        QVERIFY2(w.size() <= 75, qPrintable(w));
    }
    // With long non-ASCII headers some encoded words must exist, otherwise the length check above
    // would test nothing.
    QVERIFY(words > 0);

    const auto back = parsedBack(mime);
    QVERIFY(back);
    QStringList headers;
    QList<GMimeObject*> leaves;
    walk(GMIME_OBJECT(back.get()), headers, leaves);
    GMimeObject* related = nullptr;
    // Goes down through nested multiparts, at each level following the last multipart child, and
    // notes any child that is multipart/related.
    for (GMimeObject* o = g_mime_message_get_mime_part(back.get()); o && GMIME_IS_MULTIPART(o);) {
        GMimeMultipart* mp = GMIME_MULTIPART(o);
        o = nullptr;
        for (int i = 0; i < g_mime_multipart_get_count(mp); ++i) {
            GMimeObject* child = g_mime_multipart_get_part(mp, i);
            if (GMIME_IS_MULTIPART(child)) o = child;
            if (g_mime_content_type_is_type(g_mime_object_get_content_type(child), "multipart", "related"))
                related = child;
        }
    }
    QVERIFY(related);
    // A related part must name its root's type, which is the HTML body.
    QCOMPARE(QByteArray(g_mime_content_type_get_parameter(g_mime_object_get_content_type(related), "type")),
             QByteArray("text/html"));
    bool sawText = false;
    bool sawPicture = false;
    for (GMimeObject* leaf : std::as_const(leaves)) {
        GMimeContentType* type = g_mime_object_get_content_type(leaf);
        if (g_mime_content_type_is_type(type, "text", "*")) {
            // The full MIME type string is freed with g_free and serves as the failure message if
            // a charset is missing.
            const std::unique_ptr<char, decltype(&g_free)> mime(g_mime_content_type_get_mime_type(type),
                                                                &g_free);
            QVERIFY2(g_mime_content_type_get_parameter(type, "charset"), mime.get());
        }
        // The text file holds UTF-8 with non-ASCII, so its part must say utf-8 rather than leave
        // the reader to guess.
        if (GMIME_IS_PART(leaf) && QByteArray(g_mime_part_get_filename(GMIME_PART(leaf))).endsWith(".txt")) {
            sawText = true;
            QCOMPARE(QByteArray(g_mime_content_type_get_parameter(type, "charset")).toLower(),
                     QByteArray("utf-8"));
        }
        if (g_mime_content_type_is_type(type, "image", "png")) {
            sawPicture = true;
            const QString cid = QString::fromUtf8(g_mime_object_get_content_id(leaf));
            QCOMPARE(cid, id);
            QVERIFY(cid.contains(u'@'));
            for (const QChar c : cid)
                QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7F, qPrintable(cid));
        }
    }
    QVERIFY(sawText && sawPicture);

    // And it reads back as written.
    const auto read = TMessage::parse(mime);
    // The long subject must unfold and decode back to exactly the same text.
    QCOMPARE(read->Subject(), m.Subject);
    // Folded before an encoded word with a tab, which GMime keeps as the blank.
    QCOMPARE(read->FromFriendlyName().simplified(), m.FromName);
    QCOMPARE(read->Attachments().size(), 1);
    QCOMPARE(read->Attachments().first().FileName(), QStringLiteral("Überweisung für März.txt"));
}

// Another program decodes each text part with the charset its header names, and nothing else.
void TestSmtp::message_textPartsDecodeWithTheirDeclaredCharset_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("ASCII") << QStringLiteral("<p>Hello, world.</p>");
    QTest::newRow("Latin-1 only") << QStringLiteral("<p>Schöne Grüße aus Köln, café crème</p>");
    QTest::newRow("a lone no-break space") << QStringLiteral("<p>a\u00A0b</p>");
    QTest::newRow("euro sign") << QStringLiteral("<p>5 €</p>");
    QTest::newRow("CJK") << QStringLiteral("<p>東京の天気</p>");
    QTest::newRow("mixed") << QStringLiteral("<p>Grüße – 5 € – 東京 ☀ 😀</p><p>çà</p>");
}

void TestSmtp::message_textPartsDecodeWithTheirDeclaredCharset()
{
    QFETCH(QString, body);
    OutgoingMessage m;
    m.FromAddress = QStringLiteral("zoe@example.de");
    m.ToAddr = QStringLiteral("ann@example.com");
    m.Subject = QStringLiteral("charset");
    m.BodyText = body;
    // A separate Python reader decodes the message; a non-empty error means that it could not read
    // it.
    const PythonReading read = readWithPython(m.toMime());
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    // One HTML part and its plain alternative; each must decode to exactly what was written.
    QCOMPARE(read.textParts.size(), 2);
    for (const QJsonValue& v : read.textParts) {
        const QJsonObject part = v.toObject();
        // Lines end in CR LF on the wire.
        const QString text = part.value(QStringLiteral("text"))
                                 .toString()
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (part.value(QStringLiteral("type")).toString() == QLatin1String("text/html"))
            QCOMPARE(text, body);
        else
            QCOMPARE(text, htmlToPlainText(body));
    }
}

// The display name is any text; the address is the account's own, for From and for the envelope.
void TestSmtp::message_displayNameIsOneMailboxOfTheAccount_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("address syntax") << QStringLiteral("Smith, John <evil@x>, X");
    QTest::newRow("CR LF") << QStringLiteral("Ann\r\nBcc: victim@example.org");
    QTest::newRow("group syntax") << QStringLiteral("undisclosed: evil@x;");
    QTest::newRow("quotes and comment") << QStringLiteral("\"Ann\\\" (evil@x) <evil@x>");
    QTest::newRow("non-ASCII with comma") << QStringLiteral("Zoë, Müller <evil@x>");
}

void TestSmtp::message_displayNameIsOneMailboxOfTheAccount()
{
    QFETCH(QString, name);
    OutgoingMessage m;
    m.FromName = name;
    m.FromAddress = QStringLiteral("me@example.org");
    m.ToAddr = QStringLiteral("b@example.com");
    m.Subject = QStringLiteral("from");
    m.BodyText = QStringLiteral("<p>x</p>");
    // The sender is the account's address whatever the display name holds.
    QCOMPARE(m.senderAddress(), QStringLiteral("me@example.org"));
    const QByteArray mime = m.toMime();
    const QByteArray headers = mime.left(mime.indexOf("\r\n\r\n"));
    QVERIFY2(!headers.contains("\r\nBcc:"), headers.constData());
    const auto back = parsedBack(mime);
    QVERIFY(back);
    InternetAddressList* from = g_mime_message_get_from(back.get());
    // However much address syntax the name contains, From must parse as exactly one mailbox with
    // the account's address.
    QCOMPARE(internet_address_list_length(from), 1);
    InternetAddress* only = internet_address_list_get_address(from, 0);
    QVERIFY(INTERNET_ADDRESS_IS_MAILBOX(only));
    QCOMPARE(QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(only))),
             QStringLiteral("me@example.org"));
    QString expected = name;
    // CR LF in the name must come out as one space, so the name stays on the From line.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QCOMPARE(QString::fromUtf8(internet_address_get_name(only)), expected);

    // An account address that is not one plain address gives no sender at all.
    for (const QString& bad :
         {QStringLiteral("me@example.org>, evil@x"), QStringLiteral("me@example.org\r\nRCPT TO:<x@y>"),
          QStringLiteral("Me <me@example.org>"), QStringLiteral("")}) {
        // Each value has extra address syntax, a line break, a display name or nothing at all;
        // senderAddress gives an empty result for every one.
        m.FromAddress = bad;
        QVERIFY2(m.senderAddress().isEmpty(), qPrintable(bad));
    }
}

void TestSmtp::send_envelopeSenderIsTheAccountsAddress()
{
    // Account 2 is the STARTTLS account, as in the TLS mode rows below.
    const MailAccount account = server.account(2);
    TSMTP smtp;
    configure(smtp, account);
    const MailResult connected = smtp.Connect();
    QVERIFY2(connected.ok(), qPrintable(connected.text));
    // The name mixes a second address with CR LF, so neither the envelope nor the headers may take
    // up the address inside it.
    smtp.Message.FromName = QStringLiteral("Smith, John <evil@example.net>, X\r\nBcc: victim@example.org");
    smtp.Message.FromAddress = server.address;
    smtp.Message.ToAddr = server.address;
    smtp.Message.Subject = QStringLiteral("envelope");
    smtp.Message.BodyText = QStringLiteral("<p>x</p>");
    const MailResult sent = smtp.Send();
    QVERIFY2(sent.ok(), qPrintable(sent.text));
    smtp.Disconnect();
    // Polls the server for up to 15000 ms until the one message has been stored.
    QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 1, 15000);
    QFile f(server.messageFiles().first());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    // The server records the envelope sender it was given as Return-Path.
    const QByteArray headers =
        raw.left(raw.indexOf("\n\n") >= 0 ? raw.indexOf("\n\n") : raw.indexOf("\r\n\r\n"));
    QVERIFY2(headers.contains("Return-Path: <" + server.address.toUtf8() + ">"), headers.constData());
    QVERIFY2(!headers.contains("evil@example.net>\n") && !headers.contains("Return-Path: <evil"),
             headers.constData());
    const auto back = parsedBack(raw);
    QVERIFY(back);
    // The stored From must still be a single mailbox after passing through the server.
    QCOMPARE(internet_address_list_length(g_mime_message_get_from(back.get())), 1);
}

void TestSmtp::send_arrivesInEveryTlsMode_data()
{
    QTest::addColumn<int>("sslMode");
    // Each mode number picks both the server account and the TLS setting that account carries.
    QTest::newRow("no TLS") << 0;
    QTest::newRow("TLS on a dedicated port") << 1;
    QTest::newRow("STARTTLS") << 2;
}

void TestSmtp::send_arrivesInEveryTlsMode()
{
    QFETCH(int, sslMode);
    const MailAccount account = server.account(sslMode);
    TSMTP smtp;
    configure(smtp, account);
    const MailResult connected = smtp.Connect();
    QVERIFY2(connected.ok(), qPrintable(connected.text));
    QVERIFY(smtp.Connected());
    smtp.Message.FromName = QStringLiteral("Test User");
    smtp.Message.FromAddress = server.address;
    smtp.Message.ToAddr = server.address;
    // Both sends reuse one connection; only the subject and body change between them.
    for (int i = 1; i <= 2; ++i) {
        smtp.Message.Subject = QStringLiteral("sent %1 ✓").arg(i);
        smtp.Message.BodyText = QStringLiteral("<p>number %1</p>").arg(i);
        const MailResult sent = smtp.Send();
        QVERIFY2(sent.ok(), qPrintable(sent.text)); // two messages on one login
    }
    QVERIFY(smtp.Disconnect().ok());
    // Disconnect must succeed, and both messages must reach the server within 15000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 2, 15000);

    // A fresh store, so its inbox holds only what this receive job fetches.
    Store store;
    ReceiveJob receiver(*store.dm, account);
    QVERIFY(runToEnd(receiver).ok());
    Dataset* inbox = store.dm->Inbox;
    QCOMPARE(inbox->recordCount(), 2);
    QStringList subjects;
    for (inbox->first(); !inbox->eof(); inbox->next())
        subjects << inbox->value(QStringLiteral("Subject")).toString();
    // Sorted, because the order in which the inbox lists the records is not relied on.
    subjects.sort();
    QCOMPARE(subjects, (QStringList{QStringLiteral("sent 1 ✓"), QStringLiteral("sent 2 ✓")}));
    QCOMPARE(inbox->value(QStringLiteral("FromName")).toString(), QStringLiteral("Test User"));
}

void TestSmtp::connect_wrongPasswordGivesTheServersWords()
{
    // The STARTTLS account with a wrong password, so login fails after TLS has been set up.
    MailAccount account = server.account(2);
    account.Password = QStringLiteral("wrong");
    TSMTP smtp;
    configure(smtp, account);
    const MailResult connected = smtp.Connect();
    QVERIFY(!connected.ok());
    QVERIFY(!smtp.Connected());
    // The result text starts with the server's own reply, and 535 is the SMTP code for failed
    // authentication.
    QVERIFY2(connected.text.startsWith(QStringLiteral("535")), qPrintable(connected.text));
    // The failure is sorted as a refused login rather than a connection fault.
    QCOMPARE(connected.kind, MailResult::Kind::LoginRefused);
    // Sending without a session fails instead of trying to connect again.
    QVERIFY(!smtp.Send().ok());
}

QV_TEST_MAIN(TestSmtp)
#include "tst_smtp.moc"
