#include "TestMain.h"
#include "desktop/LinkRule.h"
#include "desktop/Mailto.h"

using namespace qv;

class TestMailto : public QObject
{
    Q_OBJECT
  private slots:
    void parse_data();
    void parse();
    void body_isTextNeverMarkup();
    void notice_data();
    void notice();
    void linkClicked_data();
    void linkClicked();
    void linkText_data();
    void linkText();
};

void TestMailto::parse_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QStringList>("cc");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("hadBcc");
    const QStringList none;
    QTest::newRow("plain") << "mailto:a@b.example" << true << QStringList{"a@b.example"} << none << ""
                           << "" << false;
    QTest::newRow("the example")
        << "mailto:a@b.example?cc=c@d.example&subject=Hi%20there&body=Line%201%0ALine%202" << true
        << QStringList{"a@b.example"} << QStringList{"c@d.example"} << "Hi there"
        << "Line 1\nLine 2" << false;
    QTest::newRow("several recipients and to= in the query")
        << "mailto:a@b.example,%20e@f.example?To=g@h.example&CC=x@y.example,z@y.example" << true
        << QStringList{"a@b.example", "e@f.example", "g@h.example"}
        << QStringList{"x@y.example", "z@y.example"} << ""
        << "" << false;
    QTest::newRow("no address, only fields")
        << "mailto:?to=a@b.example&subject=x" << true << QStringList{"a@b.example"} << none << "x"
        << "" << false;
    QTest::newRow("UTF-8 subject, plus stays a plus")
        << "mailto:a@b.example?subject=Gr%C3%BC%C3%9Fe+%E2%82%AC" << true << QStringList{"a@b.example"}
        << none << QString::fromUtf8("Grüße+€") << "" << false;
    QTest::newRow("bcc left out") << "mailto:a@b.example?bcc=secret@b.example" << true
                                  << QStringList{"a@b.example"} << none << ""
                                  << "" << true;
    QTest::newRow("attach= ignored")
        << "mailto:a@b.example?attach=/etc/passwd&attachment=file:///etc/shadow&body=hi" << true
        << QStringList{"a@b.example"} << none << ""
        << "hi" << false;
    QTest::newRow("broken percent-escape") << "mailto:a@b.example?subject=100%" << false << none << none << ""
                                           << "" << false;
    QTest::newRow("bad hex") << "mailto:a%zz@b.example" << false << none << none << ""
                             << "" << false;
    QTest::newRow("not UTF-8") << "mailto:a@b.example?subject=%FF%FE" << false << none << none << ""
                               << "" << false;
    QTest::newRow("another scheme") << "http://a.example/" << false << none << none << ""
                                    << "" << false;
}

void TestMailto::parse()
{
    QFETCH(QString, uri);
    QFETCH(bool, ok);
    const auto link = parseMailto(uri);
    QCOMPARE(link.has_value(), ok);
    if (!ok) return;
    QFETCH(QStringList, to);
    QFETCH(QStringList, cc);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(bool, hadBcc);
    QCOMPARE(link->to, to);
    QCOMPARE(link->cc, cc);
    QCOMPARE(link->subject, subject);
    QCOMPARE(link->body, body);
    QCOMPARE(link->hadBcc, hadBcc);
    QVERIFY(!link->to.join(u',').contains(QLatin1String("secret")) &&
            !link->cc.join(u',').contains(QLatin1String("secret")));
}

void TestMailto::body_isTextNeverMarkup()
{
    const auto link = parseMailto(QStringLiteral(
        "mailto:a@b.example?body=%3Cscript%3Ealert(1)%3C%2Fscript%3E%0D%0A%3Cb%3Eb%26%3C%2Fb%3E"));
    QVERIFY(link);
    QCOMPARE(plainTextAsHtml(link->body),
             QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;<br>&lt;b&gt;b&amp;&lt;/b&gt;"));
}

void TestMailto::notice_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("none (or only Spam)") << 0 << ""
                                         << "";
    QTest::newRow("one") << 1 << "New mail from Ann"
                         << "Lunch?";
    QTest::newRow("several") << 3 << "3 new messages"
                             << "in your Inbox";
}

void TestMailto::notice()
{
    QFETCH(int, count);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const auto n = newMailNotice(count, QStringLiteral("Ann"), QStringLiteral("Lunch?"));
    QCOMPARE(n.has_value(), !title.isEmpty());
    if (!n) return;
    QCOMPARE(n->title, title);
    QCOMPARE(n->text, text);
}

