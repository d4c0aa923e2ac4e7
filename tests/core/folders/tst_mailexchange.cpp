/*
 * Tests moving mail through an exchange file: exportMail writes folder rows together with the
 * files they point at, attachments in the downloads folder and inline pictures under temp, and
 * importMail adds the rows back under new Ran values with their files restored and picture
 * references rewritten. The helpers write rows and files as a receive run does, remove a Ran's
 * files to mimic another machine, find rows by subject, list every program file, and edit an
 * exchange file's SQL directly. The tests cover the files' round trip, refused export targets
 * inside the program's own folders, rescue from a damaged data file, duplicate detection, a file
 * with no carried files, carried names that try to leave their folder, and undoing an import that
 * fails midway.
 */
#include "TestFiles.h"
#include "TestMain.h"
#include "core/store/StoreFixture.h"
#include "folders/MailExchange.h"
#include "folders/MessageFiles.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"
#include "store/Schema.h"
#include "store/SqliteDb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUrl>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

// The bytes written as every inline picture, compared byte for byte after import.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes that differ all along, so a part out of place shows.
QByteArray pattern(qint64 size, char seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        b[i] = char((i * 131 + seed + i / 4096) & 0xff);
    return b;
}

// Fully encoded, so the space in "pic one.png" appears as %20; the body and the checks both use
// this helper and so agree.
QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A received message with an attachment of each name and, when picture is set, an inline picture, written
// as the receive run writes them.
void received(Dataset* folder, int ran, const QString& subject, const QHash<QString, QByteArray>& attachments,
              const QString& picture = {})
{
    QString msg = QStringLiteral("<p>%1</p>").arg(subject);
    if (!picture.isEmpty()) {
        const QString file =
            writeFile(QDir(tempFolder()).filePath(QStringLiteral("%1/%2").arg(ran).arg(picture)), kPng);
        msg += QStringLiteral("<img src=\"%1\">").arg(fileUrl(file));
    }
    for (auto it = attachments.begin(); it != attachments.end(); ++it)
        writeFile(QDir(downloadsFolder()).filePath(QString::number(ran) + it.key()), it.value());
    MessageRows::insert(*folder, {{QStringLiteral("Number"), folder->recordCount() + 1},
                                  {QStringLiteral("Ran"), ran},
                                  {QStringLiteral("MessageId"), QStringLiteral("<%1@example.com>").arg(ran)},
                                  {QStringLiteral("FromEmailAddress"), QStringLiteral("ann@example.com")},
                                  {QStringLiteral("Subject"), subject},
                                  {QStringLiteral("DateTimeStr"), QStringLiteral("01/02/2026 10:00")},
                                  {QStringLiteral("Msg"), msg},
                                  {QStringLiteral("AttCount"), int(attachments.size())},
                                  {QStringLiteral("AttName"), QStringList(attachments.keys()).join(", ")}});
}

// The files of another machine: gone here once exported.
void removeFilesOf(int ran)
{
    // Attachments are matched by the Ran prefix of their file names, pictures by the Ran-named
    // folder.
    QDir(QDir(tempFolder()).filePath(QString::number(ran))).removeRecursively();
    for (const QString& f : QDir(downloadsFolder()).entryList({QString::number(ran) + u'*'}, QDir::Files))
        QFile::remove(QDir(downloadsFolder()).filePath(f));
}

// Requeries first so rows added outside the dataset are seen; with no match it returns an empty
// hash, whose values are invalid QVariants.
QVariantHash rowWithSubject(Dataset* folder, const QString& subject)
{
    folder->requery();
    for (folder->first(); !folder->eof(); folder->next())
        if (folder->value(QStringLiteral("Subject")).toString() == subject)
            return {{QStringLiteral("Ran"), folder->value(QStringLiteral("Ran"))},
                    {QStringLiteral("Msg"), folder->value(QStringLiteral("Msg"))}};
    return {};
}

