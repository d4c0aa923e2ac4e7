#pragma once

#include "store/Dataset.h"

#include <memory>

#include <QObject>
#include <QString>

namespace qv {

class DataFolderLock;

// The data module: one query per table, opened at creation, and the events that tell of changed row counts.
// Windows connect to the signals below and decide what a count shows; the module never sees a widget.
class Tdm : public QObject
{
    Q_OBJECT
  public:
    // Folder pages of the main window's pager, by index.
    enum Page { pgInbox = 0, pgDrafts = 1, pgSent = 2, pgSpam = 3, pgTrash = 4, pgSearch = 5 };

    explicit Tdm(QObject* parent = nullptr);

    // Finds the data folder, takes its lock (one process at a time writes it), clears what a killed run of
    // ours left there, creates missing files and folders, and opens every query in order. On the first
    // failure the remaining queries stay closed and false is returned; lastError() says why.
    bool DataModuleCreate();
    // The lock on the data folder in use (none before DataModuleCreate succeeded in taking it).
    std::shared_ptr<DataFolderLock> folderLock() const { return m_lock; }

    // Reads every page of the data file (slow on a large file: not on the window thread). Empty when it is
    // sound, else one message for the user that says where the mail can be saved from and restored.
    static QString checkDataFile(const QString& path);
    QString lastError() const { return m_lastError; }

    QString DataFolder;

    Dataset* Inbox;
    Dataset* Drafts;
    Dataset* Sent;
    Dataset* Spam;
    Dataset* Trash;
    Dataset* AddressBook;
    Dataset* Account;
    Dataset* SafeSenders;
    Dataset* BlockedSenders;
    Dataset* TstAcc;
    Dataset* Search;
    // The opened server mailbox in view, read as a folder is (scoped to that mailbox; no row without one).
    Dataset* ServerFolder;
    Dataset* SndRecv;
    Dataset* ImpExp;
    Dataset* AppData;

    // Every query in creation order.
    QList<Dataset*> queries() const;
    QString mainFilePath() const { return DataFolder + QStringLiteral("quorvane.mdb"); }
    QString impExpFilePath() const { return DataFolder + QStringLiteral("impexp.mdb"); }

    // Makes everything written so far durable on disk (before a server may delete what we stored).
    // Safe to call from a worker thread.
    void makeDurable();

    // Whether a row of any of the five folders uses this Ran (the prefix of its files).
    bool ranInUse(int ran) const;

    // "Inbox (3)", or the bare name when the folder is empty.
    static QString folderCaption(const QString& name, int count);
    // The folder table of a page (0..4), else nullptr.
    Dataset* folderOfPage(int page) const;

  public slots:
    void InboxAfterPost();
    void InboxAfterDelete();
    void DraftsAfterDelete();
    void SentAfterDelete();
    void SpamAfterDelete();
    void TrashAfterDelete();
    void AccountAfterPost();
    void AccountAfterDelete();
    void AddressBookAfterInsert();
    void AddressBookAfterDelete();
    void SafeSendersAfterDelete();
    void BlockedSendersAfterDelete();

  signals:
    // A folder (by page) got or lost rows; count is what it holds now. Windows decide what that shows.
    void folderCountChanged(int page, int count);
    // The account list got or lost a row.
    void accountCountChanged(int count);
    // Edit, Delete and Export of the address book.
    void addressBookButtonsEnabled(bool on);
    // Edit and Remove of the safe and of the blocked sender list in the options window.
    void safeSendersButtonsEnabled(bool on);
    void blockedSendersButtonsEnabled(bool on);
    // A rule above could not read the store; the window shows the text.
    void storeFailed(const QString& text);

  private:
    void folderChanged(int page);
    // The rules run inside Qt's signal dispatch: a store error is reported, never thrown.
    template <class F> void guarded(F&& rule);
    QString m_lastError;
    std::shared_ptr<DataFolderLock> m_lock;
};

} // namespace qv
