/*
 * Lets the user pick an .eml file to export Inbox and Spam to or import them from, then runs the
 * copy as bulk work on the session's folders while a status bar counts the rows. A toolbar click
 * opens a kept file dialog. Accepting it stores the file in impExpFile and the direction in
 * timerImpExpTag (1 import, 2 export), then starts a one-second single-shot timer. When the timer
 * fires, timerImpExpTimer reads that shared state, starts the bulk job with a progress callback,
 * and on the end callback reports the result, reloads the folders after an import and emits ended.
 */
#include "MailExchangeWindow.h"

#include "StoreGuard.h"
#include "WindowParts.h"
#include "folders/MailExchange.h"
#include "runs/Session.h"

#include <QFileDialog>

namespace qv {

MailExchangeWindow::MailExchangeWindow(Session& session, MailView& view, QWidget* window,
                                       std::function<void(const QString&)> direction, QProgressBar* bar)
    : QObject(window), m_session(session), m_view(view), m_window(window), m_direction(std::move(direction)),
      m_bar(bar)
{
    // Single-shot and restarted by each accept: accepting again within the second replaces file
    // and tag and restarts the wait, so only one run starts.
    timerImpExp = new QTimer(this);
    timerImpExp->setInterval(1000);
    timerImpExp->setSingleShot(true);
    connect(timerImpExp, &QTimer::timeout, this, &MailExchangeWindow::timerImpExpTimer);
}

void MailExchangeWindow::AdvToolBarButton1Click()
{
    // Tag 2 is read back as export; only tag 1 means import.
    chooseFile(tr("Export"), tr("Quorvane Emails File (*.eml)"), true, 2);
}

void MailExchangeWindow::AdvToolBarButton4Click()
{
    chooseFile(tr("Import"), tr("Quorvane Emails File (*.eml);;All Files (*)"), false, 1);
}

void MailExchangeWindow::chooseFile(const QString& title, const QString& filters, bool save, int tag)
{
    // Kept for the next time: a file dialog going away writes and syncs Qt's settings file on the window
    // thread, which waits long while an import or export fills the disk.
    QFileDialog* dialog =
        keptFileDialog(m_window, save ? QStringLiteral("exportDialog") : QStringLiteral("importDialog"),
                       [this, title, filters, save, tag](QFileDialog& d) {
                           d.setWindowTitle(title);
                           d.setNameFilters(filters.split(QStringLiteral(";;")));
                           if (save)
                               d.setAcceptMode(QFileDialog::AcceptSave);
                           else
                               d.setFileMode(QFileDialog::ExistingFile);
                           d.setDefaultSuffix(QStringLiteral("eml"));
                           connect(&d, &QFileDialog::accepted, this, [this, &d, tag] {
                               // An accept with no file chosen stores nothing and starts no run.
                               if (d.selectedFiles().isEmpty()) return;
                               impExpFile = d.selectedFiles().first();
                               timerImpExpTag = tag;
                               timerImpExp->start();
                           });
                       });
    dialog->open();
}

void MailExchangeWindow::timerImpExpTimer()
{
    // On the worker, after any bulk work before it; runs that come due wait until it ends.
    const bool import = timerImpExpTag == 1;
    // Copied when the timer fires, so a later accept cannot change the file of a run already
    // queued.
    const QString file = impExpFile;
    const ExchangeFiles files = ExchangeFiles::of(m_session.dm());
    m_direction(import ? tr("Import Emails:") : tr("Export Emails:"));
    // Each posted count checks this guard before touching the bar, so a bar destroyed mid-run is
    // skipped.
    QPointer<QProgressBar> progress = m_bar;
    // A 0..0 range shows a busy bar until the first count arrives.
    progress->setRange(0, 0);
    progress->setValue(0);
    progress->setVisible(true);
    // Dropped in the end callback; it counts runs queued one after another.
    ++m_runs;
    auto result = std::make_shared<MailExchange>();
    m_session.folders()->startBulk(
        [import, file, files, result, progress](BulkJob& job) {
            // The bar counts the rows copied.
            const ExchangeProgress counted = [&job, progress](int done, int total) {
                // Counts go through job.post instead of being set on the bar inside the copy.
                job.post([progress, done, total] {
                    if (!progress) return;
                    // qMax keeps a total of 0 from making the bar busy again: done 0, total 0
                    // gives range 0..1 and value 0.
                    progress->setRange(0, qMax(total, 1));
                    progress->setValue(qMin(done, total));
                });
            };
            *result = import ? importMail(job.db(), files, file, counted)
                             : exportMail(job.db(), files, file, counted);
        },
        [this, import, result, progress](const QString& error) {
            // With two runs queued, the first to end leaves the bar and the direction text in
            // place for the second.
            if (--m_runs == 0) {
                if (progress) progress->setVisible(false);
                m_direction(QString());
            }
            // An export from a damaged file is done, and says how many messages it could not read.
            if (!error.isEmpty() || !result->ok || !result->message.isEmpty())
                m_view.showError(result->message.isEmpty() ? error : result->message);
            else if (import)
                m_view.showInfo(importedText(*result));
            // Only an import that succeeded reloads, keeping each folder's current row and
            // position as inserted rows arrive.
            Tdm& dm = m_session.dm();
            if (import && result->ok)
                guarded(m_view, [&dm] {
                    for (Dataset* t : {dm.Inbox, dm.Spam})
                        t->reloadAfter(Dataset::Change::Inserted, t->currentRowId(), t->recNo() - 1);
                });
            // Emitted after every run, failed or not.
            emit ended();
        });
}

} // namespace qv