// Every file under the program's folder, relative to it.
QStringList programFiles()
{
    QStringList out;
    // Includes hidden and system files in every subfolder; the sorted relative paths let a before
    // and after listing compare equal.
    QDirIterator it(programFolder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(programFolder()).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Runs SQL on an exchange file (an attacker's or an older program's edit), values bound in order.
void edit(const QString& file, const QString& sql, const QVariantList& values = {})
{
    // Values are bound positionally from 1 and the statement runs once.
    auto db = SqliteDb::openExisting(file);
    Statement st = db->prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values[i]);
    st.run();
}

int count(Dataset* folder)
{
    folder->requery();
    return folder->recordCount();
}

} // namespace

class TestMailExchange : public QObject
{
    Q_OBJECT
  private slots:
    void export_carriesTheFilesAndImportRestoresThem();
    void export_neverOntoOurOwnFolders_data();
    void export_neverOntoOurOwnFolders();
    void export_ofADamagedFileSavesEveryRowThatReads();
    void import_addsNoMessageTheFolderHas_data();
    void import_addsNoMessageTheFolderHas();
    void import_ofAFileWithoutCarriedFiles();
    void import_carriedNamesStayInTheirFolders_data();
    void import_carriedNamesStayInTheirFolders();
    void import_failingMidwayAddsNothing_data();
    void import_failingMidwayAddsNothing();
};

// Exported here, imported where the original files are gone: the rows get files of their own again.
void TestMailExchange::export_carriesTheFilesAndImportRestoresThem()
{
    // 3 MiB plus 17 bytes, so the size is not a round number.
    const QByteArray report = pattern(3 * 1024 * 1024 + 17, 1); // more than one part
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("backup.eml"));
    {
        Store s;
        received(s.dm->Inbox, 515151, QStringLiteral("with files"),
                 {{QStringLiteral("report.pdf"), report}, {QStringLiteral("empty.txt"), QByteArray()}},
                 QStringLiteral("pic one.png"));
        received(s.dm->Spam, 515152, QStringLiteral("junk"), {{QStringLiteral("spam.bin"), "spam bytes"}});
        received(s.dm->Inbox, 515153, QStringLiteral("plain"), {});
        const MailExchange r = exportMail(*s.dm, file);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.rows, 3);
    }
    for (const int ran : {515151, 515152, 515153})
        removeFilesOf(ran);
    Store elsewhere;
    const MailExchange r = importMail(*elsewhere.dm, file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.rows, 3);

    const QVariantHash row = rowWithSubject(elsewhere.dm->Inbox, QStringLiteral("with files"));
    const QVariant ran = row.value(QStringLiteral("Ran"));
    // Import gives the row a new Ran, so its files must be found under the new value.
    QVERIFY(ran.toInt() != 515151);
    const QString downloads = downloadsFolder();
    QCOMPARE(readFile(MessageFiles::attachmentFile(downloads, ran, QStringLiteral("report.pdf"))), report);
    // An empty attachment reads the same as a missing file, so the check is on attachmentFile's
    // answer, not on content.
    QVERIFY(!MessageFiles::attachmentFile(downloads, ran, QStringLiteral("empty.txt")).isEmpty());
    const QString pictures = MessageFiles::imagesFolder(tempFolder(), ran);
    QVERIFY(!pictures.isEmpty());
    const QString picture = QDir(pictures).filePath(QStringLiteral("pic one.png"));
    QCOMPARE(readFile(picture), kPng);
    // The picture shows: the body points at the restored file, no longer at the old folder.
    const QString msg = row.value(QStringLiteral("Msg")).toString();
    // The body must point at the restored picture and keep no trace of the old Ran.
    QVERIFY2(msg.contains(fileUrl(picture)) && !msg.contains(QLatin1String("515151")), qPrintable(msg));
    const QVariant spamRan =
        rowWithSubject(elsewhere.dm->Spam, QStringLiteral("junk")).value(QStringLiteral("Ran"));
    QCOMPARE(readFile(MessageFiles::attachmentFile(downloads, spamRan, QStringLiteral("spam.bin"))),
             QByteArray("spam bytes"));
}

