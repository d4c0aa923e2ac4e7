/*
 * Drives EmbedInlineImages, which takes a compose body, the local pictures the user inserted and
 * an OutgoingMessage. It returns the body with those pictures turned into cid: references and adds
 * each picture to the message as a part. The main check builds a body from a template row that
 * names a private file in many HTML and CSS places. It then searches the returned body, the HTML a
 * reader parses back out of toMime and the raw MIME for any file: URL, path fragment or the
 * private file's bytes. initTestCase must run first, because it creates the one listed picture and
 * the private file that every row refers to.
 */
#include "TestMain.h"
#include "compose/InlineImages.h"
#include "mail/MimeSupport.h"
#include "mail/TMessage.h"
#include "text/HtmlParse.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

using namespace qv;

namespace {

const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

// qFatal ends the whole run when the file cannot be opened, and returning the path lets a caller
// create the file and keep its path in one statement.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    return path;
}

QString fileUrl(const QString& path)
{
    // FullyEncoded percent-escapes spaces, non-ASCII letters and line breaks in a name, so the URL
    // itself stays on one line.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// The decoded HTML part of a built message, as its reader gets it.
QString htmlOf(const QByteArray& mime)
{
    const auto m = TMessage::parse(mime);
    // When parse yields nothing the result is an empty string, and the caller's isEmpty check then
    // fails.
    return m ? m->BodyText() : QString();
}

} // namespace

class TestInlineImages : public QObject
{
    Q_OBJECT
    QTemporaryDir home; // stands for a home folder: its path must not leave
    QString picture;    // the one picture the user inserted
    // No row lists this folder in LocalImages, so nothing from it may reach the message.
    QString secretDir;

  private slots:
    // Runs once before every slot; the picture and the private file it creates are shared by all
    // rows.
    void initTestCase()
    {
        picture = writeFile(home.filePath(QStringLiteral("logo.png")), kPng);
        secretDir = home.filePath(QStringLiteral("private"));
        QDir().mkpath(secretDir);
        // The private file's content is looked for later in the raw MIME, both as written and in
        // base64.
        writeFile(QDir(secretDir).filePath(QStringLiteral("secret.css")), "SECRET-BYTES");
    }
    void localReference_leavesNeitherUrlNorPath_data();
    void localReference_leavesNeitherUrlNorPath();
    void insertedPicture_goesAsCidWithAnIdOfOurs();
    void fuzzCorpus_leavesNoLocalSource_data();
    void fuzzCorpus_leavesNoLocalSource();
};

