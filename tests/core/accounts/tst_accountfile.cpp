/*
 * Tests the account file: export of an account row into INI-style text with CRLF line ends, import
 * back into a Store's account table, and the port rule shared with the editor. addFull builds one
 * complete row, which the export test compares byte for byte and the round trip feeds back into an
 * empty table. The import cases check the outcome, the one-line message and the row count for
 * hand-written, old, broken, binary and oversized files. Further cases cover a file naming an
 * account already in the table and one imported beside an existing default.
 */
#include "TestMain.h"
#include "accounts/AccountFile.h"
#include "accounts/DefaultAccount.h"
#include "accounts/PortNumber.h"
#include "core/store/StoreFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// Inserts and posts one row holding every exported key plus a Password, SSLMode 1 and the
// default-account type; callers move to it with first() before exporting.
void addFull(Dataset* a)
{
    a->insert();
    for (const auto& [k, v] :
         {std::pair{"YourName", "Doe, Jane"}, std::pair{"EmailAddress", "jane@example.com"},
          std::pair{"POP3", "pop.example.com"}, std::pair{"POP3Port", "995"},
          std::pair{"SMTP", "smtp.example.com"}, std::pair{"SMTPPort", "465"}, std::pair{"Username", "jane"},
          std::pair{"Password", "secret"}})
        a->setValue(QLatin1String(k), QLatin1String(v));
    a->setValue(QStringLiteral("SSLMode"), 1);
    a->setValue(QStringLiteral("Type"), kDefaultAccountType);
    a->post();
}

} // namespace

class TestAccountFile : public QObject
{
    Q_OBJECT
  private slots:
    void export_isTheNineLinesThenSslModeWithoutPassword();
    void roundTrip_intoAnEmptyTable();
    void import_data();
    void import();
    void import_intoATableWithAccountsKeepsItsDefault();
    void import_sameAccountAgain_data();
    void import_sameAccountAgain();
    void portNumber_data();
    void portNumber();
};

void TestAccountFile::export_isTheNineLinesThenSslModeWithoutPassword()
{
    Store s;
    addFull(s.dm->Account);
    s.dm->Account->first();
    // Nine lines, the [Acc] header and eight keys ending with Type, then SSLMode; the Username
    // column is written under the key UserName, and the Password never appears.
    QCOMPARE(exportAccount(s.dm->Account),
             QByteArray("[Acc]\r\nYourName=Doe, "
                        "Jane\r\nEmailAddress=jane@example.com\r\nPOP3=pop.example.com\r\nPOP3Port=995\r\n"
                        "SMTP=smtp.example.com\r\nSMTPPort=465\r\nUserName=jane\r\nType=POP/SMTP (Send from "
                        "this account by default)\r\n"
                        "SSLMode=1\r\n"));
}

void TestAccountFile::roundTrip_intoAnEmptyTable()
{
    // Written by one Store that is gone before the import, so nothing but the bytes carries over.
    QByteArray file;
    {
        Store s;
        addFull(s.dm->Account);
        s.dm->Account->first();
        file = exportAccount(s.dm->Account);
    }
    Store s;
    // Filled with another account's password and SSLMode 2 so the test can see that importing into
    // an empty table replaces the current account wholesale.
    MailAccount current;
    current.Password = QStringLiteral("previous account's password");
    current.SSLMode = 2;
    const AccountImport r = importAccount(s.dm->Account, file, current);
    QCOMPARE(r.outcome, AccountImport::Imported);
    Dataset* a = s.dm->Account;
    QCOMPARE(a->recordCount(), 1);
    a->first();
    QCOMPARE(a->value(QStringLiteral("YourName")).toString(), QStringLiteral("Doe, Jane"));
    QCOMPARE(a->value(QStringLiteral("POP3Port")).toString(), QStringLiteral("995"));
    QCOMPARE(a->value(QStringLiteral("Username")).toString(), QStringLiteral("jane"));
    QCOMPARE(a->value(QStringLiteral("Type")).toString(), kDefaultAccountType);
    // The file has no Password line, so the column stays null rather than empty.
    QVERIFY(a->value(QStringLiteral("Password")).isNull());
    // It comes back with TLS on the dedicated port, not as a plain-text log-on.
    QCOMPARE(a->value(QStringLiteral("SSLMode")), QVariant(1));
    // The current account is the new one, with no password of the account before.
    QCOMPARE(current.EmailAddress, QStringLiteral("jane@example.com"));
    QCOMPARE(current.Password, QString());
    QCOMPARE(current.SSLMode, 1);
}