void TestMailto::linkClicked_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("action");
    const int none = int(LinkAction::None), browser = int(LinkAction::Browser),
              composer = int(LinkAction::Composer);
    QTest::newRow("http") << "http://example.com/a?b=c#d" << browser;
    QTest::newRow("https, scheme in capitals") << "HTTPS://example.com/" << browser;
    QTest::newRow("http without a host") << "http:///etc/passwd" << none;
    QTest::newRow("mailto") << "mailto:ann@example.com?subject=Hi" << composer;
    QTest::newRow("file") << "file:///etc/passwd" << none;
    QTest::newRow("file with a host") << "file://server/share/x.exe" << none;
    QTest::newRow("javascript") << "javascript:alert(1)" << none;
    QTest::newRow("javascript, spaced and in capitals") << " JaVaScRiPt:alert(1)" << none;
    QTest::newRow("javascript, a tab inside") << "java\tscript:alert(1)" << none;
    QTest::newRow("blob") << "blob:https://example.com/1b2c" << none;
    QTest::newRow("filesystem") << "filesystem:https://example.com/temporary/x" << none;
    QTest::newRow("view-source") << "view-source:https://example.com/" << none;
    // The host is what follows the '@': the bank's name in front only misleads the reader.
    QTest::newRow("https with a user name before the host")
        << "https://bank.example.com@evil.example/" << none;
    QTest::newRow("http with a user name and password") << "http://user:secret@example.com/" << none;
    QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << none;
    QTest::newRow("cid") << "cid:part1@example.com" << none;
    QTest::newRow("ftp") << "ftp://example.com/file" << none;
    QTest::newRow("about") << "about:blank" << none;
    QTest::newRow("a program's own scheme") << "ms-settings:network" << none;
    QTest::newRow("relative") << "index.html" << none;
    QTest::newRow("empty") << "" << none;
}

// Only web addresses and mailto: links do anything when clicked in a message.
void TestMailto::linkClicked()
{
    QFETCH(QString, link);
    QFETCH(int, action);
    QCOMPARE(int(linkAction(QUrl(link))), action);
}

