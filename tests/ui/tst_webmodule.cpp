#include "HtmlView.h"
#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "PreviewPane.h"
#include "TestMain.h"
#include "UnitfrmShwEml.h"
#include "WebEngineLoader.h"
#include "compose/ComposeStart.h"
#include "frmComposMsgUnit.h"

#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;

// The browser engine lives in a module loaded when a view first needs it. A module that is missing or cannot
// be used costs the user the HTML views, never the program: the lists, the headers and the windows work, and
// the user hears why once.
class TestWebModule : public QObject
{
    Q_OBJECT
  private slots:
    void unusableModule_viewsSaySoTheUserHearsOnce_data();
    void unusableModule_viewsSaySoTheUserHearsOnce();
};

void TestWebModule::unusableModule_viewsSaySoTheUserHearsOnce_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("why");
    static QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("quorvane-web.so"));
    QFile f(text);
    if (f.open(QIODevice::WriteOnly)) f.write("not a library\n");
    QTest::newRow("missing") << dir.filePath(QStringLiteral("none/quorvane-web.so")) << "was not found";
    QTest::newRow("not a library") << text << text;
    // A real library, but not ours: it has no entry to ask.
    QTest::newRow("another library") << QLibraryInfo::path(QLibraryInfo::LibrariesPath) +
                                            QStringLiteral("/libQt6Core.so.6")
                                     << "is not Quorvane's browser engine module";
}

void TestWebModule::unusableModule_viewsSaySoTheUserHearsOnce()
{
    QFETCH(QString, module);
    QFETCH(QString, why);
    WebEngineLoader::retryWith(module);
    Window win([](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("first"));
        addMessage(dm.Inbox, QStringLiteral("bob@example.com"), QStringLiteral("second"));
    });
    QStringList errors;
    win.watch.answer = [&](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d)) errors << box->text();
        QTimer::singleShot(0, d, &QDialog::reject);
    };
    HtmlView* view = win.w->preview->wbMain;
    QTRY_VERIFY(view->started());
    QTRY_COMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(QLatin1String("browser engine could not be loaded")) &&
                 errors[0].contains(why),
             qPrintable(errors[0]));
    QVERIFY(!view->hasEngine());
    QCOMPARE(view->findChild<QLabel*>()->text(),
             QStringLiteral("Mail cannot be shown here: the browser engine could not be loaded."));

    // The message's header still shows; what needs the page answers at once, empty.
    win.click(Tdm::pgInbox, 1);
    QCOMPARE(win.w->preview->lblSubject->text(), QStringLiteral("first"));
    bool ok = true;
    QVERIFY(documentHtml(view, &ok).isEmpty());
    QVERIFY(!ok);
    win.w->preview->setZoomLevel(3);
    QCOMPARE(view->zoomFactor(), 1.0);

    // A message window and a composer work without a page, and say nothing more.
    TfrmShwEml shown(win.w->session, win.w.get(), Tdm::pgInbox, win.store.dm->Inbox->currentRowId());
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QCOMPARE(shown.lblSubject->text(), QStringLiteral("first"));
    QVERIFY(shown.wbMain->started() && !shown.wbMain->hasEngine());
    TfrmComposMsg composer(win.w->session, newMessageStart(), win.w.get());
    composer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&composer));
    QVERIFY(!composer.wbEdt->hasEngine());
    composer.edtSubject->setText(QStringLiteral("typed"));
    QCOMPARE(composer.edtSubject->text(), QStringLiteral("typed"));
    // A view tells of the missing engine from the event loop: a call queued the same way after the last view
    // started comes after its notice.
    bool past = false;
    QTimer::singleShot(0, composer.wbEdt, [&past] { past = true; });
    QTRY_VERIFY(past);
    QCOMPARE(errors.size(), 1);
    composer.MsgModified = false;
    composer.hide();
}

QV_GUI_TEST_MAIN(TestWebModule)
#include "tst_webmodule.moc"