// message is empty when the import must say nothing, otherwise a piece its message must contain;
// sslMode is the stored column, where a null QVariant means no value.
void TestAccountFile::import_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QVariant>("sslMode");
    QTest::addColumn<QString>("message");
    // Lower-case section and keys, bare LF line ends and an unknown key are all still read.
    QTest::newRow("hand-written, keys in any case and order")
        << QByteArray("[acc]\nsslmode=2\nUSERNAME=bob\nemailaddress=bob@example.com\nExtra=ignored\n")
        << int(AccountImport::Imported) << QVariant(2) << "";
    QTest::newRow("older file, no SSLMode key")
        << QByteArray("[Acc]\r\nYourName=Bob\r\nEmailAddress=bob@example.com\r\nPOP3=pop\r\nPOP3Port="
                      "110\r\nSMTP=smtp\r\n"
                      "SMTPPort=25\r\nUserName=bob\r\nType=POP/SMTP\r\n")
        << int(AccountImport::Imported) << QVariant() << "";
    // A bad SSLMode does not stop the import: the row is added with SSLMode null, and the message
    // names the key.
    QTest::newRow("SSLMode out of range") << QByteArray("[Acc]\r\nUserName=bob\r\nSSLMode=7\r\n")
                                          << int(AccountImport::Imported) << QVariant() << "SSLMode";
    QTest::newRow("SSLMode not a number") << QByteArray("[Acc]\r\nUserName=bob\r\nSSLMode=two\r\n")
                                          << int(AccountImport::Imported) << QVariant() << "SSLMode";
    // Both ports are refused, but only the SMTPPort wording is checked; SSLMode 1 is still taken.
    QTest::newRow("ports that are no ports")
        << QByteArray("[Acc]\r\nUserName=bob\r\nPOP3Port=4366O\r\nSMTPPort=+25\r\nSSLMode=1\r\n")
        << int(AccountImport::Imported) << QVariant(1) << "SMTPPort \"+25\" is not a port";
    QTest::newRow("no [Acc] section") << QByteArray("[Contacts]\r\nRecCount=1\r\n")
                                      << int(AccountImport::NotAnAccountFile) << QVariant() << "[Acc]";
    // The length 10 is given because the bytes hold NULs, which would end the literal early.
    QTest::newRow("binary") << QByteArray("\x7f"
                                          "ELF\x02\x01\x01\0\0\0",
                                          10)
                            << int(AccountImport::Unreadable) << QVariant() << "not a text";
    // About 5 MiB of user name, refused before any row is written.
    QTest::newRow("huge") << QByteArray("[Acc]\r\nUserName=") + QByteArray(5 * 1024 * 1024, 'x')
                          << int(AccountImport::Unreadable) << QVariant() << "larger";
}

void TestAccountFile::import()
{
    QFETCH(QByteArray, file);
    QFETCH(int, outcome);
    QFETCH(QVariant, sslMode);
    QFETCH(QString, message);
    Store s;
    MailAccount current;
    const AccountImport r = importAccount(s.dm->Account, file, current);
    QCOMPARE(int(r.outcome), outcome);
    QVERIFY2(message.isEmpty() ? r.message.isEmpty() : r.message.contains(message), qPrintable(r.message));
    // A message must fit on one line whatever went wrong.
    QVERIFY(!r.message.contains(u'\n'));
    // Only an Imported outcome adds a row; every refusal leaves the table empty.
    QCOMPARE(s.dm->Account->recordCount(), outcome == AccountImport::Imported ? 1 : 0);
    if (outcome != AccountImport::Imported) return;
    s.dm->Account->first();
    QCOMPARE(s.dm->Account->value(QStringLiteral("SSLMode")), sslMode);
    // Every importable case is written for user bob, so this also proves the key was matched
    // whatever its case.
    QCOMPARE(s.dm->Account->value(QStringLiteral("Username")).toString(), QStringLiteral("bob"));
}

