#pragma once

#include "compose/ComposeStart.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QDialog;
class QWidget;

namespace qv {

class Dataset;
class PreviewPane;
class Session;
class TfrmComposMsg;

// The composer of the main window, one at a time. A composer is never released while it is open or runs a
// dialog of its own (its save prompt, its address book, a file dialog): a composer asked for meanwhile (a
// mailto: hand-over, Reply, Back to Email) waits and opens once that one has closed.
class ComposerWindows : public QObject
{
    Q_OBJECT
  public:
    ComposerWindows(Session* session, QWidget* window);
    ~ComposerWindows() override;

    // The last composer made (hidden once closed, kept for Back to Email), or null.
    TfrmComposMsg* frmComposMsg = nullptr;
    // Composers asked for while another was open, in order.
    int waiting() const { return int(m_waiting.size()); }
    // Whether the composer is open or runs a dialog: then it is not released.
    bool busy() const;

    // A fresh composer started as start says, shown window-modal (or queued while another is busy).
    void open(const ComposeStart& start);
    // Reply, Reply to All or Forward on the table's current row (nothing without a table or on an empty one).
    // shownIn: the pane that shows it; a message it shows decrypted is quoted as shown.
    void reply(Dataset* table, int kind, const PreviewPane* shownIn = nullptr);
    // The Drafts table's current row, reopened.
    void openDraft(Dataset* drafts);
    // Send was pressed in the composer: Back to Email returns to that one while nothing replaced it.
    void sendStarted();
    // Back to Email: the composer the failed message was sent from, or else the message from its Drafts row.
    void backToEmail(qint64 draftRowId);

  signals:
    // Send was pressed in a composer.
    void sendPressed();

  private:
    // Shows frmComposMsg window-modal; the composers that waited for it follow once it has closed.
    void show();
    void openWaiting();
    Session* m_session;
    QWidget* m_window;
    QList<ComposeStart> m_waiting;
    QPointer<TfrmComposMsg> m_sending;
};

} // namespace qv
