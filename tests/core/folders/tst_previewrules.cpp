/*
 * Unit tests for a set of preview helpers: the printed and quoted message headers, the splitting
 * of attachment names, zoom steps, saving an attachment into a chosen folder, listing image
 * sources and colour text. Each slot calls one helper with fixed input and compares its output;
 * the data slots feed table rows to their matching test slot. The copyAttachment tests build a
 * temporary folder tree first, then check the saved name, the copied bytes and that nothing
 * already there changed.
 */
#include "TestMain.h"
#include "folders/PreviewRules.h"
#include "html/PrintHeader.h"
#include "mail/MimeSupport.h"
#include "text/HtmlParse.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qv;

class TestPreviewRules : public QObject
{
    Q_OBJECT
  private slots:
    void printHeader_escapesValuesAndTakesNullAsEmpty();
    void quoteHeader_piecesInOrderValuesEscaped();
    void attachmentTokens_data();
    void attachmentTokens();
    void zoom_stepsAndLimits();
    void copyAttachment_staysInTheChosenFolder();
    void copyAttachment_neverReplacesAFileThere_data();
    void copyAttachment_neverReplacesAFileThere();
    void listImageSources_inDocumentOrder();
    void colorToHtml();
};

// Every value must come back HTML-escaped, so an injected tag in the second argument shows only as
// text.
void TestPreviewRules::printHeader_escapesValuesAndTakesNullAsEmpty()
{
    const QString header =
        printHeader(QStringLiteral("Ann <ann@x>"), QStringLiteral("<img src=http://evil/x>"),
                    QStringLiteral("Mon & Tue"), QVariant(), QStringLiteral("\"quoted\""));
    QVERIFY(header.contains(QStringLiteral("Ann &lt;ann@x&gt; [&lt;img src=http://evil/x&gt;] <br>")));
    QVERIFY(header.contains(QStringLiteral("<b>Sent:</b> Mon &amp; Tue<br>")));
    QVERIFY(header.contains(QStringLiteral("<b>To:</b> <br>"))); // null: empty, no failure
    QVERIFY(header.contains(QStringLiteral("<b>Subject:</b> &quot;quoted&quot;</span><p><br>")));
    // The raw tag must not appear anywhere; it may appear only in its escaped form, as checked
    // above.
    QVERIFY(!header.contains(QStringLiteral("<img")));
    QVERIFY(header.startsWith(QStringLiteral(
        "<b><span style=\"font-size: 10.0pt; font-family: Tahoma,sans-serif\"><b>From:</b> </span></b>")));
}

// Unlike printHeader, the output opens straight with a span, and the address follows the name as
// "[mailto:...]".
void TestPreviewRules::quoteHeader_piecesInOrderValuesEscaped()
{
    const QString style = QStringLiteral("font-size: 10.0pt; font-family: Tahoma,sans-serif");
    const QString header =
        quoteHeader(QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QStringLiteral("Mon 7 Dec"),
                    QVariant(), QStringLiteral("<b>Lunch</b> & more"));
    QVERIFY(header.startsWith(
        QStringLiteral("<span style=\"%1\"><b>From:</b> </span></b><span style=\"%1\">Ann [mailto:"
                       "ann@example.com] <br><b>Sent:</b> Mon 7 Dec<br><b>To:</b> <br>")
            .arg(style)));
    QVERIFY(header.endsWith(
        QStringLiteral("<b>Subject:</b> &lt;b&gt;Lunch&lt;/b&gt; &amp; more</span></p><br>")));
}

void TestPreviewRules::attachmentTokens_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("two") << "report.pdf, photo.jpg" << 2 << QStringList{"report.pdf", "photo.jpg"};
    QTest::newRow("one") << "a.pdf" << 1 << QStringList{"a.pdf"};
    // A count below the number of names cuts the list: three names with count 2 give only the
    // first two.
    QTest::newRow("count limits") << "a, b, c" << 2 << QStringList{"a", "b"};
    QTest::newRow("none") << "" << 0 << QStringList{};
    // Repeated names are kept as separate tokens, not merged.
    QTest::newRow("same name twice") << "b.txt, b.txt" << 2 << QStringList{"b.txt", "b.txt"};
    // Twenty-five names joined with ", " check that no fixed cap near twenty trims the list.
    QTest::newRow("more than twenty")
        << QStringList(QList<QString>(25, QStringLiteral("f"))).join(QStringLiteral(", ")) << 25
        << QStringList(QList<QString>(25, QStringLiteral("f")));
}