void TestMailto::linkText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("misleads");
    QTest::newRow("words") << "Click here"
                           << "https://evil.example/" << false;
    QTest::newRow("no text") << ""
                             << "https://evil.example/" << false;
    QTest::newRow("a version number") << "version 2.0"
                                      << "https://evil.example/" << false;
    QTest::newRow("web address elsewhere") << "https://bank.example.com/login"
                                           << "https://evil.example/login" << true;
    QTest::newRow("in angle brackets") << " <https://bank.example.com> "
                                       << "https://evil.example/" << true;
    QTest::newRow("domain, same host") << "bank.example.com"
                                       << "https://bank.example.com/x" << false;
    QTest::newRow("www, case and port") << "WWW.Bank.Example.com:8443/x"
                                        << "https://bank.example.com:8443/x?y" << false;
    QTest::newRow("the host only begins alike") << "bank.example.com"
                                                << "https://bank.example.com.evil.example/" << true;
    QTest::newRow("a user name dresses the host") << "https://bank.example.com@evil.example/"
                                                  << "https://bank.example.com/" << true;
    QTest::newRow("look-alike letter")
        << QString::fromUtf8("p\xd0\xb0ypal.com") << "https://paypal.com/" << true;
    QTest::newRow("international name, same host") << QString::fromUtf8("b\xc3\xbc"
                                                                        "cher.example")
                                                   << "https://xn--bcher-kva.example/" << false;
    QTest::newRow("a file name is a host too") << "report.zip"
                                               << "https://evil.example/report.zip" << true;
    QTest::newRow("mail address, same") << "Ann@Example.com"
                                        << "mailto:ann@example.com?subject=Hi" << false;
    QTest::newRow("mailto text, same") << "mailto:ann@example.com"
                                       << "mailto:ann@example.com" << false;
    QTest::newRow("mail address elsewhere") << "ann@example.com"
                                            << "mailto:eve@evil.example" << true;
    QTest::newRow("mail address, web target") << "ann@example.com"
                                              << "https://evil.example/" << true;
    QTest::newRow("web address, mail target") << "www.example.com"
                                              << "mailto:ann@example.com" << true;
    // What the reader sees is an address even when invisible characters or other words come with it.
    QTest::newRow("a zero-width space inside")
        << QString::fromUtf8("bank.example\u200b.com") << "https://evil.example/" << true;
    QTest::newRow("a soft hyphen inside")
        << QString::fromUtf8("bank\u00adexample.com") << "https://evil.example/" << true;
    QTest::newRow("turned round by a direction mark")
        << QString::fromUtf8("\u202emoc.elpmaxe.knab") << "https://evil.example/" << true;
    QTest::newRow("ideographic full stops")
        << QString::fromUtf8("bank\u3002example\u3002com") << "https://evil.example/" << true;
    QTest::newRow("words around an address") << "Sign in at https://bank.example.com today"
                                             << "https://evil.example/login" << true;
    QTest::newRow("a domain among words") << "Your bank.example.com account"
                                          << "https://evil.example/" << true;
    QTest::newRow("a mail address among words") << "Write to ann@example.com, please"
                                                << "mailto:eve@evil.example" << true;
    QTest::newRow("an address among words, the same host") << "Sign in at www.bank.example.com."
                                                           << "https://bank.example.com/login" << false;
    QTest::newRow("abbreviations are no hosts") << "See e.g. the notes, i.e. these"
                                                << "https://evil.example/" << false;
    // Text dressed so that it reads as an address to the eye and as none to a plain parser. Each target is
    // the host the text would have passed for.
    const QString lapyap = QStringLiteral("https://lapyap.example/");
    const QString evil = QStringLiteral("https://evil.example/");
    QTest::newRow("turned round by an override, read as drawn") << "paypal.example" << lapyap << true;
    QTest::newRow("turned round by an override, as written")
        << QString::fromUtf8("\u202elapyap\u202c.example") << lapyap << true;
    QTest::newRow("curly quotes") << QString::fromUtf8("\u201cpaypal.com\u201d") << evil << true;
    QTest::newRow("one-dot leader") << QString::fromUtf8("paypal\u2024com") << evil << true;
    QTest::newRow("small full stop") << QString::fromUtf8("paypal\ufe52com") << evil << true;
    QTest::newRow("Arabic full stop") << QString::fromUtf8("paypal\u06d4com") << evil << true;
    QTest::newRow("middle dot") << QString::fromUtf8("paypal\u00b7com") << evil << true;
    QTest::newRow("bullet operator") << QString::fromUtf8("paypal\u2219com") << evil << true;
    QTest::newRow("Greek ano teleia") << QString::fromUtf8("paypal\u0387com") << evil << true;
    QTest::newRow("trailing ellipsis") << QString::fromUtf8("paypal.com\u2026") << evil << true;
    QTest::newRow("guillemets") << QString::fromUtf8("\u00bbpaypal.com\u00ab") << evil << true;
    QTest::newRow("possessive") << "paypal.com's login" << evil << true;
    QTest::newRow("curly possessive") << QString::fromUtf8("paypal.com\u2019s login") << evil << true;
    QTest::newRow("em dash") << QString::fromUtf8("Log in\u2014paypal.com\u2014today") << evil << true;
    QTest::newRow("bar") << "Account|paypal.com|Login" << evil << true;
    QTest::newRow("fullwidth slashes")
        << QString::fromUtf8("https:\uff0f\uff0fpaypal.com\uff0flogin") << evil << true;
    QTest::newRow("fullwidth colon and slashes")
        << QString::fromUtf8("https\uff1a\uff0f\uff0fpaypal.com") << evil << true;
    QTest::newRow("a user name in the shown address, the real host its target")
        << "https://paypal.com@evil.example/login" << evil << true;
    QTest::newRow("a combining grapheme joiner inside")
        << QString::fromUtf8("pay\u034fpal.com") << evil << true;
    QTest::newRow("a variation selector inside") << QString::fromUtf8("paypal.co\ufe0fm") << evil << true;
    QTest::newRow("raised dot") << QString::fromUtf8("paypal\u2e33com") << evil << true;
    QTest::newRow("dot above") << QString::fromUtf8("paypal\u02d9com") << evil << true;
    QTest::newRow("bare IP address") << "192.0.2.10" << evil << true;
    QTest::newRow("IP address with a path") << "Log in at 192.0.2.10/login" << evil << true;
    QTest::newRow("web address of an IP") << "http://192.0.2.10:8080/x" << evil << true;
    QTest::newRow("picture's alternative text, then words")
        << QStringLiteral("https://bank.example/login Sign in") << evil << true;
    QTest::newRow("a reading with hidden letters left in")
        << QStringLiteral("paypal.com") + kOtherReading + QStringLiteral("payxpal.com")
        << "https://payxpal.com/" << true;
    // Honest links ask nothing.
    QTest::newRow("plain words") << "Click here" << evil << false;
    QTest::newRow("the same host in quotes")
        << QString::fromUtf8("\u201cbank.example.com\u201d") << "https://bank.example.com/x" << false;
    QTest::newRow("a subdomain shown as its own host") << "mail.bank.example"
                                                       << "https://mail.bank.example/inbox" << false;
    QTest::newRow("the same host, possessive, ellipsis")
        << QString::fromUtf8("bank.example\u2019s offers\u2026") << "https://bank.example/offers" << false;
    QTest::newRow("the same IP address") << "http://192.0.2.10/"
                                         << "http://192.0.2.10/x" << false;
    QTest::newRow("a price and a version")
        << QString::fromUtf8("Only \u20ac9.99 \u2014 version 2.0.1") << evil << false;
    QTest::newRow("a sentence with a middle dot")
        << QString::fromUtf8("News \u00b7 Offers \u00b7 Help") << evil << false;
    QTest::newRow("both readings the same host")
        << QStringLiteral("bank.example") + kOtherReading + QStringLiteral("bank.example")
        << "https://bank.example/" << false;
}

// A link whose text shows an address other than its target's is told apart, before the user goes there.
void TestMailto::linkText()
{
    QFETCH(QString, text);
    QFETCH(QString, target);
    QFETCH(bool, misleads);
    QCOMPARE(misleadingLinkText(text, QUrl(target)),
             misleads ? text.section(kOtherReading, 0, 0).trimmed() : QString());
}

QV_TEST_MAIN(TestMailto)
#include "tst_mailto.moc"
