/*
 * Checks how raw mail bytes become a TMessage, through TMessage::parse on memory and
 * TMessage::parseFile on an open descriptor. The checks cover decoded headers and dates, the body
 * and its plain alternative, attachment names and saved files, embedded parts written to disk with
 * their references rewritten, and the header digest. Qt Test calls initTestCase before any other
 * slot, so initMime() has run before the first parse. Input comes from fixture files under the
 * folder named by QV_SOURCE_DIR, or from byte strings built in the tests. Anything written to disk
 * goes into QTemporaryDir folders that are removed when each test ends.
 */
#include "TestMain.h"
#include "mail/MimeSupport.h"
#include "mail/TMessage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <cerrno>
#include <sys/stat.h>

using namespace qv;

namespace {

// Reads a fixture from tests/fixtures/mail under QV_SOURCE_DIR. A file that cannot be opened stops
// the whole run through qFatal instead of failing one row, so a wrong source folder shows at once.
QByteArray fixture(const QString& name)
{
    QFile f(qEnvironmentVariable("QV_SOURCE_DIR") + QStringLiteral("/tests/fixtures/mail/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Collects FileName() of each attachment in list order, so comparisons against it check the order
// as well as the names.
QStringList attachmentNames(const TMessage& m)
{
    QStringList names;
    for (const TAttachment& a : m.Attachments())
        names << a.FileName();
    return names;
}

} // namespace

class TestMessage : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { initMime(); }
    void bodies_decodeToUnicode_data();
    void bodies_decodeToUnicode();
    void headers_areDecoded();
    void brokenText_isCleanedForStoringAndShowing_data();
    void brokenText_isCleanedForStoringAndShowing();
    void alternativeWithRelated_givesHtmlPlainAndAttachments();
    void htmlOnly_derivesThePlainText();
    void embeddedParts_areWrittenPerMessageAndReferencesRewritten();
    void safeFileName_data();
    void safeFileName();
    void hostileAttachments_stayInsideTheirFolder();
    void garbage_stillGivesAMessage();
    void unreadable_isKeptWholeAndShownAsText();
    void embeddedPartThatCannotBeWritten_failsTheBody();
    void mailFromOtherPrograms_showsItsText_data();
    void mailFromOtherPrograms_showsItsText();
    void headersFromOtherPrograms_areDecoded_data();
    void recipients_areListedOnePerEntry();
    void headersFromOtherPrograms_areDecoded();
    void embeddedParts_areFoundByEscapedContentIds();
    void fromFile_readsAsFromMemory_data();
    void fromFile_readsAsFromMemory();
    void headerDigest_isKeptAcrossRunsAndLineEnds_data();
    void headerDigest_isKeptAcrossRunsAndLineEnds();
};

// Each row gives a fixture and the body text it must decode to, compared after trimming. Every row
// covers a different charset label, or a label that does not match the bytes.
void TestMessage::bodies_decodeToUnicode_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("body");
    QTest::newRow("latin-1, quoted-printable") << "latin1-qp.eml" << QStringLiteral("Café crème brûlée");
    QTest::newRow("declared utf-8, really latin-1") << "mislabelled-utf8.eml" << QStringLiteral("naïve café");
    QTest::newRow("unknown charset") << "unknown-charset.eml" << QStringLiteral("Résumé");
    QTest::newRow("koi8-r") << "koi8r.eml" << QStringLiteral("Привет");
    QTest::newRow("utf-8 with a byte-order mark") << "utf8-bom.eml" << QStringLiteral("Grüße");
    QTest::newRow("declared ascii, really utf-8")
        << "declared-ascii-8bit.eml" << QStringLiteral("naïve café");
    QTest::newRow("declared utf-8, encoded surrogate and overlong")
        << "utf8-surrogate.eml" << QStringLiteral("bad \u00ED\u00A0\uFFFD surrogate, overlong \u00C0\u00AF");
}

void TestMessage::bodies_decodeToUnicode()
{
    QFETCH(QString, file);
    QFETCH(QString, body);
    const auto m = TMessage::parse(fixture(file));
    QVERIFY(m);
    // Across these tests, format 0 goes with an empty AltBodyText and plain text in BodyText.
    // Format 1 goes with HTML in BodyText and the plain version in AltBodyText.
    QCOMPARE(m->BodyFormat(), 0);
    // Trimmed so that line breaks around the fixture body do not count. Only the decoded
    // characters are compared.
    QCOMPARE(m->BodyText().trimmed(), body);
    QCOMPARE(m->AltBodyText(), QString());
}

void TestMessage::headers_areDecoded()
{
    const auto m = TMessage::parse(fixture(QStringLiteral("latin1-qp.eml")));
    QCOMPARE(m->FromAddr(), QStringLiteral("andre@example.fr"));
    QCOMPARE(m->FromFriendlyName(), QStringLiteral("André Gide"));
    QCOMPARE(m->Subject(), QStringLiteral("Grüße ☀ and more"));
    QCOMPARE(m->MessageID(), QStringLiteral("latin1@example.fr"));
    QCOMPARE(m->RawDateText(), QStringLiteral("Tue, 01 Dec 2026 09:30:00 +0100"));
    // The Date header reads 09:30 at +0100, which is 08:30 UTC. The expected text is that instant
    // in the machine's own zone, formatted with the C locale, so the check holds in any time zone
    // and locale.
    const QDateTime local = QDateTime(QDate(2026, 12, 1), QTime(8, 30), QTimeZone::utc()).toLocalTime();
    QCOMPARE(m->DateText(), QLocale::c().toString(local, QStringLiteral("ddd, d MMM yyyy HH:mm")));
}

void TestMessage::alternativeWithRelated_givesHtmlPlainAndAttachments()
{
    const auto m = TMessage::parse(fixture(QStringLiteral("alternative-related.eml")));
    // An alternative holding both HTML and plain text gives format 1: the HTML as the body and the
    // plain part as the alternative.
    QCOMPARE(m->BodyFormat(), 1);
    QVERIFY(m->BodyText().contains(QStringLiteral("HTML <b>version</b>")));
    QCOMPARE(m->AltBodyText().trimmed(), QStringLiteral("Plain version."));
    QCOMPARE(m->FromFriendlyName(), QStringLiteral("News Desk"));
    // The inline logo is part of the body, not an attachment.
    QCOMPARE(attachmentNames(*m), (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.txt")}));
    // Content() is compared with the decoded bytes of the part, not its transfer-encoded form.
    QCOMPARE(m->Attachments().at(0).content(), QByteArray("%PDF-1.4\n"));
}

void TestMessage::htmlOnly_derivesThePlainText()
{
    const auto m = TMessage::parse(fixture(QStringLiteral("html-only-2231.eml")));
    QCOMPARE(m->BodyFormat(), 1);
    // The plain text derived from the HTML is compared exactly, blank line included, so any change
    // in how markup becomes line breaks fails here.
    QCOMPARE(m->AltBodyText(), QStringLiteral("Total:\n\n42 EUR"));
    // The single attachment name has non-ASCII characters and a euro sign, and it must come out as
    // Unicode, not as its encoded parameter form.
    QCOMPARE(attachmentNames(*m), QStringList{QStringLiteral("€ Rechnung März.pdf")});
}

// Writing the same message twice into different folders must give distinct files, each inside its
// own folder. Each call returns HTML whose references point at that call's files.
void TestMessage::embeddedParts_areWrittenPerMessageAndReferencesRewritten()
{
    QTemporaryDir temp;
    const auto m = TMessage::parse(fixture(QStringLiteral("alternative-related.eml")));
    QStringList first, second;
    const QString html1 = m->GetBodyWithEmbeddedObjects(temp.filePath(QStringLiteral("111")), &first);
    const QString html2 = m->GetBodyWithEmbeddedObjects(temp.filePath(QStringLiteral("222")), &second);
    QCOMPARE(first.size(), 1);
    QCOMPARE(second.size(), 1);
    QVERIFY(first.first() != second.first());
    QVERIFY(first.first().startsWith(temp.filePath(QStringLiteral("111/"))));
    const QString url = QUrl::fromLocalFile(first.first()).toString(QUrl::FullyEncoded);
    // The URL is built the way the rewritten references are expected to look (fully
    // percent-encoded file URL), so counting it counts the rewritten spots.
    QCOMPARE(html1.count(url), 2); // both spellings of "cid:"
    // Case-insensitive, so no spelling of the scheme may survive the rewrite.
    QVERIFY(!html1.contains(QStringLiteral("cid:"), Qt::CaseInsensitive));
    QVERIFY(html2.contains(QUrl::fromLocalFile(second.first()).toString(QUrl::FullyEncoded)));
    QFile f(first.first());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file on disk must hold the decoded bytes of the embedded part.
    QCOMPARE(f.readAll(), QByteArray::fromBase64("iVBORw0KGgo="));

    // A plain message is shown as escaped text.
    const auto plain = TMessage::parse("From: a@b\r\nSubject: x\r\n\r\n<script>1</script>\r\n");
    // With no HTML body, the plain text is returned HTML-escaped, so markup in the text is shown
    // and not run.
    QVERIFY(plain->GetBodyWithEmbeddedObjects(temp.path()).contains(QStringLiteral("&lt;script&gt;")));
}

// Each row puts raw bytes into the Subject header and the body of a UTF-8 message, then gives the
// text expected back. Invalid bytes become U+FFFD, one per byte here. Control characters are
// dropped, while tab and line breaks are kept.
void TestMessage::brokenText_isCleanedForStoringAndShowing_data()
{
    QTest::addColumn<QByteArray>("subject"); // raw header bytes
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shownSubject");
    QTest::addColumn<QString>("shownBody");
    QTest::newRow("invalid UTF-8 bytes") << QByteArray("Pay \x81\x9d now") << QByteArray("ok")
                                         << QStringLiteral("Pay \uFFFD\uFFFD now") << QStringLiteral("ok");
    // Only the ESC byte is removed, so the rest of the terminal colour sequence, "[31m", stays as
    // ordinary text.
    QTest::newRow("controls in the subject")
        << QByteArray("a\x01"
                      "b\x1b[31mc")
        << QByteArray("ok") << QStringLiteral("ab[31mc") << QStringLiteral("ok");
    // The NUL is appended separately because a literal containing it would end the C string there
    // when QByteArray is built from it.
    QTest::newRow("NUL in the body") << QByteArray("s")
                                     << (QByteArray("li") + QByteArray(1, '\0') +
                                         "ne\tone\r\nline\x07"
                                         "two")
                                     << QStringLiteral("s") << QStringLiteral("line\tone\nlinetwo");
    // Controls and DEL at the very start and end are removed too, not only those between letters.
    QTest::newRow("controls first and last") << QByteArray("\x02s\x7f")
                                             << QByteArray("\x02on\x7f\x03"
                                                           "e\x7f")
                                             << QStringLiteral("s") << QStringLiteral("one");
}

void TestMessage::brokenText_isCleanedForStoringAndShowing()
{
    QFETCH(QByteArray, subject);
    QFETCH(QByteArray, body);
    QFETCH(QString, shownSubject);
    QFETCH(QString, shownBody);
    // The From name is an encoded word holding a control character, and every row expects it back
    // with that character removed.
    const QByteArray raw = "From: =?utf-8?q?Bad=01Name?= <bad@example.com>\r\nSubject: " + subject +
                           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body +
                           "\r\n";
    const auto m = TMessage::parse(raw);
    QVERIFY(m);
    QCOMPARE(m->Subject(), shownSubject);
    QCOMPARE(m->FromFriendlyName(), QStringLiteral("BadName"));
    QString text = m->BodyText().trimmed();
    // Line ends are folded to LF so the comparison does not depend on whether the body keeps the
    // CRLFs of the raw message.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(text, shownBody);
}

// Rows pair a name as given in a message with the name a file may be saved under. Only the last
// path segment is kept, with either slash kind. Direction and invisible marks and control
// characters are dropped, a leading dot is removed, and a colon becomes an underscore. When
// nothing usable is left, the name falls back to "attachment".
void TestMessage::safeFileName_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "report.pdf"
                           << "report.pdf";
    QTest::newRow("parent folders") << "../../x"
                                    << "x";
    QTest::newRow("absolute path") << "/etc/passwd"
                                   << "passwd";
    QTest::newRow("windows path") << "C:\\a\\b.txt"
                                  << "b.txt";
    QTest::newRow("direction override") << QStringLiteral("\u202Efdp.exe") << "fdp.exe";
    QTest::newRow("isolates and marks") << QStringLiteral("a\u2066b\u200Fc.txt") << "abc.txt";
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc\u0000.txt") << "abc.txt";
    QTest::newRow("hidden file") << ".bashrc"
                                 << "bashrc";
    QTest::newRow("only dots") << "..."
                               << "attachment";
    QTest::newRow("empty") << ""
                           << "attachment";
    QTest::newRow("trailing slash") << "dir/"
                                    << "attachment";
    QTest::newRow("colon") << "a:b.txt"
                           << "a_b.txt";
    QTest::newRow("non-ASCII kept") << "Grüße.txt"
                                    << "Grüße.txt";
    // Rows list names joined by ", ": a saved name never holds the pair.
    QTest::newRow("comma and space") << "Smith, John, CV.pdf"
                                     << "Smith,John,CV.pdf";
}

void TestMessage::safeFileName()
{
    QFETCH(QString, given);
    QFETCH(QString, safe);
    QCOMPARE(qv::safeFileName(given), safe);

    // Each ä is two UTF-8 bytes, so this name is 604 bytes. It must be cut to at most 180 bytes
    // while keeping its extension. This check runs again with every row.
    const QString longName = QString(300, u'ä') + QStringLiteral(".pdf");
    const QString cut = qv::safeFileName(longName);
    QVERIFY(cut.toUtf8().size() <= 180);
    QVERIFY(cut.endsWith(QStringLiteral(".pdf")));
}

// Four attachments whose names try to leave the folder or pass for something else are saved with
// the prefix "77". Every saved file must stay inside downloads, under the cleaned name.
void TestMessage::hostileAttachments_stayInsideTheirFolder()
{
    QTemporaryDir root;
    const QString downloads = root.filePath(QStringLiteral("downloads"));
    QDir().mkpath(downloads);
    const auto m = TMessage::parse(fixture(QStringLiteral("hostile-names.eml")));
    QCOMPARE(m->Attachments().size(), 4);
    QStringList saved;
    for (const TAttachment& a : m->Attachments())
        saved << a.SaveFile(downloads, QStringLiteral("77"));
    // Two attachments called b.txt: the second never replaces the first.
    QCOMPARE(saved, (QStringList{QStringLiteral("77x"), QStringLiteral("77b.txt"),
                                 QStringLiteral("77fdp.exe"), QStringLiteral("77b (2).txt")}));
    // Four files for four attachments shows that the duplicate name got its own file and none was
    // overwritten.
    QCOMPARE(QDir(downloads).entryList(QDir::Files).size(), 4);
    // The root holds only the downloads folder, so no name reached its parent through "..".
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("downloads")});
    // Zero-initialised so that the fields hold defined values whatever stat does.
    struct stat st
    {
    };
    QCOMPARE(
        ::stat(QFile::encodeName(QDir(downloads).filePath(QStringLiteral("77fdp.exe"))).constData(), &st), 0);
    // The mask keeps only the permission bits: owner read and write, nothing for group, others or
    // execute.
    QCOMPARE(int(st.st_mode & 0777), 0600); // never executable
    QFile two(QDir(downloads).filePath(QStringLiteral("77b.txt")));
    QVERIFY(two.open(QIODevice::ReadOnly));
    // The second attachment in the list was saved as 77b.txt. Its bytes must still be there after
    // the fourth attachment, with the same name, was saved as "77b (2).txt".
    QCOMPARE(two.readAll().trimmed(), QByteArray("two"));
}