void TestPreviewRules::attachmentTokens()
{
    QFETCH(QString, names);
    QFETCH(int, count);
    QFETCH(QStringList, tokens);
    QCOMPARE(qv::attachmentTokens(names, count), tokens);
}

// Levels map to factors 2→0.5, 3→0.75, 4→1.0, 5→2.0, 6→3.0; two steps up from 4 reach 6, the top.
void TestPreviewRules::zoom_stepsAndLimits()
{
    int level = 4;
    level = nextZoomLevel(level, false);
    level = nextZoomLevel(level, false);
    QCOMPARE(level, 6);
    QCOMPARE(zoomFactor(level), 3.0);
    // At level 6 a further step in stays at 6.
    QCOMPARE(nextZoomLevel(level, false), 6);
    for (int i = 0; i < 4; ++i)
        level = nextZoomLevel(level, true);
    QCOMPARE(level, 2);
    QCOMPARE(zoomFactor(level), 0.5);
    QCOMPARE(zoomFactor(3), 0.75);
    QCOMPARE(zoomFactor(4), 1.0);
    QCOMPARE(zoomFactor(5), 2.0);
}

// The received file lies in downloads as the prefix joined to the name, here "42" plus "x.txt".
void TestPreviewRules::copyAttachment_staysInTheChosenFolder()
{
    QTemporaryDir root;
    const QString downloads = root.filePath(QStringLiteral("downloads"));
    const QString chosen = root.filePath(QStringLiteral("chosen/inner"));
    QDir().mkpath(downloads);
    QDir().mkpath(chosen);
    QFile f(QDir(downloads).filePath(QStringLiteral("42x.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("data");
    f.close();
    // Path parts of the name are dropped, and since x.txt now exists the second copy becomes "x
    // (2).txt".
    QCOMPARE(copyAttachment(downloads, QStringLiteral("42"), QStringLiteral("x.txt"), chosen),
             QDir(chosen).filePath(QStringLiteral("x.txt")));
    // A name with a path in it is only ever a name inside the chosen folder.
    QCOMPARE(copyAttachment(downloads, QStringLiteral("42"), QStringLiteral("../../x.txt"), chosen),
             QDir(chosen).filePath(QStringLiteral("x (2).txt")));
    // Nothing was written two levels up, where "../../" would have led.
    QVERIFY(!QFile::exists(root.filePath(QStringLiteral("x.txt"))));
    // A name with no received file behind it gives an empty path.
    QVERIFY(copyAttachment(downloads, QStringLiteral("42"), QStringLiteral("missing.txt"), chosen).isEmpty());
}

void TestPreviewRules::copyAttachment_neverReplacesAFileThere_data()
{
    QTest::addColumn<QString>("name");      // as the mail names it
    QTest::addColumn<QStringList>("there"); // in the chosen folder before; "dir/" a folder, "name>" a link
    QTest::addColumn<QString>("saved");
    QTest::newRow("free name") << "report.pdf" << QStringList{} << "report.pdf";
    QTest::newRow("same name") << "report.pdf" << QStringList{"report.pdf"} << "report (2).pdf";
    QTest::newRow("(2) taken too") << "report.pdf" << QStringList{"report.pdf", "report (2).pdf"}
                                   << "report (3).pdf";
    // Only the plain name is checked first; a free "report.pdf" is used even if "(2)" is taken.
    QTest::newRow("only (2) taken") << "report.pdf" << QStringList{"report (2).pdf"} << "report.pdf";
    QTest::newRow("no extension") << "Makefile" << QStringList{"Makefile"} << "Makefile (2)";
    // The leading dot is dropped, so ".bashrc" saves as "bashrc" and clashes with the file there.
    QTest::newRow("dotfile") << ".bashrc" << QStringList{"bashrc"} << "bashrc (2)";
    // The counter goes before the last dot only, so "data.tar.gz" gives "data.tar (2).gz".
    QTest::newRow("two dots") << "data.tar.gz" << QStringList{"data.tar.gz"} << "data.tar (2).gz";
    QTest::newRow("a path in the name")
        << "../../.ssh/authorized_keys" << QStringList{"authorized_keys"} << "authorized_keys (2)";
    // A folder or a dangling link of the same name counts as taken, just as a file does.
    QTest::newRow("a folder of that name") << "notes.txt" << QStringList{"notes.txt/"} << "notes (2).txt";
    QTest::newRow("a link to nowhere of that name")
        << "notes.txt" << QStringList{"notes.txt>"} << "notes (2).txt";
    // Names are compared case-sensitively, so "report.pdf" there leaves "Report.pdf" free.
    QTest::newRow("other case is another name") << "Report.pdf" << QStringList{"report.pdf"} << "Report.pdf";
}

void TestPreviewRules::copyAttachment_neverReplacesAFileThere()
{
    QFETCH(QString, name);
    QFETCH(QStringList, there);
    QFETCH(QString, saved);
    QTemporaryDir root;
    const QString downloads = root.filePath(QStringLiteral("downloads"));
    const QDir chosen(root.filePath(QStringLiteral("chosen")));
    QDir().mkpath(downloads);
    QDir().mkpath(chosen.path());
    // The received file is stored under safeFileName(name), the same form copyAttachment looks up.
    QFile received(QDir(downloads).filePath(QStringLiteral("7") + safeFileName(name)));
    QVERIFY(received.open(QIODevice::WriteOnly));
    received.write("from the mail");
    received.close();
    // Links point here; the path is never created, so a write through a link would show up in the
    // check further down.
    const QString nowhere = root.filePath(QStringLiteral("nowhere"));
    for (const QString& f : std::as_const(there)) {
        if (f.endsWith(u'/')) {
            QVERIFY(chosen.mkdir(f.chopped(1)));
        } else if (f.endsWith(u'>')) {
            QVERIFY(QFile::link(nowhere, chosen.filePath(f.chopped(1))));
        } else {
            QFile kept(chosen.filePath(f));
            QVERIFY(kept.open(QIODevice::WriteOnly));
            kept.write("the user's own");
        }
    }
    QString why;
    // The reason text is an out-parameter and must stay empty when the copy succeeds.
    QCOMPARE(copyAttachment(downloads, QStringLiteral("7"), name, chosen.path(), &why),
             chosen.filePath(saved));
    QVERIFY(why.isEmpty());
    QFile copy(chosen.filePath(saved));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("from the mail"));
    // What was there before is as it was, and nothing was written through a link.
    for (const QString& f : std::as_const(there)) {
        QFile kept(chosen.filePath(f));
        if (f.endsWith(u'/') || f.endsWith(u'>')) continue;
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the user's own"));
    }
    // A write through the dangling link would have created this path.
    QVERIFY(!QFile::exists(nowhere));
    // Hidden and System are listed too, so entries a plain listing skips are counted; exactly one
    // new entry must appear.
    QCOMPARE(chosen.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(),
             there.size() + 1);
}

void TestPreviewRules::listImageSources_inDocumentOrder()
{
    // Tag and attribute case and single quotes are accepted, a leading "about:blank" is stripped
    // from the value, and an img with no src yields an empty entry in its place.
    const QStringList sources = ListImageSources(QStringLiteral(
        "<p><img src=\"a.png\"><b><IMG SRC='about:blankfile:///tmp/b.png'></b></p><img><img src=\"cid:c\">"));
    QCOMPARE(sources, (QStringList{QStringLiteral("a.png"), QStringLiteral("file:///tmp/b.png"), QString(),
                                   QStringLiteral("cid:c")}));
}

void TestPreviewRules::colorToHtml()
{
    // Each channel becomes two uppercase hex digits: 255→FF, 10→0A, 171→AB.
    QCOMPARE(ColorToHtml(255, 10, 171), QStringLiteral("#FF0AAB"));
    QCOMPARE(ColorToHtml(0, 0, 0), QStringLiteral("#000000"));
}

QV_TEST_MAIN(TestPreviewRules)
#include "tst_previewrules.moc"
