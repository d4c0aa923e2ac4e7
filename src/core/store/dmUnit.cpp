/*
 * Builds one query per table, each a child of the module, and routes their after-insert,
 * after-post and after-delete events to slots that report row counts or button states. Folder
 * queries list rows by Number, highest first; Search reads most of its columns from the folder
 * rows its results point to. DataModuleCreate must run before the queries are used: it locks the
 * data folder, creates and migrates both data files, opens every query on the main file, then
 * moves ImpExp onto its own file. Slots that read the store run inside guarded, so a StoreError
 * becomes storeFailed instead of escaping.
 */
#include "store/dmUnit.h"

#include "store/DataFolder.h"
#include "store/DataFolderLock.h"
#include "store/MessageRows.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qv {

Tdm::Tdm(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm"));
    // A folder query is named after its table and sorts by Number descending, e.g. folder("Inbox")
    // reads "Select * from Inbox\nOrder by Number DESC".
    auto folder = [this](const char* name) {
        const QString n = QString::fromLatin1(name);
        return new Dataset(n, QStringLiteral("Select * from %1\nOrder by Number DESC").arg(n), this);
    };
    // The query name and its table may differ: Account reads Accounts.
    auto table = [this](const char* name, const char* table) {
        return new Dataset(QString::fromLatin1(name),
                           QStringLiteral("Select * from %1").arg(QString::fromLatin1(table)), this);
    };
    Inbox = folder("Inbox");
    Drafts = folder("Drafts");
    Sent = folder("Sent");
    Spam = folder("Spam");
    Trash = folder("Trash");
    AddressBook = table("AddressBook", "AddressBook");
    Account = table("Account", "Accounts");
    SafeSenders = table("SafeSenders", "SafeSenders");
    BlockedSenders = table("BlockedSenders", "BlockedSenders");
    TstAcc = table("TstAcc", "TstAcc");
    Search = table("Search", "Search");
    // A result holds its message's Ran and where its row is; the rest is read from that row. Its mark is its
    // own.
    QStringList referred = messageColumns() + recipientColumns() + threadColumns();
    referred.removeAll(QStringLiteral("Ran"));
    referred.removeAll(QStringLiteral("Select"));
    Search->setReferredColumns(referred,
                               {QStringLiteral("Inbox"), QStringLiteral("Drafts"), QStringLiteral("Sent"),
                                QStringLiteral("Spam"), QStringLiteral("Trash"),
                                // An opened server folder is listed on the results page.
                                QStringLiteral("ServerFolders")});
    ServerFolder = new Dataset(QStringLiteral("ServerFolders"),
                               QStringLiteral("Select * from ServerFolders\nOrder by Number DESC"), this);
    SndRecv = table("SndRecv", "SndRecv");
    // ImpExp is built on the Inbox table but is reconnected to impexp.mdb in DataModuleCreate.
    ImpExp = table("ImpExp", "Inbox");
    AppData = table("AppData", "AppData");

    connect(Inbox, &Dataset::afterPost, this, &Tdm::InboxAfterPost);
    connect(Inbox, &Dataset::afterDelete, this, &Tdm::InboxAfterDelete);
    // The *AfterDelete slots only recount their page, so post, insert and delete events share
    // them.
    connect(Drafts, &Dataset::afterPost, this, &Tdm::DraftsAfterDelete);
    connect(Drafts, &Dataset::afterDelete, this, &Tdm::DraftsAfterDelete);
    connect(Sent, &Dataset::afterInsert, this, &Tdm::SentAfterDelete);
    connect(Sent, &Dataset::afterPost, this, &Tdm::SentAfterDelete);
    connect(Sent, &Dataset::afterDelete, this, &Tdm::SentAfterDelete);
    connect(Spam, &Dataset::afterPost, this, &Tdm::SpamAfterDelete);
    connect(Spam, &Dataset::afterDelete, this, &Tdm::SpamAfterDelete);
    connect(Trash, &Dataset::afterPost, this, &Tdm::TrashAfterDelete);
    connect(Trash, &Dataset::afterDelete, this, &Tdm::TrashAfterDelete);
    // The results page counts its rows as a search adds them.
    connect(Search, &Dataset::afterPost, this, [this] { folderChanged(pgSearch); });
    connect(Search, &Dataset::afterDelete, this, [this] { folderChanged(pgSearch); });
    // Only an insert enables the address book buttons; a delete disables them once the table is
    // empty.
    connect(AddressBook, &Dataset::afterInsert, this, &Tdm::AddressBookAfterInsert);
    connect(AddressBook, &Dataset::afterDelete, this, &Tdm::AddressBookAfterDelete);
    connect(Account, &Dataset::afterPost, this, &Tdm::AccountAfterPost);
    connect(Account, &Dataset::afterDelete, this, &Tdm::AccountAfterDelete);
    connect(SafeSenders, &Dataset::afterDelete, this, &Tdm::SafeSendersAfterDelete);
    connect(BlockedSenders, &Dataset::afterDelete, this, &Tdm::BlockedSendersAfterDelete);
}

QList<Dataset*> Tdm::queries() const
{
    // DataModuleCreate opens the queries in this order.
    return {Inbox,          Drafts, Sent,   Spam,         Trash,   AddressBook, Account, SafeSenders,
            BlockedSenders, TstAcc, Search, ServerFolder, SndRecv, ImpExp,      AppData};
}