// Empty input, binary bytes, only line breaks, and a multipart with an empty part. Parse may
// return null for some of them, and those are skipped. Any message it does return must have an
// empty sender and some date text, and it must render its body without failing.
void TestMessage::garbage_stillGivesAMessage()
{
    for (const QByteArray& raw :
         {QByteArray(), QByteArray("\0\0\xff\xfe", 4), QByteArray(5000, '\n'),
          QByteArray("Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\n--x--")}) {
        const auto m = TMessage::parse(raw);
        if (!m) continue;
        QVERIFY(m->FromAddr().isEmpty());
        QVERIFY(!m->DateText().isEmpty());
        m->GetBodyWithEmbeddedObjects(QDir::tempPath());
    }
}

// Bytes without a header block: the text shown escaped, the bytes kept as "message.eml".
void TestMessage::unreadable_isKeptWholeAndShownAsText()
{
    // No header block at all, with markup and bytes that are not valid text.
    const QByteArray raw = "no header block here\r\n<script>x</script> & \xff\xfe\r\n";
    const auto m = TMessage::parse(raw);
    QVERIFY(m && m->Unreadable());
    QVERIFY(m->FromAddr().isEmpty());
    QVERIFY(m->AltBodyText().startsWith(QStringLiteral("no header block here")));
    const QString html = m->GetBodyWithEmbeddedObjects(QDir::tempPath());
    QVERIFY2(html.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt; &amp;")) &&
                 !html.contains(QStringLiteral("<script>")),
             qPrintable(html));
    // For such a message the body text is the same escaped HTML that rendering returns.
    QCOMPARE(m->BodyText(), html);
    QCOMPARE(attachmentNames(*m), QStringList{QStringLiteral("message.eml")});
    // The attachment keeps the input byte for byte, invalid bytes included.
    QCOMPARE(m->Attachments().first().content(), raw);
}