void TestMailExchange::export_neverOntoOurOwnFolders_data()
{
    QTest::addColumn<QString>("target");  // %downloads%, %temp%, %elsewhere% stand for those folders
    QTest::addColumn<QString>("refusal"); // a piece of the one line that says why; empty: exported
    const QString attachments = QStringLiteral("keeps received attachments");
    const QString pictures = QStringLiteral("keeps the pictures of messages");
    QTest::newRow("a received attachment") << "%downloads%/616161data1.bin" << attachments;
    QTest::newRow("a new name among the attachments") << "%downloads%/backup.eml" << attachments;
    QTest::newRow("an inline picture") << "%temp%/616161/pic.png" << pictures;
    QTest::newRow("a new name in temp") << "%temp%/backup.eml" << pictures;
    // A symbolic link in the outside folder that leads into downloads; the refusal must follow the
    // link.
    QTest::newRow("a link to the attachments' folder")
        << "%elsewhere%/to-downloads/backup.eml" << attachments;
    // Climbs out of the outside folder, through temp, into downloads; the refusal must come from
    // the resolved path, not from its spelling.
    QTest::newRow("dot-dot into the attachments' folder")
        << "%elsewhere%/../Quorvane/temp/../downloads/x.eml" << attachments;
    // This path begins with the downloads folder's text but names another folder, so a plain text
    // prefix test must not refuse it.
    QTest::newRow("a folder whose name begins the same") << "%downloads%-old/backup.eml" << QString();
    QTest::newRow("elsewhere") << "%elsewhere%/backup.eml" << QString();
}

// The downloads and temp folders hold the files rows point at: an export there could replace one (the
// message would then open a data file) and is refused with its own reason, the file as it was.
void TestMailExchange::export_neverOntoOurOwnFolders()
{
    QFETCH(QString, target);
    QFETCH(QString, refusal);
    Store s;
    received(s.dm->Inbox, 616161, QStringLiteral("kept"), {{QStringLiteral("data1.bin"), "attached"}},
             QStringLiteral("pic.png"));
    // Made beside the program folder so the dot-dot row can climb from it into the program's
    // folders.
    QTemporaryDir elsewhere(QDir(programFolder()).filePath(QStringLiteral("../elsewhere-XXXXXX")));
    QVERIFY(QFile::link(downloadsFolder(), elsewhere.filePath(QStringLiteral("to-downloads"))));
    QDir().mkpath(downloadsFolder() + QStringLiteral("-old"));
    target.replace(QStringLiteral("%downloads%"), downloadsFolder())
        .replace(QStringLiteral("%temp%"), tempFolder())
        .replace(QStringLiteral("%elsewhere%"), elsewhere.path());
    // On refusal no file under the program folder may change, and no partial export file may
    // appear.
    const QStringList before = programFiles();
    const MailExchange r = exportMail(*s.dm, target);
    if (refusal.isEmpty()) {
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.rows, 1);
    } else {
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(refusal) && !r.message.contains(u'\n'), qPrintable(r.message));
        QCOMPARE(programFiles(), before);
    }
    // In every row, refused or not, the row's attachment and picture stay as they were.
    QCOMPARE(readFile(QDir(downloadsFolder()).filePath(QStringLiteral("616161data1.bin"))),
             QByteArray("attached"));
    QCOMPARE(readFile(QDir(tempFolder()).filePath(QStringLiteral("616161/pic.png"))), kPng);
    // Removes this test's files and the -old folder so later tests start without them.
    removeFilesOf(616161);
    QDir(downloadsFolder() + QStringLiteral("-old")).removeRecursively();
}

