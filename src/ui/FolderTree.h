#pragma once

#include "folders/FolderList.h"

#include <QLabel>
#include <QTreeWidget>
#include <QWidget>

namespace qv {

class Session;

// The folder list at the left of the main window: "All Accounts", each account with its folders, and an IMAP
// account's other server folders. Choosing an account's folder shows that account's rows alone; the label
// above the list names what is shown.
class FolderTree : public QWidget
{
    Q_OBJECT
  public:
    FolderTree(Session& session, QWidget* parent);

    QLabel* lblScope;
    QTreeWidget* tvFolders;
    // Read again from the store (accounts added or removed, mailboxes listed by a sync); the choice stays
    // where its entry still is.
    void reload();
    const QVector<FolderEntry>& entries() const { return m_entries; }
    // The entry of a tree item, or null.
    const FolderEntry* entryOf(const QTreeWidgetItem* item) const;
    // The page shown changed (a tab clicked): the label follows.
    void pageShown(int page);
    // The server folder the results page lists, or empty.
    QString serverFolderShown;

  signals:
    // An entry was chosen: the window shows its page (page -1: keep the page in view).
    void folderChosen(int page);
    // A server folder was chosen: the window lists it on the results page.
    void serverFolderChosen(const qv::FolderEntry& entry);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void placeMargins(QLayout* column);
    void tvFoldersCurrentItemChanged(QTreeWidgetItem* item);
    void showCaption();
    Session& m_session;
    QVector<FolderEntry> m_entries;
    QString m_scopeAddress;
    int m_page = 0;
};

} // namespace qv