// A picture that cannot be written is no picture skipped: the body fails, naming why.
void TestMessage::embeddedPartThatCannotBeWritten_failsTheBody()
{
    const auto m = TMessage::parse(fixture(QStringLiteral("alternative-related.eml")));
    QStringList written;
    QString error;
    int errorNumber = 0;
    // /dev/null is not a directory, so nothing can be created beneath it, and POSIX reports
    // ENOTDIR. The result must be a null string, with the reason in error and errorNumber.
    const QString html =
        m->GetBodyWithEmbeddedObjects(QStringLiteral("/dev/null/111"), &written, &error, &errorNumber);
    QVERIFY(html.isNull());
    QVERIFY(!error.isEmpty());
    QCOMPARE(errorNumber, ENOTDIR);
    // No file is reported as written when the write fails.
    QCOMPARE(written, QStringList());
}

// Shapes other programs write: whatever the labels, the first text part is the body and the rest attachments.
void TestMessage::mailFromOtherPrograms_showsItsText_data()
{
    // Each row names a fixture, the texts that must appear in the body in the given order, and the
    // expected attachment names in order.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("texts"); // each in the body, in this order
    QTest::addColumn<QStringList>("attachments");
    QTest::newRow("text type without subtype")
        << "text-no-subtype.eml"
        << QStringList{QStringLiteral("The body of a message whose type has no subtype.")} << QStringList();
    // A named inline part is still the body; an explicit attachment, and a named calendar, stay files.
    QTest::newRow("named text parts")
        << "named-text-parts.eml" << QStringList{QStringLiteral("The first text part, named like a file.")}
        << QStringList{QStringLiteral("meeting.ics"), QStringLiteral("second.txt"),
                       QStringLiteral("log.txt")};
    QTest::newRow("one named text part")
        << "named-text-single.eml" << QStringList{QStringLiteral("Toner low.")} << QStringList();
    QTest::newRow("no blank line after the headers")
        << "no-blank-line.eml" << QStringList{QStringLiteral("The first line of the body.\nThe second line.")}
        << QStringList();
    // The inner part's closing line closes both: the outer text is no alternative of the inner ones.
    QTest::newRow("boundary reused inside")
        << "reused-boundary.eml"
        << QStringList{QStringLiteral("The inner"), QStringLiteral("The outer text.")} << QStringList();
    // Text around the alternatives (a list's header and footer): one of the alternatives is shown, as markup.
    QTest::newRow("text around alternatives")
        << "text-around-alternative.eml"
        << QStringList{QStringLiteral("The list header."), QStringLiteral("<p>The inner HTML text.</p>"),
                       QStringLiteral("The list footer.")}
        << QStringList();
    // File names suffer what subjects do: unpadded base64, Latin-1 labelled UTF-8.
    QTest::newRow("file names in encoded words")
        << "encoded-file-names.eml" << QStringList{QStringLiteral("Two files.")}
        << QStringList{QStringLiteral("Jürgen.pdf"), QStringLiteral("Grüße.pdf")};
    // The same fixture also appears among the header rows below, so both its body and its headers
    // are checked.
    QTest::newRow("first line of only blanks")
        << "blank-first-line.eml"
        << QStringList{QStringLiteral("A message whose first line holds only spaces.")} << QStringList();
    // No type at all is plain text (RFC 2045 5.2); the file it was meant to be keeps its name.
    QTest::newRow("type without its slash")
        << "type-without-slash.eml"
        << QStringList{QStringLiteral("The text of a part whose type is no type.")}
        << QStringList{QStringLiteral("build-log.txt.gz")};
    QTest::newRow("part header without its blank line")
        << "part-without-blank-line.eml"
        << QStringList{QStringLiteral("The body right after the part header.\nIts second line.")}
        << QStringList{QStringLiteral("report.txt")};
    // The forwarded message is read; kept whole as well, for its own sender and date.
    QTest::newRow("whole message is a message")
        << "whole-rfc822.eml" << QStringList{QStringLiteral("The inner message's text.")}
        << QStringList{QStringLiteral("the report.eml"), QStringLiteral("report.pdf")};
}

