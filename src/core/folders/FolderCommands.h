#pragma once

#include "store/dmUnit.h"

#include <QObject>
#include <array>
#include <memory>

namespace qv {

// The check-mark bookkeeping of the five folder pages.
struct MarkState
{
    std::array<int, 5> CheckedCount{};
    // 0: the next select-all marks every row; 1: it clears them.
    std::array<int, 5> SelectAllState{};
};

// The commands of the folder pages that write the store. Each works on the page's current row by identity
// (or on the marked rows), in one transaction, without processing window events; on a store error it throws
// StoreError and the data file is as it was. While one runs, busy() is true; finished() follows its end.
class FolderCommands : public QObject
{
    Q_OBJECT
  public:
    FolderCommands(Tdm& dm, MarkState& marks, QObject* parent = nullptr);

    bool busy() const { return m_busy > 0; }

    // Delete: with fewer than two marks (or on the results page) the current row goes, from Inbox into Trash,
    // elsewhere for good; otherwise every marked row goes the same way. Returns how many rows went.
    int deleteMessages(int page);
    // Spam / Not Spam: the current row moves to target.
    bool moveCurrent(int page, Dataset& target);
    // Spam Address / Trusted Address: the current row's sender joins list. False when there is no row.
    bool addSenderOfCurrent(int page, Dataset& list);
    // The "Select" menu item: the current row's mark flips.
    void toggleMark(int page);
    // A grid's check box.
    void setMark(int page, qint64 rowId, bool marked);
    // Select or deselect all: returns the page's new SelectAllState.
    int toggleAllMarks(int page);
    // The preview shows an unread message: it becomes read.
    void markRead(int page);
    // At exit no mark survives.
    void clearAllMarks();

    // The table of a folder page (0..5), never null for a valid page.
    Dataset* tableOf(int page) const;

    // Holds the folders for work that is not a command of its own (moving the data files): runs that come due
    // wait until the returned handle is released.
    std::shared_ptr<void> hold();

  signals:
    void finished();

  private:
    class Scope;
    void recount(int page);
    Tdm& m_dm;
    MarkState& m_marks;
    int m_busy = 0;
};

} // namespace qv