// Jane is already the default; a file whose Type is the default type is added with the plain
// kAccountType, current is left alone, and loading the current account still gives Jane.
void TestAccountFile::import_intoATableWithAccountsKeepsItsDefault()
{
    Store s;
    addFull(s.dm->Account);
    MailAccount current;
    current.EmailAddress = QStringLiteral("unchanged@x");
    // A file written from another installation's default account.
    const AccountImport r = importAccount(s.dm->Account,
                                          QByteArray("[Acc]\r\nEmailAddress=zed@x\r\nUserName=zed\r\nType=") +
                                              kDefaultAccountType.toUtf8() + "\r\n",
                                          current);
    QCOMPARE(r.outcome, AccountImport::Imported);
    QCOMPARE(s.dm->Account->recordCount(), 2);
    QCOMPARE(current.EmailAddress, QStringLiteral("unchanged@x"));
    QVERIFY(s.dm->Account->locateRowId(r.rowId));
    QCOMPARE(s.dm->Account->value(QStringLiteral("Type")).toString(), kAccountType);
    MailAccount loaded;
    QVERIFY(loadCurrentAccount(s.dm->Account, loaded));
    QCOMPARE(loaded.Username, QStringLiteral("jane"));
}

// alreadyThere is true when the file matches Jane's address and both servers, ignoring case and
// surrounding blanks; another server, or an address that merely starts the same, gives a second
// row.
void TestAccountFile::import_sameAccountAgain_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("alreadyThere");
    QTest::newRow("same address and servers, other case and blanks")
        << QByteArray("[Acc]\r\nEmailAddress= "
                      "Jane@Example.com\r\nPOP3=POP.example.com\r\nSMTP=smtp.example.com \r\nUserName=x\r\n")
        << true;
    QTest::newRow("same address, another incoming server")
        << QByteArray(
               "[Acc]\r\nEmailAddress=jane@example.com\r\nPOP3=pop2.example.com\r\nSMTP=smtp.example.com\r\n")
        << false;
    QTest::newRow("user name the start of an existing one")
        << QByteArray("[Acc]\r\nEmailAddress=ja@example.com\r\nPOP3=pop.example.com\r\nSMTP=smtp.example."
                      "com\r\nUserName=ja\r\n")
        << false;
    QTest::newRow("no user name at all")
        << QByteArray(
               "[Acc]\r\nEmailAddress=other@example.com\r\nPOP3=pop.example.com\r\nSMTP=smtp.example.com\r\n")
        << false;
}

// An account already in the list is not added again, and the user is told which one it is.
void TestAccountFile::import_sameAccountAgain()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, alreadyThere);
    Store s;
    addFull(s.dm->Account);
    s.dm->Account->first();
    const qint64 jane = s.dm->Account->currentRowId();
    MailAccount current;
    const AccountImport r = importAccount(s.dm->Account, file, current);
    QCOMPARE(s.dm->Account->recordCount(), alreadyThere ? 1 : 2);
    QCOMPARE(r.outcome, alreadyThere ? AccountImport::AlreadyThere : AccountImport::Imported);
    if (!alreadyThere) return;
    // The outcome points at Jane's existing row, and the message quotes the address as the file
    // spells it.
    QCOMPARE(r.rowId, jane);
    QVERIFY2(r.message.contains(QStringLiteral("already")) &&
                 r.message.contains(QStringLiteral("Jane@Example.com")),
             qPrintable(r.message));
}

// 0 means refused; only plain ASCII decimals from 1 to 65535 pass, with leading zeros allowed.
void TestAccountFile::portNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    QTest::newRow("a letter O for a zero") << "4366O" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("above 65535") << "65536" << 0;
    // 4294967321 is 2^32 + 25, so a parse that cut it to 32 bits would wrongly give 25.
    QTest::newRow("wraps an int") << "4294967321" << 0;
    QTest::newRow("a sign") << "+25" << 0;
    QTest::newRow("a blank inside") << "5 87" << 0;
    QTest::newRow("other digits") << QStringLiteral("\u0661\u0661\u0660") << 0;
    QTest::newRow("leading zeros") << "00025" << 25;
    QTest::newRow("lowest") << "1" << 1;
    QTest::newRow("highest") << "65535" << 65535;
}

// The one rule the editor, the account test and the runs share: a port they accept is one curl is given.
void TestAccountFile::portNumber()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QCOMPARE(qv::portNumber(text), port);
}

// A core test needs only a QCoreApplication, with no window layer.
QV_TEST_MAIN(TestAccountFile)
#include "tst_accountfile.moc"