void TestMessage::mailFromOtherPrograms_showsItsText()
{
    QFETCH(QString, file);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, attachments);
    const auto m = TMessage::parse(fixture(file));
    QVERIFY(m && !m->Unreadable());
    QString body = m->BodyText();
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each search starts at the previous match, so the texts must appear in the body in the given
    // order.
    qsizetype at = 0;
    for (const QString& t : texts) {
        at = body.indexOf(t, at);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("\"%1\" missing from: %2").arg(t, body)));
    }
    QCOMPARE(attachmentNames(*m), attachments);
    // What the list and the search read is the same text, and never markup.
    const QString plain = m->BodyFormat() == 1 ? m->AltBodyText() : m->BodyText();
    QVERIFY2(plain.contains(texts.first().left(10)) && !plain.contains(QLatin1String("<p>")),
             qPrintable(plain));
    // A plain-text body never comes with an alternative.
    if (m->BodyFormat() == 0) QCOMPARE(m->AltBodyText(), QString());
}

void TestMessage::headersFromOtherPrograms_areDecoded_data()
{
    // Each row gives a fixture and the sender name, sender address, subject and UTC date that must
    // be decoded from it.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fromName");
    QTest::addColumn<QString>("fromAddr");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QDateTime>("date");
    QTest::newRow("unpadded base64 words")
        << "unpadded-word.eml" << QStringLiteral("Jürgen Becker") << "juergen@example.de"
        << QStringLiteral("Jürgen") << QDateTime(QDate(2026, 12, 3), QTime(10, 0), QTimeZone::utc());
    // Latin-1 bytes in a word labelled UTF-8 are read as Latin-1, word by word; a character split over two
    // words is still joined.
    QTest::newRow("latin-1 inside utf-8 words")
        << "latin1-in-utf8-word.eml" << QStringLiteral("Heinz Müller") << "heinz@example.de"
        << QStringLiteral("Grüße aus 😀") << QDateTime(QDate(2026, 12, 3), QTime(10, 5), QTimeZone::utc());
    // A display name with an empty address must still give the name and an empty address, not
    // fail.
    QTest::newRow("name with an empty address")
        << "empty-address.eml" << QStringLiteral("MAILER DAEMON") << ""
        << QStringLiteral("Undelivered Mail Returned to Sender")
        << QDateTime(QDate(2026, 12, 3), QTime(11, 10), QTimeZone::utc());
    QTest::newRow("first line of only blanks")
        << "blank-first-line.eml" << QStringLiteral("Indented Tool") << "tool@example.net"
        << QStringLiteral("blank first line")
        << QDateTime(QDate(2026, 12, 3), QTime(10, 20), QTimeZone::utc());
    // UTF-8 with one stray byte is still UTF-8: one character lost, not the whole name garbled.
    QTest::newRow("stray byte in an 8-bit name")
        << "stray-byte-name.eml" << QStringLiteral("Jürgen B\uFFFDcker") << "juergen@example.de"
        << QStringLiteral("a stray byte in the name")
        << QDateTime(QDate(2026, 12, 3), QTime(10, 30), QTimeZone::utc());
    QTest::newRow("address without brackets")
        << "address-without-brackets.eml" << QStringLiteral("Big Bug") << "bb@bug.com"
        << QStringLiteral("an address without brackets")
        << QDateTime(QDate(2026, 12, 3), QTime(10, 35), QTimeZone::utc());
    // Zero seconds and a zone written right after the time must still parse to the given instant.
    QTest::newRow("date without seconds, zone against the time")
        << "date-without-seconds.eml" << QStringLiteral("Old Gateway") << "gw@example.com"
        << QStringLiteral("a date without seconds")
        << QDateTime(QDate(2001, 1, 1), QTime(0, 1), QTimeZone::utc());
    // A date before 1970 must not be clamped or lost, so dates before the epoch are covered.
    QTest::newRow("date before 1970")
        << "old-date.eml" << QStringLiteral("Archive") << "archive@example.org"
        << QStringLiteral("an old letter") << QDateTime(QDate(1900, 1, 1), QTime(12, 0), QTimeZone::utc());
}

