/*
 * Runs an AccountTester against the values typed in the account editor and shows its steps, errors
 * and outcome. The tester writes its task rows into the TstAcc dataset, which the table shows
 * translated. Its error lines go to the Errors tab and reveal the warning label. The test is
 * queued with the session's runs on the first show rather than started directly. When it finishes,
 * only Close is left enabled, and that is the single way out, since the close box is removed and
 * reject does nothing.
 */
#include "frmTestAccUnit.h"

#include "runs/Session.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qv {

namespace {

// The task rows in the reader's language; the table keeps the English the test compares.
class TestRowsModel : public DatasetModel
{
  public:
    using DatasetModel::DatasetModel;
    // Every role other than DisplayRole passes through unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = DatasetModel::data(index, role);
        return role == Qt::DisplayRole ? QVariant(AccountTester::shownText(v.toString())) : v;
    }
};

} // namespace

TfrmTestAcc::TfrmTestAcc(Session* session, std::function<MailAccount()> typedValues, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setWindowTitle(tr("Test Account Settings"));
    // No close box: the window is left through "Close".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    tester = new AccountTester(session->dm(), std::move(typedValues), this);

    lblErrors =
        new QLabel(tr("Some errors occurred while processing the tests. Review the list of errors below for "
                      "more details. If the problem persist after taking the suggested actions, contact "
                      "your Internet Service Provider."),
                   this);
    lblErrors->setWordWrap(true);
    // Said only once a step has failed.
    lblErrors->hide();
    // The sending step is a real message: the user finds it with the next receive and should know why.
    lblSends = new QLabel(tr("The test sends a real message, \"%1\", from this account to its own "
                             "address. It arrives in your Inbox with the next receive.")
                              .arg(AccountTester::testSubject()),
                          this);
    lblSends->setWordWrap(true);
    pages = new QTabWidget(this);
    dbgAcc = new QTableView;
    auto* model = new TestRowsModel(session->dm().TstAcc,
                                    {{QStringLiteral("Tasks"), tr("Tasks"), ModelColumn::Text},
                                     {QStringLiteral("Status"), tr("Status"), ModelColumn::Text}},
                                    dbgAcc);
    dbgAcc->setModel(model);
    dbgAcc->verticalHeader()->hide();
    dbgAcc->setSelectionMode(QAbstractItemView::NoSelection);
    dbgAcc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAcc->setColumnWidth(0, 280);
    dbgAcc->horizontalHeader()->setStretchLastSection(true);
    memoErr = new QPlainTextEdit;
    memoErr->setReadOnly(true);
    pages->addTab(dbgAcc, tr("Tasks"));
    pages->addTab(memoErr, tr("Errors"));
    lblState = new QLabel(this);
    lblState->setTextFormat(Qt::PlainText);
    btnStop = new QPushButton(tr("Stop"), this);
    btnClose = new QPushButton(tr("Close"), this);
    // Close stays disabled until showEnd, so the window cannot be left while the test runs or
    // waits.
    btnClose->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblState, 1);
    buttons->addWidget(btnStop);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSends);
    layout->addWidget(lblErrors);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    resize(520, 300);

    connect(btnStop, &QPushButton::clicked, this, &TfrmTestAcc::btnStopClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Lines pile up in the Errors tab; showing the label again on later lines changes nothing.
    connect(tester, &AccountTester::errorLine, this, [this](const QString& line) {
        memoErr->appendPlainText(line);
        lblErrors->show();
    });
    connect(tester, &AccountTester::progress, this, &TfrmTestAcc::showStage);
    connect(tester, &AccountTester::finished, this, &TfrmTestAcc::showEnd);
    // Faults of the tester's own storage are reported to the main view as a failed account test
    // with a count of 0.
    connect(tester, &AccountTester::problem, this, [this](const QString& t) {
        m_session->view().report(
            {RunResult::Job::AccountTest, 0, MailResult::failure(MailResult::Kind::StoreFault, t)});
    });
    // This is called only after every connection is made, so nothing the tester emits while
    // preparing its rows is lost.
    tester->FormCreate();
}

void TfrmTestAcc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show returns before the flag is touched. Otherwise std::exchange returns the
    // old flag and sets it, so only the first program-made show queues the test.
    if (event->spontaneous() || std::exchange(m_queued, true)) return;
    // After the mail run under way, if one is: the two never talk to the servers at once.
    m_session->runs().queueAccountTest(tester);
    // Neither running nor stopped right after queueing means the test waits behind the mail run in
    // progress.
    if (!tester->running() && !tester->stopped())
        lblState->setText(tr("Waiting for the mail being sent or received; the test starts after it."));
}

void TfrmTestAcc::showStage(AccountTester::Stage stage)
{
    lblState->setText(stage == AccountTester::Stage::Incoming ? tr("Testing the incoming mail server ...")
                                                              : tr("Testing the outgoing mail server ..."));
}

void TfrmTestAcc::showEnd(const RunResult& result)
{
    btnStop->setEnabled(false);
    btnClose->setEnabled(true);
    // Cancelled wins over every other outcome. Success needs ok and a count of exactly 2, so an ok
    // result with a count of 1 still reads as ended with errors.
    if (result.error.kind == MailResult::Kind::Cancelled)
        lblState->setText(tr("Stopped."));
    else if (result.ok() && result.count == 2)
        lblState->setText(tr("Both servers work with these settings."));
    else
        lblState->setText(tr("The test has ended with errors."));
}

void TfrmTestAcc::btnStopClick()
{
    // The busy cursor shows for as long as the stop() call takes.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    tester->stop();
    QApplication::restoreOverrideCursor();
}

} // namespace qv
