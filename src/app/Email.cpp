#include "EngineSetup.h"
#include "HtmlView.h"
#include "MainUnit.h"
#include "SpellCheck.h"
#include "StartupTrace.h"
#include "Translations.h"
#include "desktop/SingleInstance.h"
#include "mail/MimeSupport.h"
#include "store/BackgroundThread.h"
#include "store/DataFolder.h"
#include "store/DataFolderLock.h"
#include "store/dmUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>

namespace {

const char* const kUsage =
    "Usage: quorvane [OPTION] [mailto:LINK]\n"
    "A desktop e-mail client: POP3 and SMTP accounts, mail filed into Inbox or Spam.\n"
    "\n"
    "  mailto:LINK    open a new message as the link describes (RFC 6068)\n"
    "  --lang CODE    this run in language CODE (en, de, ar) instead of the chosen one\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "When Quorvane runs already, a link is handed to it and its window is raised.\n";

} // namespace

int main(int argc, char* argv[])
{
    // Answered before any window or browser engine exists.
    QString link;
    QString language;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "-v" || a == "--version") {
            std::printf("Quorvane %s\n", QV_VERSION);
            return 0;
        }
        if (a == "--lang" || a.startsWith("--lang=")) {
            if (a == "--lang" && i + 1 == argc) {
                std::fprintf(stderr, "quorvane: --lang needs a language code\n%s", kUsage);
                return 2;
            }
            language = QString::fromLocal8Bit(a == "--lang" ? QByteArray(argv[++i]) : a.mid(7));
            continue;
        }
        if (a.startsWith('-')) {
            std::fprintf(stderr, "quorvane: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        }
        link = QString::fromLocal8Bit(a);
        // Only a link is taken; anything else would start the program for nothing and say nothing.
        if (!link.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
            std::fprintf(stderr, "quorvane: %s is not a mailto: link\n%s", argv[i], kUsage);
            return 2;
        }
    }

    qv::startupTrace("main");
    qv::prepareBrowserEngine();
    qv::SpellCheck::prepare();
    QApplication app(argc, argv);
    qv::startupTrace("application");
    // No display name: the platform would append it to every title ("Quorvane - subject — Quorvane").
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationVersion(QStringLiteral(QV_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvane.Quorvane"));
    // Before any window: each takes its texts and direction when it is made.
    qv::installTranslations(language);

    // The data folder's lock decides which start runs; a later one hands its link to the holder.
    qv::SingleInstance instance;
    std::shared_ptr<qv::DataFolderLock> folderLock;
    try {
        qv::ensureProgramFolders();
        folderLock = qv::DataFolderLock::acquire(qv::resolveDataFolder());
    } catch (const qv::DataFolderBusy& busy) {
        // The holder may still be starting up: it listens right after taking the lock.
        QElapsedTimer waited;
        waited.start();
        do {
            if (instance.handOver(link, 1000, 30000)) return 0;
            QThread::msleep(200);
        } while (waited.elapsed() < 10000);
        std::fprintf(stderr, "quorvane: %s\n", qPrintable(busy.text()));
        // Started from a menu nobody sees stderr; with no screen nobody sees a window.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::critical(nullptr, QStringLiteral("Quorvane"), busy.text());
        return 1;
    } catch (const qv::StoreError&) {
        // The folder cannot be locked (the data module says why): a running program may still take the link.
        if (instance.handOver(link)) return 0;
    }
    if (folderLock && !instance.listen())
        std::fprintf(stderr,
                     "quorvane: %s cannot be used; later starts of Quorvane cannot hand over to this one\n",
                     qPrintable(instance.socketName()));
    qv::initMime();
    qv::startupTrace("lock and mime");

    qv::Tdm dm;
    if (!dm.DataModuleCreate()) QMessageBox::critical(nullptr, QStringLiteral("Quorvane"), dm.lastError());
    qv::startupTrace("data module");

    qv::TfrmMain frmMain(&dm);
    qv::startupTrace("main window");
    // The other windows, in their order; each runs its creation step once now.
    frmMain.recreateSndRecv();
    qv::startupTrace("exchange windows");
    QApplication::setQuitOnLastWindowClosed(!QSystemTrayIcon::isSystemTrayAvailable());
    if (qEnvironmentVariableIsSet("QV_PROBE_FIRST_PAINT")) {
        // Start-up benchmark: print when the Inbox list has painted, then again once the preview's browser
        // engine has loaded its first document, and leave (unless told to stay).
        struct Probe : QObject
        {
            using QObject::QObject;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint && !done) {
                    done = true;
                    qv::startupTrace("list painted");
                    std::printf("painted\n");
                    std::fflush(stdout);
                    // The longest the window cannot answer while the engine comes up.
                    clock.start();
                    QObject::connect(&tick, &QTimer::timeout, [this] {
                        const qint64 now = clock.elapsed();
                        longest = qMax(longest, now - last);
                        last = now;
                    });
                    tick.start(1);
                }
                return false;
            }
            bool done = false;
            QTimer tick;
            QElapsedTimer clock;
            qint64 last = 0;
            qint64 longest = 0;
        };
        auto* probe = new Probe(&frmMain);
        frmMain.grids[0]->viewport()->installEventFilter(probe);
        QObject::connect(frmMain.preview->wbMain, &qv::HtmlView::documentComplete, &frmMain, [probe] {
            qv::startupTrace(
                qPrintable(QStringLiteral("engine document (the window waited at most %1 ms since the paint)")
                               .arg(qMax(probe->longest, probe->clock.elapsed() - probe->last))));
            std::printf("engine\n");
            std::fflush(stdout);
            // "stay": the memory benchmark reads the program at rest, and ends it itself.
            if (qgetenv("QV_PROBE_FIRST_PAINT") != "stay")
                QTimer::singleShot(0, [] { QApplication::quit(); });
        });
    }
    QObject::connect(
        &instance, &qv::SingleInstance::argumentReceived, &frmMain, [&frmMain](const QString& argument) {
            frmMain.bringToFront();
            if (!argument.isEmpty())
                QTimer::singleShot(0, &frmMain, [&frmMain, argument] { frmMain.openMailto(argument); });
        });
    frmMain.show();
    // New mail by push once the window is up.
    QTimer::singleShot(0, frmMain.session, &qv::Session::startPush);
    qv::startupTrace("shown");
    // A damaged page is looked for once the window has painted, off its thread: reading every page of a
    // large file beside the window's first paint would hold that paint up on a busy machine.
    auto* check = new QFutureWatcher<QString>(&frmMain);
    QObject::connect(check, &QFutureWatcher<QString>::finished, &frmMain, [check, &frmMain] {
        if (check->result().isEmpty()) return;
        std::fprintf(stderr, "quorvane: %s\n", qPrintable(check->result()));
        QMessageBox::warning(&frmMain, QStringLiteral("Quorvane"), check->result());
    });
    struct AfterPaint : QObject
    {
        AfterPaint(QObject* parent, std::function<void()> call) : QObject(parent), run(std::move(call)) {}
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && run) {
                watched->removeEventFilter(this);
                QTimer::singleShot(0, this, std::exchange(run, nullptr));
            }
            return false;
        }
        std::function<void()> run;
    };
    if (dm.folderLock())
        frmMain.installEventFilter(new AfterPaint(&frmMain, [check, file = dm.mainFilePath()] {
            check->setFuture(QtConcurrent::run(qv::waitingWorkPool(), [file] {
                qv::lowerThreadPriority();
                return qv::Tdm::checkDataFile(file);
            }));
        }));
    if (!link.isEmpty()) QTimer::singleShot(0, &frmMain, [&frmMain, link] { frmMain.openMailto(link); });
    return app.exec();
}