void TestMessage::headersFromOtherPrograms_areDecoded()
{
    QFETCH(QString, file);
    QFETCH(QString, fromName);
    QFETCH(QString, fromAddr);
    QFETCH(QString, subject);
    QFETCH(QDateTime, date);
    const auto m = TMessage::parse(fixture(file));
    QCOMPARE(m->FromFriendlyName(), fromName);
    QCOMPARE(m->FromAddr(), fromAddr);
    QCOMPARE(m->Subject(), subject);
    // The expected date is formatted the way DateText is, in local time with the C locale, so the
    // row holds in any zone.
    QCOMPARE(m->DateText(),
             QLocale::c().toString(date.toLocalTime(), QStringLiteral("ddd, d MMM yyyy HH:mm")));
}

// Groups opened, names decoded, a comma inside a quoted name kept inside its entry.
void TestMessage::recipients_areListedOnePerEntry()
{
    // The To and Cc lists hold one entry per address, shown as "Name <address>" when there is a
    // name and as the bare address when there is none.
    const auto m = TMessage::parse(fixture(QStringLiteral("recipients.eml")));
    QCOMPARE(m->ToList(), (QStringList{QStringLiteral("Jürgen <juergen@example.de>"),
                                       QStringLiteral("Doe, Jane <jane@example.com>")}));
    QCOMPARE(m->CcList(),
             (QStringList{QStringLiteral("bob@example.com"), QStringLiteral("Carol <carol@example.com>"),
                          QStringLiteral("me@quorvane.test"), QStringLiteral("Evil x <evil@example.com>")}));
}

