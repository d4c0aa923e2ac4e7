// The main window shown on the data folder of the settings (an Inbox of 100,000 messages), one Send/Receive
// run fetching the waiting mail (account from the environment as for qv-receive), and, while it runs, through
// the windows' own commands: a search for a word in every message, an export, an import of the file named by
// QV_BENCH_IMPORT, and a contact import of QV_BENCH_CONTACTS in the address book. Prints what each did and,
// last, the longest time the event loop could not run.
#include "../tests/ui/DialogWatch.h"
#include "../tools/EnvAccount.h"
#include "BenchSupport.h"
#include "EngineSetup.h"
#include "frmAdrsBookUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// Calls step every 10 ms until it says it is done.
void poll(QObject* context, std::function<bool()> step)
{
    auto* timer = new QTimer(context);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, context, [timer, step = std::move(step)] {
        if (step()) timer->deleteLater();
    });
    timer->start();
}

} // namespace

int main(int argc, char** argv)
{
    qv::prepareBrowserEngine();
    QApplication app(argc, argv);
    const QString importFile = qEnvironmentVariable("QV_BENCH_IMPORT");
    const QString exportFile = qEnvironmentVariable("QV_BENCH_EXPORT");
    const QString contactFile = qEnvironmentVariable("QV_BENCH_CONTACTS");
    const QString word = qEnvironmentVariable("QV_BENCH_WORD", QStringLiteral("invoice"));
    qv::Tdm dm;
    if (!openStore(dm)) return 1;
    qv::TfrmMain w(&dm);
    w.session->check().stop(qv::AutomaticCheck::Countdown::Refresh);
    w.session->setAccount(accountFromEnvironment());
    QStringList errors;
    // The file dialogs answer with the bench's files; the address book imports and closes; messages are
    // noted.
    qv::test::DialogWatch watch(
        [&](QDialog* d) {
            if (auto* files = qobject_cast<QFileDialog*>(d)) {
                const bool contacts = files->nameFilters().join(u'|').contains(QLatin1String("adb"));
                const bool saving = files->acceptMode() == QFileDialog::AcceptSave;
                const QString chosen = contacts ? contactFile : saving ? exportFile : importFile;
                // Chosen before the dialog shows: a shown dialog whose name field has focus ignores
                // selectFile.
                files->selectFile(chosen);
                QTimer::singleShot(0, d, &QDialog::accept);
                return;
            }
            if (auto* book = qobject_cast<qv::TfrmAdrsBook*>(d)) {
                auto clicked = std::make_shared<bool>(false);
                QTimer::singleShot(0, book, [book, clicked] {
                    book->btnImport->click();
                    *clicked = true;
                });
                // Closed once its import is under way (the import goes on without the window).
                poll(book, [book, clicked] {
                    if (!*clicked || book->timerExeDlg->isActive() ||
                        QApplication::activeModalWidget() != book || !book->pnWt->isVisible())
                        return false;
                    book->reject();
                    return true;
                });
                return;
            }
            // What went through is told too ("N messages imported"): only a warning or an error fails it.
            if (auto* box = qobject_cast<QMessageBox*>(d)) {
                if (box->icon() == QMessageBox::Information)
                    std::fprintf(stderr, "told: %s\n", qPrintable(box->text()));
                else
                    errors << box->text();
            }
            QTimer::singleShot(0, d, &QDialog::reject);
        },
        qv::test::DialogWatch::of<QFileDialog, qv::TfrmAdrsBook, QMessageBox>());
    if (!showMainWindow(w)) return 1;
    const int before = dm.Inbox->recordCount();

    StallClock stall;
    // QV_BENCH_TRACE=1: every long gap and the moments things happened, on stderr, to find what stalled.
    const bool trace = qEnvironmentVariableIsSet("QV_BENCH_TRACE");
    auto mark = [&](const char* what) {
        if (trace) std::fprintf(stderr, "%9.1f ms  %s\n", double(stall.clock.nsecsElapsed()) / 1e6, what);
    };
    if (trace)
        stall.onLongGap = [](double at, double gap) {
            std::fprintf(stderr, "%9.1f ms  gap of %.1f ms\n", at, gap);
        };
    QObject::connect(w.session->folders(), &qv::FolderCommands::finished, &w,
                     [&] { mark("folder work ended"); });
    QObject::connect(&w.session->runs(), &qv::RunQueue::receiveRunEnded, &w, [&] { mark("receive ended"); });
    QObject::connect(dm.Inbox, &qv::Dataset::rowsReset, &w, [&] { mark("Inbox read again"); });
    QObject::connect(dm.AddressBook, &qv::Dataset::rowsReset, &w, [&] { mark("address book read again"); });
    QObject::connect(dm.Search, &qv::Dataset::rowsAppended, &w, [&](int first, int) {
        if (first == 0) mark("first results");
    });
    stall.start();
    QElapsedTimer clock;
    clock.start();
    bool receiveStarted = false;
    bool commandsStarted = false;
    int impExpFired = 0;
    double searchFirstMs = -1, searchStartMs = -1;
    // The results page shows the first rows found.
    QObject::connect(dm.Search, &qv::Dataset::rowsAppended, &w, [&] {
        if (searchFirstMs < 0 && searchStartMs >= 0)
            searchFirstMs = double(clock.nsecsElapsed()) / 1e6 - searchStartMs;
    });
    w.btnSndRecv->click();
    // The commands start once the receive run does: search, export, import, then the address book's import.
    poll(&w, [&] {
        if (receiveStarted) return true; // typing may run events, this poll among them
        if (!w.session->runs().receiving() && clock.elapsed() < 30000) return false;
        receiveStarted = true;
        mark("receive started");
        QTest::keyClicks(w.edtSearch, word);
        // The search starts after the box's two delays (4 s); its scan then runs beside the rest.
        QTimer::singleShot(0, &w, [&] {
            QObject::connect(w.timerSearch, &QTimer::timeout, &w, [&] {
                searchStartMs = double(clock.nsecsElapsed()) / 1e6;
                mark("search started");
            });
            // Export and import share one timer: the next command waits until the last one's has fired
            // (its dialog answers only after the click returns).
            QObject::connect(w.timerImpExp, &QTimer::timeout, &w, [&] {
                ++impExpFired;
                mark(impExpFired == 1 ? "export gone to the worker" : "import gone to the worker");
            });
            mark("export");
            w.AdvToolBarButton1->click(); // Export...
            poll(&w, [&] {
                if (impExpFired < 1) return false;
                mark("import");
                w.AdvToolBarButton4->click(); // Import...
                poll(&w, [&] {
                    if (impExpFired < 2) return false;
                    mark("address book");
                    w.AdvToolBarButton5->click(); // the address book, modal until its import is under way
                    commandsStarted = true;
                    return true;
                });
                return true;
            });
        });
        return true;
    });
    // The end: every command started and finished, the receive run over.
    bool ended = false;
    poll(&w, [&] {
        const bool searching =
            w.timerWt4Search->isActive() || w.timerSearch->isActive() || w.search->searchJob;
        if (!commandsStarted || searching || w.session->folders()->busy() || w.session->runs().active() ||
            w.session->check().counting(qv::AutomaticCheck::Countdown::SendReceive)) {
            if (clock.elapsed() < 20 * 60 * 1000) return false;
            errors << QStringLiteral("gave up after 20 minutes");
        }
        ended = true;
        app.quit();
        return true;
    });
    app.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const double worst = stall.worstMs();
    for (const QString& e : std::as_const(errors))
        std::fprintf(stderr, "said: %s\n", qPrintable(e));
    std::printf(
        "receive_started=%d\ninbox_before=%d\ninbox_after=%d\nsearch_results=%d\nsearch_first_page_ms=%.1f\n"
        "contacts=%d\nseconds=%.1f\nmax_stall_ms=%.1f\n",
        receiveStarted ? 1 : 0, before, dm.Inbox->recordCount(), dm.Search->recordCount(), searchFirstMs,
        dm.AddressBook->recordCount(), seconds, worst);
    return ended && errors.isEmpty() ? 0 : 1;
}