// Every place HTML can name a file; %1 is a file: URL into the private folder, %2 its bare path.
void TestInlineImages::localReference_leavesNeitherUrlNorPath_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("body background") << QStringLiteral("<body background=\"%1\"><p>x</p></body>");
    QTest::newRow("table cell background, path")
        << QStringLiteral("<table><tr><td background='%2'>x</td></tr></table>");
    QTest::newRow("link href") << QStringLiteral("<head><link rel=stylesheet href=\"%1\"></head><p>x</p>");
    QTest::newRow("style attribute url()")
        << QStringLiteral("<p style=\"color:red; background: url(%1) no-repeat\">x</p>");
    QTest::newRow("style attribute, quoted url and path")
        << QStringLiteral("<div style='background-image:url(\"%2\")'>x</div>");
    QTest::newRow("style block url()")
        << QStringLiteral("<style>body { background: url('%1') } p{color:red}</style><p>x</p>");
    QTest::newRow("style block @import")
        << QStringLiteral("<style>@import \"%1\"; @import url(%2);</style><p>x</p>");
    // The CSS hex escapes spell out url and file: only once they are decoded, so the reference
    // hides from a plain text match.
    QTest::newRow("style block, CSS escapes")
        << QStringLiteral("<style>p { background: u\\72l(fil\\65:///%2) }</style><p>x</p>");
    // "rourl(" is not url(, and the backslash form is no address either, yet the check still
    // forbids file: anywhere in the result.
    QTest::newRow("style, file: where no address is read")
        << QStringLiteral("<p style=\"background:rourl(file:///%2) \\file:x\">x</p>");
    QTest::newRow("style image-set") << QStringLiteral(
        "<p style=\"background-image: image-set('%2' 1x)\">x</p>");
    QTest::newRow("srcset") << QStringLiteral(
        "<img src=\"cid:a@b\" srcset=\"https://example.com/a.png 1x, %1 2x\">");
    QTest::newRow("srcset, path") << QStringLiteral(
        "<picture><source srcset=\"%2\"><img src=\"cid:a@b\"></picture>");
    QTest::newRow("iframe src") << QStringLiteral("<iframe src=\"%1\"></iframe>");
    QTest::newRow("object data") << QStringLiteral("<object data=\"%1\"></object>");
    QTest::newRow("embed src") << QStringLiteral("<embed src=\"%1\">");
    QTest::newRow("svg image href") << QStringLiteral("<svg><image href=\"%1\"/></svg>");
    QTest::newRow("svg image xlink:href") << QStringLiteral(
        "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\"><image xlink:href=\"%1\"/></svg>");
    // &#x66; is a character reference for "f", so "file" appears only after references are
    // resolved, here inside an SVG style block.
    QTest::newRow("svg style block with references")
        << QStringLiteral("<svg><style>rect{fill:url(&#x66;ile:///%2)}</style></svg>");
    QTest::newRow("base href") << QStringLiteral("<head><base href=\"%1/\"></head><img src=\"cid:a@b\">");
    QTest::newRow("video poster") << QStringLiteral("<video poster=\"%1\"></video>");
    QTest::newRow("input image") << QStringLiteral("<input type=image src=\"%1\">");
    QTest::newRow("audio and track") << QStringLiteral("<audio src=\"%1\"><track src=\"%2\"></audio>");
    QTest::newRow("anchor href") << QStringLiteral("<a href=\"%1\">see</a>");
    QTest::newRow("form action") << QStringLiteral(
        "<form action=\"%1\"><button formaction=\"%2\">b</button></form>");
    QTest::newRow("meta refresh") << QStringLiteral(
        "<head><meta http-equiv=refresh content=\"0; url=%1\"></head>");
    QTest::newRow("character references") << QStringLiteral(
        "<div style=\"background:url(&#102;ile:///%2)\" background=\"&#x46;ILE:%2\">x</div>");
    // A tab written as &#9; splits the letters of the scheme.
    QTest::newRow("tab inside the scheme") << QStringLiteral("<iframe src=\"fi&#9;le:%2\"></iframe>");
    QTest::newRow("unquoted value") << QStringLiteral("<td background=%1>x</td>");
    // The file URL is the second of two background attributes on the same cell.
    QTest::newRow("repeated attribute")
        << QStringLiteral("<td background=\"https://example.com/\" background=\"%1\">x</td>");
    QTest::newRow("comment") << QStringLiteral("<!-- was %1 --><p>x</p>");
    // Where a received message's "cid:" stood, its picture's file: URL stands: in text, after other letters,
    // in a tag's name (which a browser splits into attribute names), in an attribute name.
    QTest::newRow("hidden text") << QStringLiteral("<p style=\"display:none\">see %1 there</p><p>x</p>");
    QTest::newRow("title, textarea, script") << QStringLiteral(
        "<head><title>%1</title></head><textarea>a %1</textarea><script>var u = \"%1\";</script><p>x</p>");
    QTest::newRow("after a scheme's letters")
        << QStringLiteral("<p title=\"x-%1\" style=\"color:red; --a: x-%1\">x-%1</p><!-- x-%1 --><p>x</p>");
    // %3 becomes the private path's folders written as empty attributes, so "file:" and each
    // folder name stand as separate tag or attribute names.
    QTest::newRow("tag name split as a browser writes it")
        << QStringLiteral("<file: %3>x</file:><p file:=\"\" %3>x</p>");
    QTest::newRow("tag name after letters, split")
        << QStringLiteral("<x-file: %3>x</x-file:><p data-file:=\"\" %3>x</p>");
    QTest::newRow("img src alongside")
        << QStringLiteral("<img src=\"%1\" style=\"border:0\"><img src=\"%2\">");
}

void TestInlineImages::localReference_leavesNeitherUrlNorPath()
{
    QFETCH(QString, html);
    const QString secret = QDir(secretDir).filePath(QStringLiteral("secret.css"));
    // %2 without its leading "/" for the rows that write "file:///" themselves.
    QString bare = secret;
    QString body = html;
    // The specific ///%2 and :%2 forms are replaced before the general %2 below; the other order
    // would leave four slashes after file:.
    body.replace(QStringLiteral("///%2"), QStringLiteral("///") + bare.mid(1));
    body.replace(QStringLiteral(":%2"), u':' + bare);
    // %3: the path's folders as attribute names, the way a browser writes "<file:///a/b>" back.
    QString names;
    // For example, a secret path /tmp/d/private/secret.css gives tmp="" d="" private=""
    // secret.css="" with a trailing space.
    for (const QString& part : secret.split(u'/', Qt::SkipEmptyParts))
        names += part + QStringLiteral("=\"\" ");
    body.replace(QStringLiteral("%3"), names);
    body.replace(QStringLiteral("%1"), fileUrl(secret)).replace(QStringLiteral("%2"), bare);
    // The user's own picture is appended to every row, and it is the only file listed in
    // LocalImages.
    body += QStringLiteral("<p>mine: <img src=\"%1\"></p>").arg(fileUrl(picture));

    OutgoingMessage out;
    out.FromAddress = QStringLiteral("a@example.com");
    out.ToAddr = QStringLiteral("b@example.com");
    const MailAnswer<QString> built = EmbedInlineImages(body, LocalImages{{picture}, QString()}, out);
    QVERIFY2(built.ok(), qPrintable(built.result.text));
    out.BodyText = built.value;
    const QByteArray mime = out.toMime();
    const QString sent = htmlOf(mime);
    QVERIFY(!sent.isEmpty());
    // Three views are checked: the rewritten body, the HTML parsed back out of the built message,
    // and the raw MIME read as UTF-8.
    for (const QString& text : {out.BodyText, sent, QString::fromUtf8(mime)}) {
        QVERIFY2(!text.contains(QStringLiteral("file:"), Qt::CaseInsensitive), qPrintable(text));
        // The temporary folder's own name would reveal the path even without the file: scheme.
        QVERIFY2(!text.contains(QFileInfo(home.path()).fileName()) &&
                     !text.contains(QStringLiteral("secret.css")),
                 qPrintable(text));
    }
    QVERIFY(!mime.contains("SECRET-BYTES") && !mime.contains(QByteArray("SECRET-BYTES").toBase64()));
    // The picture the user put in still goes, as a part of its own.
    QCOMPARE(out.attachmentCount(), 1);
    // The id is the picture's base name, a dot, sixteen lowercase hex digits and a fixed domain.
    QVERIFY2(sent.contains(
                 QRegularExpression(QStringLiteral("src=\"cid:logo\\.[0-9a-f]{16}@quorvane\\.invalid\""))),
             qPrintable(sent));
    // What was no reference stays as written.
    QVERIFY(sent.contains(QStringLiteral(">x<")) || sent.contains(QStringLiteral("see")) ||
            sent.contains(QStringLiteral("mine:")));
}