// A cid: URL is percent-encoded; the Content-ID it names is not.
void TestMessage::embeddedParts_areFoundByEscapedContentIds()
{
    // The HTML refers to the part with a percent-encoded cid URL, and the part's Content-ID must
    // still be matched.
    QTemporaryDir temp;
    const auto m = TMessage::parse(fixture(QStringLiteral("percent-cid.eml")));
    QStringList written;
    const QString html = m->GetBodyWithEmbeddedObjects(temp.filePath(QStringLiteral("5")), &written);
    QCOMPARE(written.size(), 1);
    const QString url = QUrl::fromLocalFile(written.first()).toString(QUrl::FullyEncoded);
    QVERIFY2(html.count(url) == 2 && !html.contains(QStringLiteral("cid:")), qPrintable(html));
    // A reference inside a CSS url() is rewritten too, not only in attributes.
    QVERIFY(html.contains(QStringLiteral("url(") + url + u')'));
}

// One row for every .eml in the mail and hostile fixture folders, each once as stored and once
// with CRLF line ends, as a POP3 server sends them. A last row uses a built-in non-message instead
// of a file.
void TestMessage::fromFile_readsAsFromMemory_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("crlf"); // as a POP3 server sends it
    const QString root = qEnvironmentVariable("QV_SOURCE_DIR") + QStringLiteral("/tests/fixtures/");
    for (const char* folder : {"mail", "hostile"})
        for (const QFileInfo& f :
             QDir(root + QLatin1String(folder)).entryInfoList({QStringLiteral("*.eml")}, QDir::Files))
            for (bool crlf : {false, true})
                QTest::newRow(qPrintable(QLatin1String(folder) + u'/' + f.fileName() +
                                         (crlf ? QStringLiteral(", CRLF") : QString())))
                    << f.absoluteFilePath() << crlf;
    QTest::newRow("no message at all") << QString() << false;
}

