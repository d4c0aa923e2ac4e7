/*
 * Checks the small compose rules, each as a data slot that fills QTest columns and a test slot
 * that reads them back through QFETCH. Most rows call one free function and compare what it
 * returns. The toggle rows instead feed a run of clicks through toggleCommands with a single
 * ToggleFlags object, so the state carried between clicks is checked too. The no-text rows build
 * their body with signatureHtml, which ties hasNoText to the same markup the signature rows pin
 * down.
 */
#include "TestMain.h"
#include "compose/ComposeRules.h"

using namespace qv;

class TestComposeRules : public QObject
{
    Q_OBJECT
  private slots:
    void attachmentLine_data();
    void attachmentLine();
    void inlineCountLine_data();
    void inlineCountLine();
    void fontSizes_mapTwoToFive();
    void toggles_data();
    void toggles();
    void palette_isTheOfficeForty();
    void signature_isTextOrSafeHtml_data();
    void signature_isTextOrSafeHtml();
    void noText_onlyTheSignatureOrNothing_data();
    void noText_onlyTheSignatureOrNothing();
};

void TestComposeRules::attachmentLine_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("line");
    // The base path is 36 characters long, so p38 is exactly 38 and p39 is one longer, the first
    // length that must be shortened.
    const QString p38 = QStringLiteral("/home/user/documents/report-2026.pdf") + QStringLiteral("xx");
    const QString p39 = p38 + u'y';
    QTest::newRow("38 characters: whole") << p38 << p38;
    // A cut line is "..." plus the last 35 characters: 3 + 35 = 38, the same limit a whole path
    // may reach.
    QTest::newRow("39 characters: cut") << p39 << QStringLiteral("...") + p39.right(35);
    QTest::newRow("short") << "/a.txt"
                           << "/a.txt";
}

void TestComposeRules::attachmentLine()
{
    QFETCH(QString, path);
    QFETCH(QString, line);
    QCOMPARE(attachmentDisplayLine(path), line);
    // Whatever the row, the shown line never exceeds 38 characters.
    QVERIFY(attachmentDisplayLine(path).size() <= 38);
}

void TestComposeRules::inlineCountLine_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("line");
    // Only a count of 1 takes the singular; zero is plural, like 12.
    QTest::newRow("none") << 0 << "<0 inline attachments>";
    QTest::newRow("one") << 1 << "<1 inline attachment>";
    QTest::newRow("many") << 12 << "<12 inline attachments>";
}

void TestComposeRules::inlineCountLine()
{
    QFETCH(int, count);
    QFETCH(QString, line);
    QCOMPARE(qv::inlineCountLine(count), line);
}

void TestComposeRules::fontSizes_mapTwoToFive()
{
    QCOMPARE(composerSizes(), (QStringList{QStringLiteral("Small"), QStringLiteral("Medium"),
                                           QStringLiteral("Large"), QStringLiteral("X-Large")}));
    // List index i is font size i + 2, so "Small" at index 0 is size 2 and "X-Large" at index 3 is
    // size 5.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(fontSizeOfListIndex(i), i + 2);
}

void TestComposeRules::toggles_data()
{
    // Clicks in order: which buttons are down after each click, and the commands that click runs.
    QTest::addColumn<QList<QList<bool>>>("downs");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("bold twice: on, then off")
        << QList<QList<bool>>{{true, false, false}, {false, false, false}} << QStringList{"bold", "bold"};
    // The expected names differ by case here: pressing gives "italic" and "underline", and the
    // click that lifts both gives "Italic" then "Underline", in that order.
    QTest::newRow("italic then underline, then both released")
        << QList<QList<bool>>{{false, true, false}, {false, true, true}, {false, false, false}}
        << QStringList{"italic", "underline", "Italic", "Underline"};
    // The second click reports bold down while the flags already hold it down, so no command is
    // added for that click.
    QTest::newRow("a click that changes nothing runs nothing")
        << QList<QList<bool>>{{true, false, false}, {true, false, false}} << QStringList{"bold"};
}

void TestComposeRules::toggles()
{
    QFETCH(QList<QList<bool>>, downs);
    QFETCH(QStringList, commands);
    // One flags object lives through all clicks of a row, and toggleCommands compares each click
    // with it and updates it, so after the loop it must equal the last click's states.
    ToggleFlags flags;
    QStringList ran;
    for (const auto& d : downs)
        ran << toggleCommands(d[0], d[1], d[2], flags);
    QCOMPARE(ran, commands);
    const auto& last = downs.last();
    QCOMPARE(flags.BoldOn, last[0]);
    QCOMPARE(flags.ItalicOn, last[1]);
    QCOMPARE(flags.UnderlineOn, last[2]);
}

