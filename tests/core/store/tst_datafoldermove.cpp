/*
 * Tests for moveDataFolder. Each case builds a Store fixture, adds messages through addMessage and
 * calls moveDataFolder on the fixture's data module with a target folder. It then checks the
 * returned FolderMove outcome and message, the module's DataFolder, the saved database location
 * setting and the rows still readable. The cases cover a full move followed by a fresh start, a
 * target that resolves to the current folder, a target that already holds a main file, and a
 * failure injected through the stage callback.
 */
#include "TestMain.h"
#include "core/store/StoreFixture.h"
#include "store/DataFolderMove.h"
#include "store/MessageRows.h"

#include <QDir>
#include <QFile>

using namespace qv;
using namespace qv::test;

namespace {

// Requeries before walking from first to eof, so the list comes from the file the dataset is open
// on now and not from rows read earlier.
QStringList subjects(Dataset* t)
{
    QStringList out;
    t->requery();
    for (t->first(); !t->eof(); t->next())
        out << t->value(QStringLiteral("Subject")).toString();
    return out;
}

} // namespace

class TestDataFolderMove : public QObject
{
    Q_OBJECT
  private slots:
    void move_takesEveryCommittedRow();
    void sameFolder_changesNothing_data();
    void sameFolder_changesNothing();
    void collision_usesTheFileThereKeepsTheMovedOneBeside();
    void failureHalfway_staysOnTheOldFolder_data();
    void failureHalfway_staysOnTheOldFolder();
};

void TestDataFolderMove::move_takesEveryCommittedRow()
{
    Store s;
    // Rows that sit only in the log until a checkpoint.
    for (int i = 0; i < 50; ++i)
        addMessage(s.dm->Inbox, QStringLiteral("a@x"), QStringLiteral("m%1").arg(i));
    const QString old = s.dm->DataFolder;
    QTemporaryDir target;
    const FolderMove r = moveDataFolder(*s.dm, target.path());
    QCOMPARE(r.outcome, FolderMove::Moved);
    // DataFolder and the saved setting both end with exactly one separator after a move.
    QCOMPARE(s.dm->DataFolder, target.path() + u'/');
    QCOMPARE(Settings::dbLocation().value_or(QString()), target.path() + u'/');
    QCOMPARE(s.dm->Inbox->recordCount(), 50);
    // The move takes both the main file and its -wal log away from the old folder.
    QVERIFY(!QFile::exists(old + QStringLiteral("quorvane.mdb")));
    QVERIFY(!QFile::exists(old + QStringLiteral("quorvane.mdb-wal")));
    // Still writable, and found again at the next start.
    addMessage(s.dm->Inbox, QStringLiteral("a@x"), QStringLiteral("after the move"));
    // Dropping the fixture's module and opening a new one makes it read the location from Settings
    // again, so 51 rows proves that both the setting and the row added after the move persisted.
    s.dm.reset();
    Tdm again;
    QVERIFY(again.DataModuleCreate());
    QCOMPARE(again.Inbox->recordCount(), 51);
}

void TestDataFolderMove::sameFolder_changesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the folder itself") << "plain";
    QTest::newRow("a doubled separator") << "doubled";
    QTest::newRow("a link to it") << "link";
}

void TestDataFolderMove::sameFolder_changesNothing()
{
    QFETCH(QString, how);
    Store s;
    addMessage(s.dm->Inbox, QStringLiteral("a@x"), QStringLiteral("stays"));
    const QString folder = s.dm->DataFolder;
    QString chosen = folder;
    QTemporaryDir links;
    // DataFolder already ends in '/', so this gives a path ending in a doubled separator.
    if (how == QLatin1String("doubled")) chosen = folder + QStringLiteral("/");
    if (how == QLatin1String("link")) {
        chosen = links.filePath(QStringLiteral("here"));
        // The link lives in a separate temporary folder, so only path resolution can show that it
        // is the same folder.
        QVERIFY(QFile::link(folder, chosen));
    }
    const FolderMove r = moveDataFolder(*s.dm, chosen);
    QCOMPARE(r.outcome, FolderMove::SameFolder);
    // Even when nothing changes, the result carries a message.
    QVERIFY(!r.message.isEmpty());
    QCOMPARE(s.dm->DataFolder, folder);
    QCOMPARE(subjects(s.dm->Inbox), QStringList{QStringLiteral("stays")});
}

void TestDataFolderMove::collision_usesTheFileThereKeepsTheMovedOneBeside()
{
    QTemporaryDir target;
    {
        Settings::setDbLocation(target.path());
        Tdm there;
        QVERIFY(there.DataModuleCreate());
        addMessage(there.Inbox, QStringLiteral("t@x"), QStringLiteral("already there"));
        there.makeDurable();
    }
    Store s;
    addMessage(s.dm->Inbox, QStringLiteral("a@x"), QStringLiteral("moved"));
    const FolderMove r = moveDataFolder(*s.dm, target.path());
    // A collision still counts as Moved: the module switches to the file already in the target,
    // and the message names the moved copy.
    QCOMPARE(r.outcome, FolderMove::Moved);
    QVERIFY2(r.message.contains(QStringLiteral("quorvane (2).mdb")), qPrintable(r.message));
    QCOMPARE(subjects(s.dm->Inbox), QStringList{QStringLiteral("already there")});
    // The moved file is kept, whole.
    Settings::setDbLocation(target.path());
    // The rename only succeeds if the moved copy really sits beside the existing file under that
    // name.
    QVERIFY(QFile::rename(target.filePath(QStringLiteral("quorvane (2).mdb")),
                          target.filePath(QStringLiteral("other.mdb"))));
    QVERIFY(QFile::exists(target.filePath(QStringLiteral("other.mdb"))));
}

void TestDataFolderMove::failureHalfway_staysOnTheOldFolder_data()
{
    QTest::addColumn<QString>("at");
    QTest::newRow("after the first file") << "copied impexp.mdb";
    QTest::newRow("in the check of a copy") << "verify";
}

void TestDataFolderMove::failureHalfway_staysOnTheOldFolder()
{
    QFETCH(QString, at);
    Store s;
    for (int i = 0; i < 5; ++i)
        addMessage(s.dm->Inbox, QStringLiteral("a@x"), QStringLiteral("m%1").arg(i));
    const QString old = s.dm->DataFolder;
    const auto before = Settings::dbLocation();
    QTemporaryDir target;
    int verifies = 0;
    // The callback is called with a stage name at each step; throwing StoreError there makes the
    // move fail at that point.
    const FolderMove r = moveDataFolder(*s.dm, target.path(), [&](const QString& stage) {
        // "verify" fails the second time: after one file was copied and checked.
        if (stage == at && (at != QLatin1String("verify") || ++verifies == 2))
            throw StoreError(QStringLiteral("disk full"));
    });
    QCOMPARE(r.outcome, FolderMove::Failed);
    // The failure is reported as one line that contains the thrown text.
    QVERIFY2(r.message.contains(QStringLiteral("disk full")) && !r.message.contains(u'\n'),
             qPrintable(r.message));
    QCOMPARE(s.dm->DataFolder, old);
    QCOMPARE(Settings::dbLocation(), before);
    // A failed move leaves no files behind in the target.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(s.dm->Inbox->recordCount(), 5);
    addMessage(s.dm->Inbox, QStringLiteral("a@x"), QStringLiteral("still usable"));
    // The module keeps accepting writes on the old folder.
    QCOMPARE(s.dm->Inbox->recordCount(), 6);
}

QV_TEST_MAIN(TestDataFolderMove)
#include "tst_datafoldermove.moc"