// A received message is read from the file it was written into on its way in; every fixture gives there what
// it gives from memory, the files it saves included.
void TestMessage::fromFile_readsAsFromMemory()
{
    QFETCH(QString, path);
    QFETCH(bool, crlf);
    // Used only by the row with no path: bytes that do not form a message.
    QByteArray raw = "\x01\x02 not a message\r\n";
    if (!path.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        raw = f.readAll();
    }
    // Folding CRLF to LF first and then LF to CRLF gives CRLF everywhere without doubling CRs, so
    // "a\r\nb\n" becomes "a\r\nb\r\n".
    if (crlf) raw.replace("\r\n", "\n").replace("\n", "\r\n");
    QTemporaryDir dir;
    QFile spool(dir.filePath(QStringLiteral("spool")));
    QVERIFY(spool.open(QIODevice::ReadWrite));
    QCOMPARE(spool.write(raw), raw.size()); // the descriptor is left at the end, as after a download
    // Flushed so that the descriptor passed to parseFile sees every byte written.
    QVERIFY(spool.flush());
    const auto fromMemory = TMessage::parse(raw);
    // parseFile takes the raw descriptor, whose offset is at the end after the write, and must
    // still give every field that parse gives from memory.
    const auto fromFile = TMessage::parseFile(spool.handle());
    QVERIFY(fromFile);
    QCOMPARE(fromFile->Unreadable(), fromMemory->Unreadable());
    QCOMPARE(fromFile->FromAddr(), fromMemory->FromAddr());
    QCOMPARE(fromFile->FromFriendlyName(), fromMemory->FromFriendlyName());
    QCOMPARE(fromFile->Subject(), fromMemory->Subject());
    QCOMPARE(fromFile->RawDateText(), fromMemory->RawDateText());
    QCOMPARE(fromFile->ToList(), fromMemory->ToList());
    QCOMPARE(fromFile->BodyText(), fromMemory->BodyText());
    QCOMPARE(fromFile->AltBodyText(), fromMemory->AltBodyText());
    QCOMPARE(attachmentNames(*fromFile), attachmentNames(*fromMemory));
    spool.close(); // the message keeps the file open as long as it needs it
    // Each pair is saved into the same folder under different prefixes so the names never collide.
    // The saved bytes must then be identical.
    for (int i = 0; i < fromMemory->Attachments().size(); ++i) {
        const QString a = QStringLiteral("a%1-").arg(i), b = QStringLiteral("b%1-").arg(i);
        // SaveFile returns the saved name relative to the folder, so it is joined with the folder
        // path to open the file.
        const QString savedA = fromMemory->Attachments()[i].SaveFile(dir.path(), a);
        const QString savedB = fromFile->Attachments()[i].SaveFile(dir.path(), b);
        QVERIFY(!savedA.isEmpty() && !savedB.isEmpty());
        QFile fa(dir.filePath(savedA)), fb(dir.filePath(savedB));
        QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        QCOMPARE(fb.readAll(), fa.readAll());
    }
}