void TestComposeRules::palette_isTheOfficeForty()
{
    // There are forty entries, from black to white, and the set check at the end proves that no
    // colour repeats.
    QCOMPARE(officePalette().size(), 40);
    QCOMPARE(officePalette().first(), QStringLiteral("#000000"));
    QCOMPARE(officePalette().last(), QStringLiteral("#FFFFFF"));
    QCOMPARE(QSet<QString>(officePalette().begin(), officePalette().end()).size(), 40);
}

void TestComposeRules::signature_isTextOrSafeHtml_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("body");
    // Plain text: line breaks become <br>, and the brackets around the address are escaped rather
    // than read as a tag.
    QTest::newRow("address in brackets") << "Best regards,\nDemo User <demo@quorvane.test>"
                                         << "Best regards,<br>Demo User &lt;demo@quorvane.test&gt;";
    // A CRLF pair counts as one break, and the break at the end is dropped instead of being kept
    // as a trailing <br>.
    QTest::newRow("windows line ends, trailing break") << "A\r\nB\r\n"
                                                       << "A<br>B";
    // Brackets alone do not make markup, so the whole text is escaped.
    QTest::newRow("brackets and ampersands without markup") << "a < b & c > d"
                                                            << "a &lt; b &amp; c &gt; d";
    // Written in HTML: it goes in as HTML, held to what a quote may carry.
    QTest::newRow("markup is HTML") << "<b>x</b> & <i>y</i>"
                                    << "<b>x</b> &amp; <i>y</i>";
    // The script is dropped along with its text, the onclick attribute goes while the https link
    // stays, and the img with a file: source is removed entirely.
    QTest::newRow("markup made safe")
        << "<b>x</b><script>alert(1)</script><a href=\"https://example.com\" onclick=\"run()\">site</a>"
           "<img src=\"file:///etc/passwd\">"
        << "<b>x</b><a href=\"https://example.com\">site</a>";
    QTest::newRow("empty line kept") << "A\n\nB"
                                     << "A<br><br>B";
}

void TestComposeRules::signature_isTextOrSafeHtml()
{
    QFETCH(QString, stored);
    QFETCH(QString, body);
    const QString html = signatureHtml(stored);
    // The caret's empty line comes first, then the signature alone in its block.
    const QString head = QStringLiteral("<p><br></p><div class=\"qv-signature\">");
    QVERIFY2(html.startsWith(head) && html.endsWith(QStringLiteral("</div>")), qPrintable(html));
    // mid skips the fixed head and chopped(6) drops the six characters of "</div>", which leaves
    // just the converted signature to compare.
    QCOMPARE(html.mid(head.size()).chopped(6), body);
}

void TestComposeRules::noText_onlyTheSignatureOrNothing_data()
{
    QTest::addColumn<QString>("body"); // what the editor holds inside <body>; %1 stands for the signature
    QTest::addColumn<QString>("signature");
    QTest::addColumn<bool>("noText");
    const QString sig = QStringLiteral("Best regards,\nAnn");
    QTest::newRow("nothing") << "<p><br></p>" << QString() << true;
    // Non-breaking spaces, plain spaces and empty break blocks all count as no text.
    QTest::newRow("blanks and breaks") << "<p>&nbsp; </p><div><br></div>" << QString() << true;
    QTest::newRow("only the signature") << "%1" << sig << true;
    QTest::newRow("the signature after blank lines") << "<p><br></p><p> </p>%1" << sig << true;
    QTest::newRow("a word above the signature") << "<p>Hi</p>%1" << sig << false;
    QTest::newRow("text alone") << "<p>Hello</p>" << sig << false;
    QTest::newRow("a picture") << "<p><img src=\"file:///tmp/x.png\"></p>%1" << sig << false;
    QTest::newRow("a quote under the signature") << "%1<blockquote>Earlier text</blockquote>" << sig << false;
    // Only the signature passed in is discounted; the same words typed by hand count as text.
    QTest::newRow("the signature's words typed by hand, no signature kept")
        << "<p>Best regards, Ann</p>" << QString() << false;
}

void TestComposeRules::noText_onlyTheSignatureOrNothing()
{
    QFETCH(QString, body);
    QFETCH(QString, signature);
    QFETCH(bool, noText);
    // Rows holding %1 get the signature as signatureHtml renders it, so hasNoText sees the same
    // markup the editor inserts.
    const QString inBody = body.contains(QLatin1String("%1")) ? body.arg(signatureHtml(signature)) : body;
    const QString html = QStringLiteral("<html><body>") + inBody + QStringLiteral("</body></html>");
    QCOMPARE(hasNoText(html, signature), noText);
}

QV_TEST_MAIN(TestComposeRules)
#include "tst_composerules.moc"
