/*
 * Checks four HTML helpers in qv through Qt Test's data-driven rows: editableBody cuts a document
 * down to its body's contents, readableSource puts line breaks between blocks, htmlToPlainText
 * turns a message into plain text laid out in lines, and pageDirection picks the direction a page
 * reads in. Each slot ending in _data adds named rows of input and expected output, and the slot
 * of the same name without the suffix runs once per row, fetching the columns by name and
 * comparing. The round-trip slot chains readableSource into editableBody to show that repeated
 * passes settle.
 */
#include "html/HtmlSource.h"
#include "text/HtmlParse.h"

#include <QtTest>

using namespace qv;

class tst_HtmlSource : public QObject
{
    Q_OBJECT
  private slots:
    // The expected body drops the whitespace around the content, not inside it: in the laid-out
    // row, "\n<p>Hi</p>\n<p>there</p>\n" between the body tags comes back as
    // "<p>Hi</p>\n<p>there</p>".
    void editableBody_isTheBodyAlone_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("body");
        QTest::newRow("whole document")
            << "<!DOCTYPE html><html><head><meta "
               "charset=\"utf-8\"><style>b{}</style></head><body><p>Hi</p></body></html>"
            << "<p>Hi</p>";
        QTest::newRow("body with attributes, laid out")
            << "<html>\n<head>\n<title>t</title>\n</head>\n<body "
               "class=\"x\">\n<p>Hi</p>\n<p>there</p>\n</body>\n</html>\n"
            << "<p>Hi</p>\n<p>there</p>";
        // Without a body tag, the html and head wrappers are still removed and only the content
        // between them is kept.
        QTest::newRow("no body tag") << "<html><head><title>t</title></head><p>Hi</p></html>"
                                     << "<p>Hi</p>";
        QTest::newRow("head only before text") << "<head><style>p{}</style></head>Hello <b>you</b>"
                                               << "Hello <b>you</b>";
        QTest::newRow("a fragment stays") << "<p>Hi</p><div>x</div>"
                                          << "<p>Hi</p><div>x</div>";
        // The word "body" inside text is not a tag, so the fragment is returned unchanged.
        QTest::newRow("a word body in text stays") << "<p>the body of it</p>"
                                                   << "<p>the body of it</p>";
        QTest::newRow("unclosed body") << "<html><body><p>Hi</p>"
                                       << "<p>Hi</p>";
        // The head holds two-byte UTF-8 letters and an emoji, so finding the body must not depend
        // on how many bytes each character takes.
        QTest::newRow("non-ascii before the body")
            << QString::fromUtf8("<html><head><title>Grüße 😀</title></head><body>Tschüß</body></html>")
            << QString::fromUtf8("Tschüß");
    }
    void editableBody_isTheBodyAlone()
    {
        QFETCH(QString, source);
        QFETCH(QString, body);
        QCOMPARE(editableBody(source), body);
    }

    // Going to the source page and back any number of times gives the body back as it was.
    void roundTrip_addsNoHeadBlocks()
    {
        const QString skeleton = QStringLiteral(
            "<html><head><meta "
            "charset=\"utf-8\"><style>html{background:#fff}</style></head><body>%1</body></html>");
        QString body = QStringLiteral("<p>One</p><div>Two<br>three</div>");
        // Trace: the first readableSource adds a newline between </p> and <div>, and editableBody
        // keeps it; the later three passes must add nothing more, so exactly one newline is left.
        for (int i = 0; i < 4; ++i)
            body = editableBody(readableSource(skeleton.arg(body)));
        QCOMPARE(body, QStringLiteral("<p>One</p>\n<div>Two<br>three</div>"));
    }

    void readableSource_breaksBetweenBlocksOnly_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("laidOut");
        QTest::newRow("blocks")
            << "<html><head><meta charset=\"utf-8\"></head><body><p>a</p><p>b</p></body></html>"
            << "<html>\n<head>\n<meta "
               "charset=\"utf-8\">\n</head>\n<body>\n<p>a</p>\n<p>b</p>\n</body>\n</html>";
        // A break is added only between two tags, so text directly before a tag is never split
        // from it.
        QTest::newRow("text before a block is left") << "x<div>y</div>"
                                                     << "x<div>y</div>";
        // A br followed by a tag gets a break after it; the inline </b> before it does not.
        QTest::newRow("br between tags") << "<b>a</b><br><i>b</i>"
                                         << "<b>a</b><br>\n<i>b</i>";
        // The contents of pre and style are left as they are, but the block after the closing tag
        // still gets its break.
        QTest::newRow("pre untouched") << "<pre><p>a</p><br><div>b</div></pre><p>c</p>"
                                       << "<pre><p>a</p><br><div>b</div></pre>\n<p>c</p>";
        QTest::newRow("style untouched") << "<style>p>div{}</style><p>c</p>"
                                         << "<style>p>div{}</style>\n<p>c</p>";
        // The <p> inside the comment is not read as a tag.
        QTest::newRow("comment kept") << "<!-- <p> --><p>c</p>"
                                      << "<!-- <p> -->\n<p>c</p>";
        // A newline already in place is kept and not doubled.
        QTest::newRow("already laid out") << "<p>a</p>\n<p>b</p>"
                                          << "<p>a</p>\n<p>b</p>";
    }
    void readableSource_breaksBetweenBlocksOnly()
    {
        QFETCH(QString, html);
        QFETCH(QString, laidOut);
        QCOMPARE(readableSource(html), laidOut);
    }

    // The plain alternative of a message, and the text the search reads: laid out in lines as shown.
    void plainText_breaksLinesWhereTheMessageDoes_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // The image yields no text, and the inline font run before the first div ends its own
        // line.
        QTest::newRow("text, then a block")
            << "<font color=\"red\">red words</font><div>Picture below:</div><div><img src=\"cid:a@b\"></div>"
            << "red words\nPicture below:";
        QTest::newRow("line breaks") << "one<br>two<br><br>four"
                                     << "one\ntwo\n\nfour";
        QTest::newRow("paragraphs get a blank line") << "<p>First.</p><p>Second.</p>"
                                                     << "First.\n\nSecond.";
        // Newlines and indentation in the source collapse to single spaces, while the paragraph
        // break stays a blank line.
        QTest::newRow("source line ends are blanks") << "<p>a\n  long\n  line</p>\n\n<p>next</p>"
                                                     << "a long line\n\nnext";
        // Each item starts with "- ", a nested list indents two more spaces, and the whole list is
        // set off by blank lines.
        QTest::newRow("list items")
            << "<p>Buy:</p><ul><li>milk</li><li>bread<ul><li>rye</li></ul></li></ul><p>Done.</p>"
            << "Buy:\n\n- milk\n- bread\n  - rye\n\nDone.";
        QTest::newRow("pre keeps its lines") << "<pre>a  b\n  c</pre>after"
                                             << "a  b\n  c\n\nafter";
        // Cells in a row are joined by a tab, and each row starts a new line.
        QTest::newRow("table cells") << "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"
                                     << "a\tb\nc";
        QTest::newRow("no script or style") << "<style>p{}</style><script>x()</script><p>text</p>"
                                            << "text";
        QTest::newRow("inline elements stay on the line") << "a <b>bold</b> and <i>it</i>alic"
                                                          << "a bold and italic";
    }
    void plainText_breaksLinesWhereTheMessageDoes()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(htmlToPlainText(html), text);
    }

    // A message that declares its direction keeps it; one that declares none reads in the program's.
    void pageDirection_declaredElseTheProgramsOwn_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("inEnglish");
        QTest::addColumn<QString>("inArabic");
        // The result is the direction's string, not a Qt enum; with nothing declared it follows
        // the second argument.
        QTest::newRow("none") << "<html><body><p>Hallo</p></body></html>"
                              << "ltr"
                              << "rtl";
        QTest::newRow("fragment") << "<p>\u0645\u0631\u062D\u0628\u0627</p>"
                                  << "ltr"
                                  << "rtl";
        QTest::newRow("plain text") << "just text"
                                    << "ltr"
                                    << "rtl";
        QTest::newRow("body ltr") << "<html><body dir=\"ltr\"><p>Hi</p></body></html>"
                                  << "ltr"
                                  << "ltr";
        // Tag names and the attribute are matched in any case, and unquoted values are accepted.
        QTest::newRow("html rtl") << "<HTML DIR=rtl><body class=x>text</body></HTML>"
                                  << "rtl"
                                  << "rtl";
        QTest::newRow("body wins over html") << "<html dir='rtl'><body dir='ltr'>x</body></html>"
                                             << "ltr"
                                             << "ltr";
        // "auto" is passed through as it is, whatever the program's direction.
        QTest::newRow("auto") << "<body dir=\"auto\">x</body>"
                              << "auto"
                              << "auto";
        // Only the html and body tags speak for the message; an inner block's direction or a look-alike
        // attribute does not.
        QTest::newRow("inner div") << "<body><div dir=\"ltr\">x</div></body>"
                                   << "ltr"
                                   << "rtl";
        QTest::newRow("data-dir") << "<body data-dir=\"ltr\">x</body>"
                                  << "ltr"
                                  << "rtl";
        // An html tag that comes after the body has started is not taken as the document's.
        QTest::newRow("tag after body") << "<body>x <html dir=ltr></body>"
                                        << "ltr"
                                        << "rtl";
        // An unrecognised value counts as no declaration, so the program's direction is used.
        QTest::newRow("unknown value") << "<body dir=\"sideways\">x</body>"
                                       << "ltr"
                                       << "rtl";
    }
    void pageDirection_declaredElseTheProgramsOwn()
    {
        QFETCH(QString, html);
        QFETCH(QString, inEnglish);
        QFETCH(QString, inArabic);
        // Each row is checked once for each program direction, so a declared direction must give
        // the same answer both times.
        QCOMPARE(pageDirection(html, Qt::LeftToRight), inEnglish);
        QCOMPARE(pageDirection(html, Qt::RightToLeft), inArabic);
    }
};

// No application object is created; the functions under test need none.
QTEST_APPLESS_MAIN(tst_HtmlSource)
#include "tst_htmlsource.moc"