// One Inbox page overwritten by garbage: the export the damage notice advises saves every other row, and says
// how many it could not read.
void TestMailExchange::export_ofADamagedFileSavesEveryRowThatReads()
{
    Store s;
    const QString main = s.dm->mainFilePath();
    // 400 rows with 1000-character bodies spread the Inbox over many pages, so one damaged page
    // loses only a few rows.
    const int rows = 400;
    {
        auto db = SqliteDb::shared(main);
        Transaction tx(db);
        Statement add = db->prepare(QStringLiteral("INSERT INTO Inbox (Number, FromEmailAddress, Subject, "
                                                   "Msg) VALUES (?1, 'ann@example.com', ?2, ?3)"));
        for (int i = 1; i <= rows; ++i) {
            add.bind(1, i);
            add.bind(2, QStringLiteral("message %1").arg(i));
            add.bind(3, QStringLiteral("<p>%1</p>").arg(QString(1000, u'x')));
            add.run();
        }
        tx.commit();
    }
    received(s.dm->Spam, 717171, QStringLiteral("junk"), {});
    // The data module is closed before the file is damaged and reopened after.
    s.dm.reset();
    const auto [first, last] = damageTablePage(main, "Inbox");
    // The damaged page must lie in the middle of the table, with rows readable on both sides.
    QVERIFY(first > 1 && last >= first && last < rows);
    s.dm = std::make_unique<Tdm>();
    QVERIFY2(s.dm->DataModuleCreate(), qPrintable(s.dm->lastError()));

    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("rescued.eml"));
    const MailExchange r = exportMail(*s.dm, file);
    QVERIFY2(r.ok, qPrintable(r.message));
    // With first 120 and last 123, lost is 4 and rows is 400 + 1 - 4 = 397, the 1 being the Spam
    // row.
    const qint64 lost = last - first + 1;
    QCOMPARE(r.lost, lost);
    QCOMPARE(r.rows, int(rows + 1 - lost));
    QVERIFY2(r.message.contains(QLatin1String("damaged")) &&
                 r.message.contains(QStringLiteral("%1 could not be read").arg(lost)),
             qPrintable(r.message));
    // Expected are the Spam row and every Inbox row outside the damaged range.
    QSet<QString> expected{QStringLiteral("junk")};
    for (int i = 1; i <= rows; ++i)
        if (i < first || i > last) expected << QStringLiteral("message %1").arg(i);
    QSet<QString> saved;
    auto copy = SqliteDb::openExisting(file);
    Statement subjects =
        copy->prepare(QStringLiteral("SELECT Subject FROM Inbox UNION ALL SELECT Subject FROM Spam"));
    while (subjects.step())
        saved << subjects.column(0).toString();
    subjects.reset();
    QCOMPARE(saved, expected);
    // The data module is released before the Spam row's files are removed.
    s.dm.reset();
    removeFilesOf(717171);
}

void TestMailExchange::import_addsNoMessageTheFolderHas_data()
{
    QTest::addColumn<QStringList>("changed"); // columns of one row changed in the file before the import
    QTest::addColumn<int>("added");
    QTest::newRow("the same file again") << QStringList{} << 0;
    QTest::newRow("only the name and body differ") << QStringList{"FromName", "Msg"} << 0;
    QTest::newRow("another identifier") << QStringList{"MessageId"} << 1;
    QTest::newRow("another sender") << QStringList{"FromEmailAddress"} << 1;
    // ":case" rewrites the column as upper(column), so the address differs only in letter case and
    // still counts as another message.
    QTest::newRow("sender in other letter case") << QStringList{"FromEmailAddress:case"} << 1;
    QTest::newRow("another subject") << QStringList{"Subject"} << 1;
    QTest::newRow("another date") << QStringList{"DateTimeStr"} << 1;
    // "MessageId:none": the message has no identifier, here and in the file.
    QTest::newRow("no identifier, the same text") << QStringList{"MessageId:none"} << 0;
    // The text, not the HTML: import rewrites the HTML's picture references, so that differs anyway.
    QTest::newRow("no identifier, another text") << QStringList{"MessageId:none", "PureMsg"} << 1;
    QTest::newRow("the same identifier, another text") << QStringList{"PureMsg"} << 1;
    // Two copies a server kept of one message, in one file: both are kept, here and in another data file.
    QTest::newRow("a second copy of one identifier, another text") << QStringList{"copy"} << 1;
}