QV_TEST_MAIN(TestMessage)

void TestMessage::headerDigest_isKeptAcrossRunsAndLineEnds_data()
{
    // Earlier runs stored these digests: a message left on the server is known by them, so their bytes never
    // change. The digest is SHA-256 of the header lines ended by LF, a blank line, then the rest without CRs.
    QTest::addColumn<QByteArray>("raw");
    // The bytes that are hashed, given beside the raw message so the expected digest is computed
    // here and not copied as a constant.
    QTest::addColumn<QByteArray>("digested");
    const QByteArray lf = "From: a@b\nSubject: s\n\nline one\nline two\n";
    QTest::newRow("LF") << lf << lf;
    // CRLF input gives the same digest as LF input.
    QTest::newRow("CRLF") << QByteArray("From: a@b\r\nSubject: s\r\n\r\nline one\r\nline two\r\n") << lf;
    // Every CR is dropped, stray or not, and no line end is added at the end: "\rline\r one\r\r\n"
    // becomes "line one\n".
    QTest::newRow("stray CRs in the body, none at the end")
        << QByteArray("From: a@b\r\nSubject: s\r\n\r\n\rline\r one\r\r\nline two\r")
        << QByteArray("From: a@b\nSubject: s\n\nline one\nline two");
    // With no blank line and no body, the header lines are still followed by a blank line before
    // hashing.
    QTest::newRow("no body") << QByteArray("From: a@b\r\nSubject: s\r\n")
                             << QByteArray("From: a@b\nSubject: s\n\n");
}

void TestMessage::headerDigest_isKeptAcrossRunsAndLineEnds()
{
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, digested);
    // Compared as hex so that a failure prints readable values.
    const QByteArray digest = QCryptographicHash::hash(digested, QCryptographicHash::Sha256);
    QCOMPARE(TMessage::parse(raw)->HeaderDigest().toHex(), digest.toHex());
    QTemporaryDir dir;
    QFile spool(dir.filePath(QStringLiteral("spool")));
    QVERIFY(spool.open(QIODevice::ReadWrite));
    QCOMPARE(spool.write(raw), raw.size());
    QVERIFY(spool.flush());
    // The digest from the descriptor must match the digest from memory for the same bytes.
    QCOMPARE(TMessage::parseFile(spool.handle())->HeaderDigest().toHex(), digest.toHex());
}

#include "tst_message.moc"