void TestInlineImages::insertedPicture_goesAsCidWithAnIdOfOurs()
{
    QTemporaryDir a, b;
    // Two files in different folders share a name that holds non-ASCII letters, a CRLF and a
    // header-like "X-Inj:" text.
    const QString one = writeFile(a.filePath(QStringLiteral("Grüße\r\nX-Inj: 1.png")), kPng);
    const QString two = writeFile(b.filePath(QStringLiteral("Grüße\r\nX-Inj: 1.png")), kPng);
    OutgoingMessage out;
    const MailAnswer<QString> built =
        EmbedInlineImages(QStringLiteral("<p style=\"color:red\">kept</p><img src=\"%1\"><img "
                                         "src=\"%2\"><img src=\"%1\"><img src=\"https://example.com/r.png\">")
                              .arg(fileUrl(one), fileUrl(two)),
                          LocalImages{{one, two}, QString()}, out);
    QVERIFY2(built.ok(), qPrintable(built.result.text));
    const QString html = built.value;
    // Two distinct files give two parts, even though the first file is referenced twice.
    QCOMPARE(out.attachmentCount(), 2);
    const QRegularExpression cid(QStringLiteral("src=\"cid:([^\"]*)\""));
    QStringList ids;
    for (auto it = cid.globalMatch(html); it.hasNext();)
        ids << it.next().captured(1);
    // There are three cid references in document order: the first and third point to one file, and
    // the remote image keeps its https source.
    QCOMPARE(ids.size(), 3);
    QCOMPARE(ids[0], ids[2]); // one file, one part
    QVERIFY(ids[0] != ids[1]);
    // The id pattern allows only letters, digits, "_" and "-" before the dot, so the name's line
    // break, colon, spaces and umlauts never reach it.
    for (const QString& id : ids)
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+\\.[0-9a-f]{16}@quorvane\\.invalid$"))
                     .match(id)
                     .hasMatch(),
                 qPrintable(id));
    // The markup around the pictures passes through unchanged at both ends.
    QVERIFY(html.startsWith(QStringLiteral("<p style=\"color:red\">kept</p>")));
    QVERIFY(html.endsWith(QStringLiteral("<img src=\"https://example.com/r.png\">")));
}

// The image-source fuzzer's seeds and findings: what it checks, kept as ordinary cases.
void TestInlineImages::fuzzCorpus_leavesNoLocalSource_data()
{
    QTest::addColumn<QString>("file");
    // The corpus lies under the source folder named by QV_SOURCE_DIR, and each file in it becomes
    // one row named after that file.
    const QDir corpus(qEnvironmentVariable("QV_SOURCE_DIR") +
                      QStringLiteral("/tests/fixtures/fuzz/fuzz_html"));
    const QStringList names = corpus.entryList(QDir::Files);
    // A missing or empty corpus folder fails the test instead of running zero rows.
    QVERIFY(!names.isEmpty());
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
}

void TestInlineImages::fuzzCorpus_leavesNoLocalSource()
{
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    OutgoingMessage out;
    // value is used whether or not the call succeeded, since only what is left in the body matters
    // here.
    const QString body =
        EmbedInlineImages(QString::fromUtf8(f.readAll()), LocalImages{{picture}, QString()}, out).value;
    for (const QString& src : ListImageSources(body)) {
        const QString s = src.trimmed().toLower();
        // Every image source left, once trimmed and lowercased, must not begin with file: or "/";
        // the failure text shows NULs as <NUL> so the body prints whole.
        QVERIFY2(!s.startsWith(QStringLiteral("file:")) && !s.startsWith(u'/'),
                 qPrintable(src + u'\n' + QString(body).replace(QChar(0), QStringLiteral("<NUL>"))));
    }
}

QV_TEST_MAIN(TestInlineImages)
#include "tst_inlineimages.moc"