void TestMailExchange::import_addsNoMessageTheFolderHas()
{
    QFETCH(QStringList, changed);
    QFETCH(int, added);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mail.eml"));
    Store s;
    // Seven Inbox rows and one Spam row: the file holds 8 messages.
    for (int i = 1; i <= 7; ++i)
        received(s.dm->Inbox, 525250 + i, QStringLiteral("m%1").arg(i), {});
    received(s.dm->Spam, 525260, QStringLiteral("junk"), {});
    // Walks to m1 and leaves the cursor there for the edit that clears its identifier.
    if (changed.contains(QStringLiteral("MessageId:none"))) {
        for (s.dm->Inbox->first(); !s.dm->Inbox->eof(); s.dm->Inbox->next())
            if (s.dm->Inbox->value(QStringLiteral("Subject")).toString() == QLatin1String("m1")) break;
        s.dm->Inbox->edit();
        s.dm->Inbox->setValue(QStringLiteral("MessageId"), QVariant());
        s.dm->Inbox->post();
    }
    QVERIFY(exportMail(*s.dm, file).ok);
    for (const QString& c : changed) {
        if (c == QLatin1String("MessageId:none")) continue;
        // m2 takes m1's identifier, sender, subject and date but gets another PureMsg, making two
        // copies of one identifier in the file.
        if (c == QLatin1String("copy")) {
            edit(file,
                 QStringLiteral("UPDATE Inbox SET (MessageId, FromEmailAddress, Subject, DateTimeStr) = "
                                "(SELECT MessageId, FromEmailAddress, Subject, DateTimeStr FROM Inbox "
                                "WHERE Subject = 'm1'), PureMsg = 'a copy with a footer' WHERE Subject = "
                                "'m2'"));
            continue;
        }
        const bool upper = c.endsWith(QLatin1String(":case"));
        // The part before the colon is the column: "FromEmailAddress:case" gives
        // "FromEmailAddress". Other columns get the bound value "changed".
        const QString column = c.section(u':', 0, 0);
        edit(file,
             QStringLiteral("UPDATE Inbox SET %1 = %2 WHERE Subject = 'm1'")
                 .arg(quoteIdentifier(column),
                      upper ? QStringLiteral("upper(%1)").arg(column) : QStringLiteral("?1")),
             upper ? QVariantList{} : QVariantList{QStringLiteral("changed")});
    }
    const MailExchange r = importMail(*s.dm, file);
    QVERIFY2(r.ok, qPrintable(r.message));
    // rows counts only the messages actually added.
    QCOMPARE(r.rows, added);
    QCOMPARE(count(s.dm->Inbox), 7 + added);
    QCOMPARE(count(s.dm->Spam), 1);
    // Into another data file twice: the second adds nothing.
    Store other;
    // A fresh Store takes all 8, even in the copy row, where both copies are kept.
    QCOMPARE(importMail(*other.dm, file).rows, 8);
    const MailExchange again = importMail(*other.dm, file);
    QCOMPARE(again.rows, 0);
    QCOMPARE(importedText(again), QStringLiteral("0 messages imported, 8 already present"));
    QCOMPARE(count(other.dm->Inbox), 7);
}