bool Tdm::DataModuleCreate()
{
    m_lastError.clear();
    try {
        const QString folder = resolveDataFolder();
        ensureProgramFolders();
        // The lock before any data file is opened: a second writer would store every message again.
        auto lock = DataFolderLock::acquire(folder);
        // Read before the lock moves into m_lock; leftovers are cleared only on first use.
        const bool firstUse = lock->firstUse();
        if (firstUse) removeLeftovers(folder);
        // Stored only after the leftovers are cleared, so a failure before this leaves
        // folderLock() empty.
        m_lock = std::move(lock);
        DataFolder = folder;
        createDataFileIfMissing(mainFilePath(), DataFileKind::Main);
        createDataFileIfMissing(impExpFilePath(), DataFileKind::ImpExp);
        // The main file is migrated before any query opens on it.
        migrateDataFile(*SqliteDb::shared(mainFilePath()), DataFileKind::Main);
        for (Dataset* q : queries()) {
            q->close();
            q->setConnectionString(mainFilePath());
            q->open();
        }
        // Runs after the queries are open and, like removeLeftovers, only on first use.
        if (firstUse) removeImportLeftovers(*SqliteDb::shared(mainFilePath()), folder);
        // The loop opened ImpExp on the main file, so it is closed, its own file migrated, then
        // reopened there.
        ImpExp->close();
        migrateDataFile(*SqliteDb::shared(impExpFilePath()), DataFileKind::ImpExp);
        ImpExp->setConnectionString(impExpFilePath());
        ImpExp->open();
    } catch (const StoreError& e) {
        m_lastError = e.text();
        return false;
    }
    return true;
}

QString Tdm::checkDataFile(const QString& path)
{
    QString result;
    try {
        auto db = SqliteDb::openExisting(path);
        Statement check = db->prepare(QStringLiteral("PRAGMA quick_check(1)"));
        // quick_check(1) returns at most one row, "ok" when sound, else the first problem. With no
        // row the result stays empty, which is not "ok", so the file is reported damaged.
        result = check.step() ? check.column(0).toString() : QString();
        check.reset();
    } catch (const StoreError& e) {
        // A failure to open or prepare becomes the reason shown in the message.
        result = e.text();
    }
    if (result == QLatin1String("ok")) return {};
    // The folder the user must copy the backup into is the file's own directory.
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    return QCoreApplication::translate(
               "dmUnit",
               "The data file \"%1\" is damaged (%2); some mail may be missing or wrong. Save what can still "
               "be "
               "read with the Export... button (Inbox and Spam), then close Quorvane and copy quorvane.mdb "
               "from your backup into \"%3\".")
        .arg(QDir::toNativeSeparators(path), result, folder);
}

void Tdm::makeDurable()
{
    SqliteDb::syncFile(mainFilePath());
}

bool Tdm::ranInUse(int ran) const
{
    auto db = Inbox->database();
    // Without a database, no Ran counts as used.
    return db && MessageRows::ranInUse(*db, ran);
}

QString Tdm::folderCaption(const QString& name, int count)
{
    // ("Inbox", 3) gives "Inbox (3)"; a count of 0 or less gives "Inbox".
    return count > 0 ? QStringLiteral("%1 (%2)").arg(name).arg(count) : name;
}

Dataset* Tdm::folderOfPage(int page) const
{
    switch (page) {
    case pgInbox:
        return Inbox;
    case pgDrafts:
        return Drafts;
    case pgSent:
        return Sent;
    case pgSpam:
        return Spam;
    case pgTrash:
        return Trash;
    default:
        return nullptr;
    }
}

// Only StoreError is caught; any other exception still propagates.
template <class F> void Tdm::guarded(F&& rule)
{
    try {
        rule();
    } catch (const StoreError& e) {
        emit storeFailed(e.text());
    }
}

void Tdm::folderChanged(int page)
{
    // pgSearch maps to the results query; pages 0..4 map to their folders.
    Dataset* t = page == pgSearch ? Search : folderOfPage(page);
    // recordCount reads the store, so it runs guarded.
    guarded([&] { emit folderCountChanged(page, t->recordCount()); });
}

void Tdm::InboxAfterPost()
{
    folderChanged(pgInbox);
}
void Tdm::InboxAfterDelete()
{
    folderChanged(pgInbox);
}
void Tdm::DraftsAfterDelete()
{
    folderChanged(pgDrafts);
}
void Tdm::SentAfterDelete()
{
    folderChanged(pgSent);
}
void Tdm::SpamAfterDelete()
{
    folderChanged(pgSpam);
}
void Tdm::TrashAfterDelete()
{
    folderChanged(pgTrash);
}

void Tdm::AccountAfterPost()
{
    guarded([&] { emit accountCountChanged(Account->recordCount()); });
}
void Tdm::AccountAfterDelete()
{
    guarded([&] { emit accountCountChanged(Account->recordCount()); });
}
void Tdm::AddressBookAfterInsert()
{
    // Reads nothing from the store, so it needs no guard.
    emit addressBookButtonsEnabled(true);
}
void Tdm::AddressBookAfterDelete()
{
    guarded([&] {
        if (AddressBook->isEmpty()) emit addressBookButtonsEnabled(false);
    });
}
void Tdm::SafeSendersAfterDelete()
{
    guarded([&] {
        if (SafeSenders->isEmpty()) emit safeSendersButtonsEnabled(false);
    });
}
void Tdm::BlockedSendersAfterDelete()
{
    guarded([&] {
        if (BlockedSenders->isEmpty()) emit blockedSendersButtonsEnabled(false);
    });
}

} // namespace qv
