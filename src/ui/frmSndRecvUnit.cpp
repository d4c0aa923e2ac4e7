/*
 * Shows the Send/Receive progress of the current account as two rows of the session's SndRecv
 * dataset: row 1 is receiving and row 2 is sending. A DatasetModel shows those rows in the table.
 * Construction writes both rows, every non-spontaneous show asks the runs for a receive and
 * renames row 1, and receiveRunFinished writes the outcome. Store errors from these writes go to
 * the status line instead of escaping. A successful run with nothing left to send closes the
 * window a second later, and Cancel All cancels every run and closes at once.
 */
#include "frmSndRecvUnit.h"

#include "runs/Session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qv {

TfrmSndRecv::TfrmSndRecv(Session* session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setWindowTitle(tr("Send/Receive"));
    setModal(false);
    pages = new QTabWidget(this);
    auto* tasks = new QWidget;
    auto* tasksLayout = new QVBoxLayout(tasks);
    dbgAcc = new QTableView(tasks);
    m_model = new DatasetModel(session->dm().SndRecv,
                               {{QStringLiteral("Tasks"), tr("Tasks"), ModelColumn::Text},
                                {QStringLiteral("Status"), tr("Status"), ModelColumn::Text}},
                               dbgAcc);
    dbgAcc->setModel(m_model);
    dbgAcc->setColumnWidth(0, 230);
    dbgAcc->setColumnWidth(1, 160);
    dbgAcc->horizontalHeader()->setStretchLastSection(true);
    dbgAcc->verticalHeader()->hide();
    dbgAcc->setSelectionMode(QAbstractItemView::NoSelection);
    dbgAcc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tasksLayout->addWidget(dbgAcc);
    pages->addTab(tasks, tr("Tasks"));
    btnStop = new QPushButton(tr("Cancel All"), this);
    btnClose = new QPushButton(tr("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStop);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);
    resize(440, 220);
    timerClose = new QTimer(this);
    timerClose->setInterval(1000);
    connect(timerClose, &QTimer::timeout, this, &TfrmSndRecv::timerCloseTimer);
    connect(btnStop, &QPushButton::clicked, this, &TfrmSndRecv::btnStopClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    FormCreate();
}

void TfrmSndRecv::setTask(int row, const QString& tasks, const QString& status)
{
    Dataset* t = m_session->dm().SndRecv;
    // Rows are 1-based. With only one record, row 2 is skipped because 1 < 2, so the cursor is
    // never moved to a missing record.
    if (!t->active() || t->recordCount() < row) return;
    t->setRecNo(row);
    t->edit();
    // A null string leaves that column as it is, so callers pass QString() to change only one of
    // the two.
    if (!tasks.isNull()) t->setValue(QStringLiteral("Tasks"), tasks);
    if (!status.isNull()) t->setValue(QStringLiteral("Status"), status);
    t->post();
}

void TfrmSndRecv::FormCreate()
{
    const QString a = m_session->account().EmailAddress;
    try {
        setTask(1, tr("%1 - Receiving").arg(a), tr("In Progress"));
        setTask(2, tr("%1 - Sending").arg(a), tr("Pending"));
    } catch (const StoreError& e) {
        m_session->view().showStatus(e.text());
    }
}

void TfrmSndRecv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for run FormShow; a window-system show, such as a restore,
    // starts no second receive.
    if (!event->spontaneous()) FormShow();
}

void TfrmSndRecv::FormShow()
{
    m_session->runs().requestReceive();
    try {
        setTask(1, tr("%1 - Receiving").arg(m_session->account().EmailAddress), QString());
    } catch (const StoreError& e) {
        m_session->view().showStatus(e.text());
    }
}

void TfrmSndRecv::btnStopClick()
{
    m_session->runs().cancelAll();
    close();
}

void TfrmSndRecv::timerCloseTimer()
{
    // The timer repeats, so it is stopped first; otherwise it would keep firing every second.
    timerClose->stop();
    close();
}

void TfrmSndRecv::receiveRunFinished(bool sending)
{
    const QString failure = m_session->runs().lastReceiveFailure();
    try {
        // The line says what went wrong, in the server's words (the tooltip holds the whole text).
        setTask(1, QString(), failure.isEmpty() ? tr("Completed") : tr("Failed: %1").arg(failure));
        setTask(2, QString(), sending ? tr("In Progress") : tr("Completed"));
    } catch (const StoreError& e) {
        m_session->view().showStatus(e.text());
    }
    // While sending goes on, Cancel All stays enabled and the window stays open.
    if (!sending) {
        btnStop->setEnabled(false);
        // A failure stays on screen until the user closes the window.
        if (failure.isEmpty()) timerClose->start();
    }
}

} // namespace qv