// A file as earlier versions write it (the two folder tables only) still imports.
void TestMailExchange::import_ofAFileWithoutCarriedFiles()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.eml"));
    // An exchange file holding folder rows but no carried files.
    createDataFileIfMissing(file, DataFileKind::ImpExp);
    const QString msg = QStringLiteral("<p>old</p><img src=\"file:///home/someone/temp/123/a.png\">");
    edit(file,
         QStringLiteral(
             "INSERT INTO Inbox (Number, Ran, Subject, Msg, AttName) VALUES (1, 123, 'old', ?1, 'a.txt')"),
         {msg});
    edit(file, QStringLiteral("INSERT INTO Spam (Number, Subject) VALUES (1, 'old junk')"));
    Store s;
    const MailExchange r = importMail(*s.dm, file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.rows, 2);
    // Nothing was carried for the picture, so the body keeps its old reference unchanged.
    QCOMPARE(rowWithSubject(s.dm->Inbox, QStringLiteral("old")).value(QStringLiteral("Msg")).toString(), msg);
    QCOMPARE(count(s.dm->Spam), 1);
}

void TestMailExchange::import_carriedNamesStayInTheirFolders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name"); // %out% stands for a folder outside the program's
    QTest::newRow("attachment, dot-dot") << "attachment"
                                         << "../../escaped.txt";
    QTest::newRow("attachment, absolute") << "attachment"
                                          << "%out%/absolute.txt";
    QTest::newRow("attachment, down and back up") << "attachment"
                                                  << "sub/../../../up.txt";
    QTest::newRow("attachment, only dots") << "attachment"
                                           << "..";
    QTest::newRow("picture, dot-dot") << "picture"
                                      << "../../../escaped.png";
    QTest::newRow("picture, absolute") << "picture"
                                       << "%out%/absolute.png";
}

// A hostile file names where its files go: each lands inside its folder, under its last name part only.
void TestMailExchange::import_carriedNamesStayInTheirFolders()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QTemporaryDir out;
    // out lies outside the program folder and must stay empty after the import.
    name.replace(QStringLiteral("%out%"), out.path());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hostile.eml"));
    {
        Store s;
        received(s.dm->Inbox, 535353, QStringLiteral("hostile"), {});
        // A real row is exported so the Files row added below matches its Ran.
        QVERIFY(exportMail(*s.dm, file).ok);
    }
    if (kind == QLatin1String("attachment"))
        edit(file, QStringLiteral("UPDATE Inbox SET AttName = ?1, AttCount = 1"), {name});
    edit(file,
         QStringLiteral("INSERT INTO Files (Ran, Kind, Name, Part, Data) VALUES (535353, ?1, ?2, 0, ?3)"),
         {kind, name, QByteArray("HOSTILE")});
    const QStringList before = programFiles();
    Store s;
    const MailExchange r = importMail(*s.dm, file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    const QVariant ran = rowWithSubject(s.dm->Inbox, QStringLiteral("hostile")).value(QStringLiteral("Ran"));
    QStringList made = programFiles();
    for (const QString& f : before)
        made.removeOne(f);
    for (const QString& f : made)
        if (f.startsWith(QLatin1String("Quorvane.")) || f.endsWith(QLatin1String(".mdb")) ||
            f.contains(QLatin1String(".mdb-")))
            made.removeOne(f); // the new data files of this store, if they lie there
    // Exactly one new file may appear, once the store's own data files are set aside.
    QCOMPARE(made.size(), 1);
    // Attachments must sit directly in downloads under a name starting with the new Ran, pictures
    // directly in temp/<ran>/; an equal slash count rules out any deeper folder.
    const QString inside = kind == QLatin1String("attachment")
                               ? QStringLiteral("downloads/%1").arg(ran.toString())
                               : QStringLiteral("temp/%1/").arg(ran.toString());
    QVERIFY2(made.first().startsWith(inside) && made.first().count(u'/') == inside.count(u'/'),
             qPrintable(made.first()));
    QCOMPARE(readFile(QDir(programFolder()).filePath(made.first())), QByteArray("HOSTILE"));
    // Looking the attachment up by the carried name finds that same file.
    if (kind == QLatin1String("attachment"))
        QCOMPARE(readFile(MessageFiles::attachmentFile(downloadsFolder(), ran, name)), QByteArray("HOSTILE"));
}

