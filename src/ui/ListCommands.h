#pragma once

#include <QObject>
#include <QVector>
#include <functional>

namespace qv {

class TfrmMain;

// The commands on the rows of a folder list: Delete (asked first in Trash), Spam, Not Spam, the sender to a
// list, Restore and Mark as Unread of the list's menu, Select and Select All, and messages dropped on a tab.
// Each runs on the page in view (a result on its folder's row); the page is drawn again after it.
class ListCommands : public QObject
{
    Q_OBJECT
  public:
    // Wires the list menu's items and the tabs' drops of main's pager.
    explicit ListCommands(TfrmMain& main);

    void Select1Click();
    void mnuSelectAllClick();
    void btnDeleteClick();
    void btnSpamClick();
    void btnNSpamClick();
    void btnSpamAdrsClick();
    void btnNoSpamAdrsClick();
    void btnRestoreClick();
    void mnuMarkUnreadClick();
    void dropRows(int from, int to, const QVector<qint64>& rowIds);

  private:
    // Delete, once asked where it must be: the current row of page, or its marked rows (many); a search
    // result's message alone (result).
    void deleteRows(int page, bool many, bool result);
    // After a command: a result whose message left the folder searched goes too; the page in view follows.
    void commandDone();
    bool command(const std::function<void()>& run);
    TfrmMain& m_main;
};

} // namespace qv