void TestMailExchange::import_failingMidwayAddsNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("a large file cut off by the disk") << "file size limit";
    QTest::newRow("no file opens after the first batch") << "no more files";
}

// The Inbox goes in first; a fault while Spam's file is written takes out the rows added and their files,
// and leaves no half file behind.
void TestMailExchange::import_failingMidwayAddsNothing()
{
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mail.eml"));
    {
        Store s;
        received(s.dm->Inbox, 545451, QStringLiteral("a"), {{QStringLiteral("a.txt"), "a"}},
                 QStringLiteral("a.png"));
        received(s.dm->Inbox, 545452, QStringLiteral("b"), {{QStringLiteral("b.txt"), "b"}});
        // 8 MiB, twice the 4 MiB file size limit the fault sets, so writing this attachment hits
        // it.
        received(s.dm->Spam, 545453, QStringLiteral("c"), {{QStringLiteral("big.bin"), pattern(8 << 20, 3)}});
        QVERIFY(exportMail(*s.dm, file).ok);
    }
    for (const int ran : {545451, 545452, 545453})
        removeFilesOf(ran);
    Store s;
    // A row of this Store's own, which must survive the failed import with its file.
    received(s.dm->Inbox, 545454, QStringLiteral("own"), {{QStringLiteral("own.txt"), "own"}});
    const QStringList before = programFiles();
    rlimit size{};
    rlimit files{};
    ::getrlimit(RLIMIT_FSIZE, &size);
    ::getrlimit(RLIMIT_NOFILE, &files);
    // SIGXFSZ is ignored so going past the size limit makes the write fail with an error instead
    // of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Restores both limits and the handler even when a check returns early.
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::setrlimit(RLIMIT_NOFILE, &files);
        std::signal(SIGXFSZ, oldHandler);
    });
    // Called with the count done so far: the size fault cuts the soft file size limit to 4 MiB
    // before anything is written, and the file fault strikes once the first batch is done.
    const ExchangeProgress inject = [&](int done, int) {
        if (fault == QLatin1String("file size limit") && done == 0) {
            rlimit small = size;
            small.rlim_cur = 4 << 20;
            ::setrlimit(RLIMIT_FSIZE, &small);
        } else if (fault == QLatin1String("no more files") && done > 0) {
            // Every descriptor below the lowest free one is taken: no new one opens.
            const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            ::close(lowest);
            rlimit none = files;
            // Descriptors are numbered from the lowest free one, so a limit equal to it makes
            // every further open fail.
            none.rlim_cur = rlim_t(lowest);
            ::setrlimit(RLIMIT_NOFILE, &none);
        }
    };
    MailExchange r;
    {
        // The worker connection closes at the end of this block, before the folders are counted.
        auto worker = SqliteDb::openWorker(s.dm->mainFilePath());
        r = importMail(*worker, ExchangeFiles::of(*s.dm), file, inject);
    }
    ::setrlimit(RLIMIT_FSIZE, &size);
    ::setrlimit(RLIMIT_NOFILE, &files);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.startsWith(QLatin1String("Nothing was imported")), qPrintable(r.message));
    // Only this Store's own row remains; the Inbox rows the import had added were taken out again.
    QCOMPARE(count(s.dm->Inbox), 1);
    QCOMPARE(count(s.dm->Spam), 0);
    QStringList after = programFiles();
    // Loops over a copy, so removing from after is allowed; data files and names beginning with
    // "import-" are left out, and everything else must match the earlier listing.
    for (const QString& f : QStringList(after))
        if (f.endsWith(QLatin1String(".mdb")) || f.contains(QLatin1String(".mdb-")) ||
            f.startsWith("import-"))
            after.removeOne(f);
    QCOMPARE(after, before);
}

QV_TEST_MAIN(TestMailExchange)
#include "tst_mailexchange.moc"
