/*
 * Exercises the message composer from end to end. That covers its design-mode web page for the
 * body, the Code page with the source, the attachment list, close prompts and drafts, replies and
 * forwards, sends that fail through the send progress window, and renderer processes that end. The
 * helpers turn the composer's asynchronous page calls into waits: bodyHtml reads the body through
 * a script, readNow runs a nested event loop until readMessage answers, and waitReady polls for
 * design mode. Composing pairs a main window with a composer and closes every dialog the window
 * reports with a set result on the next event-loop turn, recording its class name. FailingSend
 * does the same for a send made with a wrong password, so each case only decides what happens in
 * the error window.
 */
#include "Canary.h"
#include "FileSizeDelegate.h"
#include "HtmlViewRead.h"
#include "MainWindowFixture.h"
#include "SpellCheck.h"
#include "TestMain.h"
#include "WebEngine.h"
#include "WebEngineLoader.h"
#include "compose/ComposeRules.h"
#include "compose/DraftStore.h"
#include "compose/Reply.h"
#include "core/mail/MailServer.h"
#include "frmComposMsgUnit.h"
#include "frmSendPrgsUnit.h"
#include "msgSveDraftsUnit.h"
#include "store/DataFolder.h"
#include "store/MessageRow.h"
#include "store/MessageRows.h"
#include "store/Settings.h"

#include <QDir>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

using namespace qv;
using namespace qv::test;

namespace {

// The body's innerHTML as the page reports it; a new, empty message gives an empty string.
QString bodyHtml(TfrmComposMsg& c)
{
    return evaluated(c.wbEdt, QStringLiteral("document.body.innerHTML")).toString();
}

// The message as the composer reads it for Save or Send, waited for here; false when it gave none.
bool readNow(TfrmComposMsg& c, ComposedMessage& m)
{
    // An empty outer optional means no answer yet, and an empty inner one means the composer
    // answered with no message. The storage is shared so it outlives this frame if an answer comes
    // late.
    const auto read = std::make_shared<std::optional<std::optional<ComposedMessage>>>();
    QEventLoop loop;
    // QPointer turns null once loop is destroyed, so a late answer never quits a dead loop.
    QPointer<QEventLoop> waiting(&loop);
    c.readMessage([read, waiting](std::optional<ComposedMessage> message) {
        *read = std::move(message);
        if (waiting) waiting->quit();
    });
    // readMessage may answer before it returns. A quit issued before exec is lost and exec would
    // then wait forever, so the loop runs only while nothing is stored.
    if (!read->has_value()) loop.exec();
    // false both when the loop ended without an answer and when the answer held no message.
    if (!read->has_value() || !read->value()) return false;
    m = *read->value();
    return true;
}

// The composer's document has loaded and taken its design mode.
void waitReady(TfrmComposMsg& c)
{
    // Up to ten seconds for the page to load and report designMode on; before that, keys and
    // scripts may reach nothing.
    QTRY_COMPARE_WITH_TIMEOUT(evaluated(c.wbEdt, QStringLiteral("document.designMode")).toString(),
                              QStringLiteral("on"), 10000);
}

// Types into the body the way a user does (key events into the page).
void typeIntoBody(TfrmComposMsg& c, const QString& text)
{
    // Both the view and the page's body take focus, so keys reach the editable document and not
    // the view's frame.
    c.wbEdt->setFocus();
    evaluated(c.wbEdt, QStringLiteral("document.body.focus()"));
    QWidget* target = inputOf(c.wbEdt);
    QTest::keyClicks(target, text);
    // Waits only for the first three characters, for example Hel of Hello there, since keys reach
    // the page asynchronously.
    QTRY_VERIFY(bodyHtml(c).contains(text.left(3)));
}

// A window, and a composer over its session whose prompts are recorded and answered.
struct Composing
{
    // Built first, so its session exists when the composer is made.
    Window win;
    // The composer, owned here and given the main window as its parent widget.
    std::unique_ptr<TfrmComposMsg> c;
    // Class names of the dialogs shown, in order, for example qv::TmsgSveDrafts for the close
    // prompt.
    QStringList prompts;
    // The result every dialog is closed with; KeepWriting leaves the composer open when it asks
    // about a draft.
    int answer = TmsgSveDrafts::KeepWriting;

    // draft 0 opens a new message, and any other value opens that Drafts row.
    explicit Composing(const std::function<void(Tdm&)>& fill = nullptr, qint64 draft = 0) : win(fill)
    {
        c = std::make_unique<TfrmComposMsg>(win.w->session, draft ? draftStart(draft) : newMessageStart(),
                                            win.w.get());
        // Each dialog the watcher reports is recorded and closed with answer on the next turn,
        // after its own loop has started. Cases that need other answers replace win.watch.answer.
        win.watch.answer = [this](QDialog* d) {
            prompts << QString::fromLatin1(d->metaObject()->className());
            QTimer::singleShot(0, d, [this, d] { d->done(answer); });
        };
        c->show();
        QVERIFY(QTest::qWaitForWindowExposed(c.get()));
        waitReady(*c);
    }
};

// Two accounts whose sending settings differ in every field, so a read message shows which account
// it took.
void addAccounts(Tdm& dm)
{
    addAccount(dm.Account, QStringLiteral("first@x"), kDefaultAccountType, QVariant());
    // last() before edit, so each edit goes to the row just added.
    dm.Account->last();
    dm.Account->edit();
    dm.Account->setValue(QStringLiteral("SMTP"), QStringLiteral("smtp.first.example"));
    // first@x gets SSLMode 1 and host smtp.first.example; second@x below gets port 2525, user
    // second-user and SSLMode 2.
    dm.Account->setValue(QStringLiteral("SSLMode"), 1);
    dm.Account->post();
    addAccount(dm.Account, QStringLiteral("second@x"), kAccountType, QVariant());
    dm.Account->last();
    dm.Account->edit();
    dm.Account->setValue(QStringLiteral("SMTP"), QStringLiteral("smtp.second.example"));
    dm.Account->setValue(QStringLiteral("SMTPPort"), QStringLiteral("2525"));
    dm.Account->setValue(QStringLiteral("Username"), QStringLiteral("second-user"));
    dm.Account->setValue(QStringLiteral("SSLMode"), 2);
    dm.Account->post();
}

// The browser engine's renderers: children of the zygotes this process started (the engine's helpers keep
// the zygote's command line).
int rendererProcesses()
{
    // Maps every readable process id to its parent's id.
    QHash<qint64, qint64> parentOf;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // The command name in a stat line sits in parentheses and may hold spaces, so fields are
        // split after the last ')'. rest[0] is then the state and rest[1] the parent id.
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1) parentOf.insert(entry.toLongLong(), rest.at(1).toLongLong());
    }
    const qint64 self = QCoreApplication::applicationPid();
    int count = 0;
    // A renderer counts when its grandparent is this process. With this process as 100, a zygote
    // 101 and a renderer 102, parentOf of 101 is 100, so 102 counts. The zygote's own grandparent
    // is this process's parent, not 100, so it does not count.
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it)
        if (parentOf.value(it.value()) == self &&
            QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(it.key()))
                .endsWith(QLatin1String("QtWebEngineProcess")))
            ++count;
    return count;
}

} // namespace

// server is shared; the cases that talk to it check available() themselves, so the others run
// without it.
class TestComposer : public QObject
{
    Q_OBJECT
    MailServer server;

  private slots:
    // The server's certificate is trusted once, for every case.
    void initTestCase() { server.trustItsCertificate(); }
    void newMessage_opensEmptyInDesignMode();
    void ctrlEnter_sendsFromTheBody();
    void tab_fromTheSubjectReachesTheBody();
    void tabStops_eachShowsItsFocus();
    void send_withoutText_asksFirst_data();
    void send_withoutText_asksFirst();
    void droppedFiles_areAttachedWithTheirSizes();
    void spellCheck_onWithADictionaryOffWithout();
    void newCommand_opensTheAccountListWithoutAnSmtpServer();
    void signature_data();
    void signature();
    void closing_data();
    void closing();
    void keepWriting_thenClosingAsksAgain();
    void escape_inTheTextClosesThroughThePrompt();
    void attachments_linesAndFilesStayOneToOne();
    void codePage_editIsWhatIsSent();
    void codePage_roundTripsAddNothing();
    void sender_choiceBelongsToTheMessageNextStartsFromTheDefault();
    void picture_fromAnyFolderShowsRemoteStaysBlocked();
    void saveDraft_emptyFieldsAndReopen();
    void saveDraft_againEditsTheSameRow();
    void saveDraft_intoTheEmptyDraftsInViewShowsIt();
    void dontSave_closesLaterWithDraftsUnchanged();
    void reopenDraft_bringsBackOnlyTheUsersOwnFiles();
    void reply_keepsItsThreadThroughItsDraft();
    void reply_typingGoesAboveTheQuote_data();
    void reply_typingGoesAboveTheQuote();
    void reply_data();
    void reply();
    void reply_quotesWithOwnPicturesRemoteBlocked();
    void forward_listsTheOriginalsFilesTheUserMayRemove();
    void sendFailure_showsTheReasonRetrySendsOnce();
    void sendFailure_backToEmailShowsTheMessageAgain();
    void sendFailure_backToEmailThenSendAgain_failsAgainCleanly();
    void sendFailure_backToEmailAfterTheComposerWasReplaced_opensItFromDrafts();
    void sendFailure_theRunHasEndedWhileTheErrorWindowShows();
    void sendFailure_cancelKeepsTheMessageInDrafts_data();
    void sendFailure_cancelKeepsTheMessageInDrafts();
    void oneRenderer_previewMessageWindowAndComposerKeepTheirRules();
    void rendererEnds_previewsTakeNothingOfTheComposersText();
    void rendererEnds_composersOwnPutsTheKeptTextBack();
    void rendererEnds_aPendingReadIsAnsweredAtOnce();
    void rendererEnds_theNewestTextStays_data();
    void rendererEnds_theNewestTextStays();
};

void TestComposer::newMessage_opensEmptyInDesignMode()
{
    Composing s;
    // A fresh composer has the default caption, an empty body, Arial at Medium, left alignment, no
    // modification and no files.
    QCOMPARE(s.c->windowTitle(), QStringLiteral("Compose Message"));
    QCOMPARE(bodyHtml(*s.c), QString());
    QCOMPARE(s.c->cbFontName->currentText(), QStringLiteral("Arial"));
    QCOMPARE(s.c->cbFontSize->currentText(), QStringLiteral("Medium"));
    QVERIFY(s.c->btnJLeft->isChecked());
    QVERIFY(!s.c->MsgModified);
    QVERIFY(s.c->attachmentFiles().isEmpty());
}

void TestComposer::ctrlEnter_sendsFromTheBody()
{
    Composing s;
    // The tooltip names the shortcut the body must honour.
    QCOMPARE(s.c->AdvGlassButton5->toolTip(), QStringLiteral("Ctrl + Return, Ctrl + Enter"));
    // Every slot on Send is cut off, so the keystroke is counted without any message going out.
    QObject::disconnect(s.c->AdvGlassButton5, &QPushButton::clicked, nullptr, nullptr);
    QSignalSpy sent(s.c->AdvGlassButton5, &QPushButton::clicked);
    typeIntoBody(*s.c, QStringLiteral("Hello there"));
    QWidget* body = inputOf(s.c->wbEdt);
    // Ctrl+Return goes to the page's input widget, not to the composer window.
    QTest::keyClick(body, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(sent.count(), 1);
}

// Tab from the subject goes on to the text: what is typed then is in the body.
void TestComposer::tab_fromTheSubjectReachesTheBody()
{
    Composing s;
    // Made the active window first, so the keys and focus changes stay within it.
    s.c->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.c.get()));
    s.c->edtSubject->setFocus();
    QTRY_VERIFY(s.c->edtSubject->hasFocus());
    QTest::keyClick(s.c->edtSubject, Qt::Key_Tab);
    // Focus lands on the editor view or a widget inside it.
    QTRY_VERIFY(QApplication::focusWidget() && s.c->wbEdt->isAncestorOf(QApplication::focusWidget()));
    // Typed into whatever holds focus, so the text reaches the body only if Tab really went there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Typed after Tab"));
    QTRY_VERIFY(bodyHtml(*s.c).contains(QStringLiteral("Typed after Tab")));
}

// Every stop Tab reaches looks different while it has the focus; an empty attachment list is no stop, one
// with a file is.
void TestComposer::tabStops_eachShowsItsFocus()
{
    Composing s;
    s.c->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.c.get()));
    // A real file, so the list gains an entry and becomes a Tab stop.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("notes");
    f.close();
    QVERIFY(!(s.c->lbAttachments->focusPolicy() & Qt::TabFocus));
    s.c->addAttachmentLine(file);
    QVERIFY(s.c->lbAttachments->focusPolicy() & Qt::TabFocus);
    // The walk starts with a key, as the user's does: a stop shows its focus once the keyboard moved it.
    s.c->AdvGlassButton5->setFocus();
    QTRY_VERIFY(s.c->AdvGlassButton5->hasFocus());
    QTest::keyClick(s.c->AdvGlassButton5, Qt::Key_Tab);
    QTRY_VERIFY(!s.c->AdvGlassButton5->hasFocus());
    // Descriptions (class, tooltip and accessible name) of stops that looked the same focused and
    // unfocused.
    QStringList unseen;
    QList<QWidget*> reached;
    // True for the editor view and any widget inside it.
    auto isText = [&s](QWidget* w) { return w == s.c->wbEdt || s.c->wbEdt->isAncestorOf(w); };
    // At most 40 steps. The walk stops at the first widget reached twice, which is where the cycle
    // closed.
    for (int step = 0; step < 40; ++step) {
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        if (reached.contains(w)) break;
        reached << w;
        if (isText(w)) {
            // The text shows its caret, and keeps Tab for itself: the window's next stop, as Tab finds it
            // elsewhere.
            QVERIFY(s.c->focusNextPrevChild(true));
            // Waits until focus has left the text.
            QTRY_VERIFY(!isText(QApplication::focusWidget()));
            continue;
        }
        // Grabbed while focused and again after Tab moves on; identical images mean the stop
        // showed no focus.
        const QImage focused = w->grab().toImage();
        QTest::keyClick(w, Qt::Key_Tab);
        QTRY_VERIFY(!w->hasFocus());
        if (w->grab().toImage() == focused)
            unseen << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->toolTip() +
                          w->accessibleName();
    }
    QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral(", "))));
    // Round the whole window and back to where it began: every control is reached.
    QCOMPARE(QApplication::focusWidget(), s.c->cbSender);
    for (QWidget* w :
         {static_cast<QWidget*>(s.c->AdvGlassButton5), static_cast<QWidget*>(s.c->edtSubject),
          static_cast<QWidget*>(s.c->lbAttachments), static_cast<QWidget*>(s.c->AdvGlassButton6)})
        QVERIFY(reached.contains(w));
    // The text was among the stops, through the view or a child of it.
    QVERIFY(std::any_of(reached.cbegin(), reached.cend(), isText));
}

void TestComposer::send_withoutText_asksFirst_data()
{
    // typed is the body text, empty for none. answer is the prompt's result, and asked and sent
    // are the outcomes expected.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("sent");
    QTest::newRow("no text, not sent") << "" << int(QMessageBox::No) << true << false;
    QTest::newRow("no text, sent anyway") << "" << int(QMessageBox::Yes) << true << true;
    QTest::newRow("text, not asked") << "Hello" << int(QMessageBox::No) << false << true;
}

// Ctrl+Enter with nothing but the signature in the body asks before it sends.
void TestComposer::send_withoutText_asksFirst()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, sent);
    // With the signature option on, an untyped body holds only the signature.
    Settings::setAddSignature(true);
    // Restores the option even when a check fails part-way.
    const auto off = qScopeGuard([] { Settings::setAddSignature(false); });
    Composing s([](Tdm& dm) {
        dm.AppData->first();
        dm.AppData->edit();
        dm.AppData->setValue(QStringLiteral("Signature"), QStringLiteral("Regards,\nAnn"));
        dm.AppData->post();
    });
    s.answer = answer;
    QTRY_VERIFY_WITH_TIMEOUT(bodyHtml(*s.c).contains(QStringLiteral("Regards,")), 5000);
    s.c->edtTo->setText(QStringLiteral("bob@example.com"));
    s.c->edtSubject->setText(QStringLiteral("Lunch"));
    if (!typed.isEmpty()) typeIntoBody(*s.c, typed);
    // sendPressed is counted; no server is involved in this case.
    QSignalSpy pressed(s.c.get(), &TfrmComposMsg::sendPressed);
    // Ctrl+Return pressed from the subject field, not from the body.
    QTest::keyClick(s.c->edtSubject, Qt::Key_Return, Qt::ControlModifier);
    // Waits until either a send happened or a prompt showed.
    QTRY_COMPARE(pressed.count() + s.prompts.size() > 0, true);
    // Lets a prompt's deferred answer, and whatever it starts, run before the checks.
    QCoreApplication::processEvents();
    // Stops the send countdown a sent message starts, so nothing goes out after the case.
    s.win.w->session->check().stop(AutomaticCheck::Countdown::Send);
    QCOMPARE(s.prompts, asked ? QStringList{QStringLiteral("QMessageBox")} : QStringList());
    QCOMPARE(pressed.count(), sent ? 1 : 0);
    // A sent message hides the composer; one held back leaves it open.
    QCOMPARE(s.c->isVisible(), !sent);
}

void TestComposer::droppedFiles_areAttachedWithTheirSizes()
{
    Composing s;
    QTemporaryDir dir;
    // Two files of 10 bytes and 3 * 1024 * 1024 = 3145728 bytes.
    const QString a = dir.filePath(QStringLiteral("notes.txt")), b = dir.filePath(QStringLiteral("big.bin"));
    for (const auto& [path, size] : {std::pair{a, 10}, std::pair{b, 3 * 1024 * 1024}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    }
    // A drop as the window system delivers it: enter, then drop, on the widget under the pointer.
    auto drop = [](QWidget* on, const QList<QUrl>& urls) {
        // The mime data lives on this frame, and both events are sent synchronously, so it
        // outlives them.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = on->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(on, &enter);
        // A widget that refuses the enter gets no drop, as with a real drag.
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(on, &dropped);
        return dropped.isAccepted();
    };
    // One file onto the list and one onto the body; both must end up attached.
    QVERIFY(drop(s.c->lbAttachments, {QUrl::fromLocalFile(a)}));
    QWidget* body = inputOf(s.c->wbEdt);
    QVERIFY(drop(body, {QUrl::fromLocalFile(b)}));
    // A folder or a web link is not a file to attach.
    QVERIFY(!drop(s.c->lbAttachments, {QUrl::fromLocalFile(dir.path())}));
    QVERIFY(!drop(s.c->lbAttachments, {QUrl(QStringLiteral("https://example.com/x.png"))}));
    // In the order they were dropped.
    QCOMPARE(s.c->attachmentFiles(), (QStringList{a, b}));
    QCOMPARE(s.c->lbAttachments->count(), 2);
    // The size role holds the byte count, 3145728, and the tooltip shows 3145728 / 1048576 = 3.0
    // MB.
    QCOMPARE(s.c->lbAttachments->item(1)->data(FileSizeDelegate::kSizeRole).toLongLong(), 3 * 1024 * 1024);
    QVERIFY(s.c->lbAttachments->item(1)->toolTip().endsWith(QStringLiteral("(3.0 MB)")));
    // The stored attachment line is the file's line, without the size.
    QCOMPARE(s.c->lbAttachments->item(0)->text(), attachmentDisplayLine(a));
    // The file dropped on the body was attached and put nothing into the text.
    QVERIFY(bodyHtml(*s.c).isEmpty());
}

void TestComposer::spellCheck_onWithADictionaryOffWithout()
{
    // An earlier composer may still be converting; waiting keeps its output out of this case's
    // folder.
    SpellCheck::waitForConversion(); // an earlier composer's
    QTemporaryDir hunspell;
    // QV_HUNSPELL_DIR points the converter at an empty temporary folder, and the guard unsets it
    // when the case ends.
    qputenv("QV_HUNSPELL_DIR", QFile::encodeName(hunspell.path()));
    auto restore = qScopeGuard([] { qunsetenv("QV_HUNSPELL_DIR"); });
    // Converted dictionaries from earlier runs are removed, so conversion starts from nothing.
    QDir(SpellCheck::folder()).removeRecursively();
    WebEngine* engine = WebEngineLoader::engine();
    QVERIFY2(engine, qPrintable(WebEngineLoader::error()));
    // No dictionary: off, and nothing to say about it.
    QVERIFY(SpellCheck::convertMissing().isEmpty());
    // apply succeeds with no languages and leaves spell checking off.
    QVERIFY(SpellCheck::apply());
    QVERIFY(engine->spellCheckLanguages().isEmpty());
    // A composer's editor runs apart from the other views, and hears the same.
    auto before = std::make_unique<Composing>();
    QVERIFY(before->c->wbEdt->spellCheckLanguages().isEmpty());

    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(hunspell.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // A .aff and .dic pair make a dictionary; qv_LONE has only the .dic.
    write(QStringLiteral("qv_TEST.aff"), "SET UTF-8\n");
    write(QStringLiteral("qv_TEST.dic"), "3\nhello\nworld\nquorvane\n");
    write(QStringLiteral("qv_LONE.dic"), "1\nalone\n"); // no affix file: not a dictionary
    // Only the pair converts. Its language reads qv-TEST, with the underscore turned into a
    // hyphen, and it is stored as qv-TEST.bdic.
    QCOMPARE(SpellCheck::convertMissing(), QStringList{QStringLiteral("qv-TEST")});
    QCOMPARE(QDir(SpellCheck::folder()).entryList(QDir::Files), QStringList{QStringLiteral("qv-TEST.bdic")});
    // Converted once.
    QVERIFY(SpellCheck::convertMissing().isEmpty());
    // apply hands the language both to the engine and to the composer already open.
    QVERIFY(SpellCheck::apply());
    QCOMPARE(engine->spellCheckLanguages(), QStringList{QStringLiteral("qv-TEST")});
    QCOMPARE(before->c->wbEdt->spellCheckLanguages(), QStringList{QStringLiteral("qv-TEST")});
    before.reset();
    // A composer opened after apply starts with the language.
    Composing later;
    QCOMPARE(later.c->wbEdt->spellCheckLanguages(), QStringList{QStringLiteral("qv-TEST")});
}

void TestComposer::newCommand_opensTheAccountListWithoutAnSmtpServer()
{
    Window win;
    // With the current account's SMTP host empty, New opens the account list instead of a
    // composer.
    editAccount(win.w->session, [&](MailAccount& a) { a.SMTP.clear(); });
    win.w->btnCMsg->click();
    auto* list = shownChild<TfrmAccSettings>(win.w.get());
    QVERIFY(list);
    QVERIFY(!win.w->composers->frmComposMsg);
    // Dismissed unchanged. Once a host is set, New opens a composer for a new message (draft row
    // 0), and it is the last dialog shown.
    list->reject();
    editAccount(win.w->session, [&](MailAccount& a) { a.SMTP = QStringLiteral("smtp.example"); });
    win.w->btnCMsg->click();
    QVERIFY(win.w->composers->frmComposMsg);
    QCOMPARE(win.w->composers->frmComposMsg->draftRowId(), 0);
    QCOMPARE(win.dialogs.last(), QStringLiteral("qv::TfrmComposMsg"));
}

void TestComposer::signature_data()
{
    // option is the add-signature setting and signature the stored value (null for none). appended
    // says whether it should show, and shown is the HTML expected in the body.
    QTest::addColumn<bool>("option");
    QTest::addColumn<QVariant>("signature");
    QTest::addColumn<bool>("appended");
    QTest::addColumn<QString>("shown");
    // Text as typed, its line break kept, the address not taken for a tag.
    QTest::newRow("on, stored") << true
                                << QVariant(QStringLiteral("Best regards,\nAnn Walker <ann@quorvane.test>"))
                                << true << "Best regards,<br>Ann Walker &lt;ann@quorvane.test&gt;";
    // Written in HTML: shown as HTML, with nothing that runs.
    QTest::newRow("on, HTML") << true
                              << QVariant(QStringLiteral("<b>Ann Walker</b><script>alert(1)</script>"))
                              << true << "<b>Ann Walker</b></div>";
    // With the option off, a stored signature is not added.
    QTest::newRow("off") << false << QVariant(QStringLiteral("<i>Ann Walker</i>")) << false << "";
    // With the option on but nothing stored, nothing is added.
    QTest::newRow("on, none stored") << true << QVariant() << false << "";
}

void TestComposer::signature()
{
    QFETCH(bool, option);
    QFETCH(QVariant, signature);
    QFETCH(bool, appended);
    QFETCH(QString, shown);
    Settings::setAddSignature(option);
    Composing s([&](Tdm& dm) {
        dm.AppData->first();
        dm.AppData->edit();
        dm.AppData->setValue(QStringLiteral("Signature"), signature);
        dm.AppData->post();
    });
    // Asked while the second before the signature still runs: the page answers in the order it is asked.
    QVERIFY(s.c->timerSetFormat->isActive());
    QVERIFY(!bodyHtml(*s.c).contains(QStringLiteral("Ann Walker"))); // not before a second has passed
    if (appended) {
        // Up to five seconds for the timer to add the signature.
        QTRY_VERIFY_WITH_TIMEOUT(bodyHtml(*s.c).contains(shown), 5000);
        // No trace of the script tag survives.
        QVERIFY(!bodyHtml(*s.c).contains(QStringLiteral("script")));
        // Typing goes above it.
        s.c->wbEdt->execCommand(QStringLiteral("insertText"), QStringLiteral("Typed first"));
        QTRY_VERIFY_WITH_TIMEOUT(bodyHtml(*s.c).contains(QStringLiteral("Typed first")), 5000);
        const QString html = bodyHtml(*s.c);
        QVERIFY2(html.indexOf(QStringLiteral("Typed first")) < html.indexOf(shown), qPrintable(html));
    } else {
        // Without a signature the timer still runs its course, and afterwards the body has none.
        QTRY_VERIFY_WITH_TIMEOUT(!s.c->timerSetFormat->isActive(), 5000);
        QVERIFY(!bodyHtml(*s.c).contains(QStringLiteral("Ann Walker")));
    }
    Settings::setAddSignature(false);
}

void TestComposer::closing_data()
{
    // change names the edit made, and asks whether closing should then prompt.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asks");
    QTest::newRow("untouched") << "" << false;
    // A subject alone does not make closing prompt.
    QTest::newRow("subject only") << "subject" << false;
    QTest::newRow("body typed") << "body" << true;
    QTest::newRow("To") << "to" << true;
    QTest::newRow("Cc") << "cc" << true;
    QTest::newRow("sender") << "sender" << true;
    QTest::newRow("formatting") << "format" << true;
    QTest::newRow("Code page typed") << "code" << true;
}

void TestComposer::closing()
{
    QFETCH(QString, change);
    QFETCH(bool, asks);
    Composing s(addAccounts);
    QTRY_VERIFY_WITH_TIMEOUT(!s.c->timerSetFormat->isActive(), 5000); // the default format has run
    if (change == QLatin1String("subject")) QTest::keyClicks(s.c->edtSubject, QStringLiteral("Hi"));
    if (change == QLatin1String("body")) typeIntoBody(*s.c, QStringLiteral("typed words"));
    if (change == QLatin1String("to")) QTest::keyClicks(s.c->edtTo, QStringLiteral("a@b"));
    if (change == QLatin1String("cc")) QTest::keyClicks(s.c->edtCc, QStringLiteral("a@b"));
    // Picks the second of the two senders addAccounts stored.
    if (change == QLatin1String("sender")) s.c->cbSenderSelect(1);
    if (change == QLatin1String("format")) s.c->btnBold->click();
    if (change == QLatin1String("code")) {
        // On the Code page, index 1, the text goes into the source editor.
        s.c->AdvOfficePager1->setCurrentIndex(1);
        s.c->aMemo->insert(QStringLiteral("<p>x</p>"));
    }
    // DontSave means that if a prompt comes, nothing is written to Drafts.
    s.answer = TmsgSveDrafts::DontSave;
    s.c->close();
    QTRY_VERIFY(!s.c->isVisible());
    QCOMPARE(s.prompts.size(), asks ? 1 : 0);
    // Drafts stays empty whether or not a prompt was shown.
    QCOMPARE(s.win.store.dm->Drafts->recordCount(), 0);
}

void TestComposer::keepWriting_thenClosingAsksAgain()
{
    Composing s;
    // A To address changes the message, so closing prompts.
    QTest::keyClicks(s.c->edtTo, QStringLiteral("ann@example.com"));
    s.answer = TmsgSveDrafts::KeepWriting;
    s.c->close();
    QTRY_VERIFY(!s.c->closeAsked()); // answered, and no close on its way
    QVERIFY(s.c->isVisible());
    // A second close prompts again instead of reusing the first answer.
    s.c->close();
    QCOMPARE(s.prompts,
             (QStringList{QStringLiteral("qv::TmsgSveDrafts"), QStringLiteral("qv::TmsgSveDrafts")}));
    QVERIFY(s.c->isVisible());
}

void TestComposer::escape_inTheTextClosesThroughThePrompt()
{
    Composing s;
    s.c->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.c.get()));
    typeIntoBody(*s.c, QStringLiteral("Half a thought"));
    // Escape is sent to the page's input widget.
    QTest::keyClick(inputOf(s.c->wbEdt), Qt::Key_Escape);
    QTRY_COMPARE(s.prompts, QStringList{QStringLiteral("qv::TmsgSveDrafts")});
    QVERIFY(s.c->isVisible()); // the answer was Keep Writing
}

void TestComposer::attachments_linesAndFilesStayOneToOne()
{
    Composing s;
    QTemporaryDir dir;
    QStringList paths;
    // Three empty files; the middle one has a long name, to check the displayed line.
    for (const char* n : {"a.txt", "b-with-a-rather-long-file-name-indeed.txt", "c.txt"}) {
        const QString p = dir.filePath(QLatin1String(n));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        paths << p;
    }
    // Index into paths: each Add takes the next file.
    int next = 0;
    s.win.watch.answer = [&](QDialog* d) {
        // Only file dialogs are expected here.
        auto* files = qobject_cast<QFileDialog*>(d);
        QVERIFY(files);
        QCOMPARE(files->windowTitle(), QStringLiteral("Select File"));
        const QString chosen = paths[next++];
        // Selected and accepted on the next turn, after the dialog's own loop has started.
        QTimer::singleShot(0, files, [files, chosen] {
            files->selectFile(chosen);
            static_cast<QDialog*>(files)->accept();
        });
    };
    for (int i = 0; i < 3; ++i) {
        // AdvGlassButton6 opens the file dialog, and each click adds one line.
        s.c->AdvGlassButton6->click();
        QTRY_COMPARE(s.c->lbAttachments->count(), i + 1);
    }
    QCOMPARE(s.c->attachmentFiles(), paths);
    QCOMPARE(s.c->lbAttachments->item(1)->text(), attachmentDisplayLine(paths[1]));
    // The count line comes on top of the files, never over one of them.
    s.c->lbAttachments->setCurrentRow(0);
    s.c->AdvGlassButton2->click(); // removes a.txt
    QCOMPARE(s.c->attachmentFiles(), (QStringList{paths[1], paths[2]}));
    // Puts the count line on top: two files plus that line make three rows.
    s.c->ShowInlineCount();
    QCOMPARE(s.c->lbAttachments->count(), 3);
    s.c->lbAttachments->setCurrentRow(2); // c.txt, below the count line
    s.c->AdvGlassButton2->click();
    // Only c.txt went, so row 2 mapped to the right file despite the extra line above it.
    QCOMPARE(s.c->attachmentFiles(), QStringList{paths[1]});
    QCOMPARE(s.c->lbAttachments->item(1)->text(), attachmentDisplayLine(paths[1]));
    // Nothing is removed while a message is being sent: one goes to a server that never greets.
    Session* session = s.win.w->session;
    // A socket that accepts connections but never writes, so an SMTP send to it waits for a
    // greeting that never comes.
    auto silent = std::make_unique<QTcpServer>();
    QVERIFY(silent->listen(QHostAddress::LocalHost));
    ComposedMessage going;
    // The session's account, pointed at that socket, with only the fields a send needs.
    going.sender = session->account();
    going.sender.SMTP = QStringLiteral("127.0.0.1");
    going.sender.SMTPPort = QString::number(silent->serverPort());
    going.sender.EmailAddress = QStringLiteral("a@example.com");
    going.to = QStringLiteral("b@example.com");
    going.html = QStringLiteral("<p>x</p>");
    session->setView(nullptr); // its failure is not this test's
    // Queues the message and fires the send timer, so a send run is in progress.
    QVERIFY(session->runs().startSend(going));
    session->check().timerSendMailTimer();
    QVERIFY(session->runs().sending());
    // AdvGlassButton1 removes nothing while the send runs: both files stay.
    s.c->AdvGlassButton1->click();
    QCOMPARE(s.c->lbAttachments->count(), 2);
    // Destroying the server drops its connection, and the send ends within twenty seconds.
    silent.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!session->runs().sending(), 20000);
    // The main window becomes the session's view again.
    session->setView(s.win.w.get());
    // Now the button empties the list, leaving only the count line, which reads zero.
    s.c->AdvGlassButton1->click();
    QCOMPARE(s.c->lbAttachments->count(), 1);
    QCOMPARE(s.c->lbAttachments->item(0)->text(), QStringLiteral("<0 inline attachments>"));
    QVERIFY(s.c->attachmentFiles().isEmpty());
}

void TestComposer::codePage_editIsWhatIsSent()
{
    Composing s;
    typeIntoBody(*s.c, QStringLiteral("before"));
    s.c->AdvOfficePager1->setCurrentIndex(1);
    QTRY_VERIFY(s.c->aMemo->text().contains(QStringLiteral("before")));
    // Non-ASCII in the edit shows the source reaches the message unchanged.
    const QString edited =
        s.c->aMemo->text().replace(QStringLiteral("before"), QStringLiteral("after – ünïcode ☀"));
    s.c->aMemo->setText(edited);
    // Setting the source text marks the Code page as changed.
    QVERIFY(s.c->CodeChanged);
    s.c->AdvGlassButton5->click(); // Send, still on the Code page
    QVERIFY(!s.c->isVisible());
    // The pending send holds the HTML from the Code page, not what the design view held.
    QVERIFY(s.win.w->session->runs().pendingSend());
    QVERIFY(s.win.w->session->runs().pendingSend()->html.contains(QStringLiteral("after – ünïcode ☀")));
    QVERIFY(s.win.w->session->check().counting(AutomaticCheck::Countdown::Send));
    // The send waits on a 3000 ms countdown, stopped here so nothing goes out.
    QCOMPARE(s.win.w->session->check().countdownInterval(AutomaticCheck::Countdown::Send), 3000);
    s.win.w->session->check().stop(AutomaticCheck::Countdown::Send);
}

// Back and forth between Code and Design: one head, one body, and source the user can read.
void TestComposer::codePage_roundTripsAddNothing()
{
    Composing s;
    typeIntoBody(*s.c, QStringLiteral("before"));
    // Three round trips; any doubling of head or body would grow with each one.
    for (int i = 0; i < 3; ++i) {
        s.c->AdvOfficePager1->setCurrentIndex(1);
        QTRY_VERIFY(s.c->aMemo->text().contains(QStringLiteral("\n<body")));
        const QString source = s.c->aMemo->text();
        // At least four line breaks, with <body starting a line, so the source is laid out rather
        // than run together.
        QVERIFY2(source.count(u'\n') >= 4 && source.contains(QStringLiteral("\n<body")), qPrintable(source));
        // A trailing space marks the source as changed, so going back to Design takes it in.
        s.c->aMemo->setText(source + QStringLiteral(" "));
        QVERIFY(s.c->CodeChanged);
        s.c->AdvOfficePager1->setCurrentIndex(0);
        // Up to ten seconds for the design view to reload from the source.
        QTRY_VERIFY_WITH_TIMEOUT(bodyHtml(*s.c).contains(QStringLiteral("before")), 10000);
    }
    // After every round, the whole document has one policy meta, one style element and the typed
    // word once.
    const QString html = documentHtml(s.c->wbEdt);
    QCOMPARE(html.count(QStringLiteral("Content-Security-Policy")), 1);
    QCOMPARE(html.count(QStringLiteral("<style")), 1);
    QCOMPARE(html.count(QStringLiteral("before")), 1);
}

void TestComposer::sender_choiceBelongsToTheMessageNextStartsFromTheDefault()
{
    QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
    server.clear();
    // One message waits, received later to show the current account still logs in.
    server.deliver(MailServer::simpleMessage(QStringLiteral("a@example.com"), QStringLiteral("still mine")));
    Composing s(addAccounts);
    Session* session = s.win.w->session;
    // The session's current account points at the test server, while the sender list still holds
    // the two stored accounts.
    session->setAccount(server.account(2)); // the current account receives from the test server
    QCOMPARE(s.c->cbSender->count(), 2);
    // The default sending account is chosen first.
    QCOMPARE(s.c->cbSender->currentText(), QStringLiteral("first@x"));
    s.c->cbSenderSelect(1);
    // Picking a sender left the shared cursor of the account list where it was.
    QCOMPARE(s.win.store.dm->Account->value(QStringLiteral("EmailAddress")).toString(),
             QStringLiteral("first@x"));
    // The message read after choosing second@x carries every one of that account's sending
    // settings.
    ComposedMessage m;
    QVERIFY(readNow(*s.c, m));
    QCOMPARE(m.sender.EmailAddress, QStringLiteral("second@x"));
    QCOMPARE(m.sender.SMTP, QStringLiteral("smtp.second.example"));
    QCOMPARE(m.sender.SMTPPort, QStringLiteral("2525"));
    QCOMPARE(m.sender.Username, QStringLiteral("second-user"));
    QCOMPARE(m.sender.SSLMode, 2);
    // The current account is untouched, and a receive run still logs in with it.
    QCOMPARE(session->account().Username, server.user);
    // A receive run logs in with the session's account and stores the waiting message.
    QVERIFY(receiveNow(session));
    QCOMPARE(s.win.store.dm->Inbox->recordCount(), 1);
    QCOMPARE(server.waiting(), 0);
    // A later composer starts from the default sending account again, wherever the account list stands.
    s.win.store.dm->Account->requery();
    s.win.store.dm->Account->last();
    TfrmComposMsg next(session);
    next.show();
    // The new composer still picks first@x, the default, and leaves the list cursor on second@x.
    QCOMPARE(next.cbSender->currentText(), QStringLiteral("first@x"));
    ComposedMessage n;
    QVERIFY(readNow(next, n));
    QCOMPARE(n.sender.SMTP, QStringLiteral("smtp.first.example"));
    QCOMPARE(s.win.store.dm->Account->value(QStringLiteral("EmailAddress")).toString(),
             QStringLiteral("second@x"));
    next.CloseAllowed = true;
}

void TestComposer::picture_fromAnyFolderShowsRemoteStaysBlocked()
{
    QTemporaryDir outside; // not the data folder, not the program's folders
    // A file name with a space, so the HTML must hold it encoded as %20.
    const QString picture = outside.filePath(QStringLiteral("logo one.png"));
    // A 5 by 3 picture, whose width is read back from the page.
    QImage dot(5, 3, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    QVERIFY(dot.save(picture));
    // Any connection to this local port means the page fetched a remote picture.
    QTcpServer canary;
    QVERIFY(canary.listen(QHostAddress::LocalHost));
    Composing s;
    // The file dialog is answered with the picture on the next turn.
    s.win.watch.answer = [&](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        QVERIFY(files);
        QTimer::singleShot(0, files, [files, picture] {
            files->selectFile(picture);
            static_cast<QDialog*>(files)->accept();
        });
    };
    // AdvGlowButton5 opens the picture dialog.
    s.c->AdvGlowButton5->click();
    QTRY_COMPARE(s.c->insertedPictures(), QStringList{picture});
    // Inserting a picture alone leaves the message unmodified.
    QVERIFY(!s.c->MsgModified);
    // A remote picture that points at the listening port.
    s.c->wbEdt->AppendHtml(
        QStringLiteral("<img id=\"remote\" src=\"http://127.0.0.1:%1/r.png\">").arg(canary.serverPort()));
    // Up to ten seconds until the only local picture has loaded at its natural width of 5.
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluated(s.c->wbEdt, QStringLiteral("Array.from(document.images).filter(i => i.id != 'remote')"
                                             ".map(i => i.naturalWidth).join()"))
                .toString() == QLatin1String("5"),
        10000);
    // No connection in 300 ms: the remote picture was not fetched, and its width stays 0.
    QVERIFY(!canary.waitForNewConnection(300));
    QCOMPARE(evaluated(s.c->wbEdt, QStringLiteral("document.getElementById('remote').naturalWidth")).toInt(),
             0);
    ComposedMessage m;
    QVERIFY(readNow(*s.c, m));
    // The read message lists the picture, and its HTML holds the path with the space as %20.
    QCOMPARE(m.insertedPictures, QStringList{picture});
    QVERIFY(m.html.contains(QStringLiteral("logo%20one.png")));
    s.c->CloseAllowed = true;
}

void TestComposer::saveDraft_emptyFieldsAndReopen()
{
    qint64 row = 0;
    {
        Composing s;
        // Spaces only, so the subject counts as empty.
        QTest::keyClicks(s.c->edtSubject, QStringLiteral("   "));
        // Italic is a change, so closing asks and SaveDraft stores a row.
        s.c->btnItalic->click(); // a change
        s.answer = TmsgSveDrafts::SaveDraft;
        s.c->close();
        QTRY_VERIFY(!s.c->isVisible());
        Dataset* drafts = s.win.store.dm->Drafts;
        QCOMPARE(drafts->recordCount(), 1);
        drafts->first();
        // Empty fields are stored as placeholders, [Empty] for To and [No Subject] for Subject.
        // The first draft gets Number 1 and today's date.
        QCOMPARE(drafts->value(QStringLiteral("ToEmailAddress")).toString(), QStringLiteral("[Empty]"));
        QCOMPARE(drafts->value(QStringLiteral("Subject")).toString(), QStringLiteral("[No Subject]"));
        QCOMPARE(drafts->value(QStringLiteral("Number")).toInt(), 1);
        QVERIFY(drafts->value(QStringLiteral("Msg")).toString().contains(QStringLiteral("<body")));
        QCOMPARE(drafts->value(QStringLiteral("CDate")).toDate(), QDate::currentDate());
        row = drafts->currentRowId();
        // Reopened: empty fields, the stored subject in the caption.
        TfrmComposMsg again(s.win.w->session, draftStart(row));
        QCOMPARE(again.edtTo->text(), QString());
        QCOMPARE(again.edtSubject->text(), QString());
        QCOMPARE(again.windowTitle(), QStringLiteral("[No Subject] - Message"));
        again.CloseAllowed = true;
    }
}

void TestComposer::saveDraft_againEditsTheSameRow()
{
    Window win([](Tdm& dm) {
        // Two drafts; the second, mine, gets a Ran value, a To address and an old date.
        addMessage(dm.Drafts, QStringLiteral("me@x"), QStringLiteral("other draft"));
        addMessage(dm.Drafts, QStringLiteral("me@x"), QStringLiteral("mine"));
        dm.Drafts->last();
        dm.Drafts->edit();
        dm.Drafts->setValue(QStringLiteral("Ran"), 4242);
        dm.Drafts->setValue(QStringLiteral("ToEmailAddress"), QStringLiteral("bob@example.com"));
        dm.Drafts->setValue(QStringLiteral("CDate"), QDate(2020, 1, 1));
        dm.Drafts->post();
    });
    Dataset* drafts = win.store.dm->Drafts;
    // The row id is taken once, and the composer must write to that row.
    drafts->locate(QStringLiteral("Subject"), QStringLiteral("mine"));
    const qint64 row = drafts->currentRowId();
    // The user moves to another row meanwhile: the draft written is still the one opened.
    TfrmComposMsg c(win.w->session, draftStart(row));
    c.show();
    waitReady(c);
    QCOMPARE(c.edtTo->text(), QStringLiteral("bob@example.com"));
    // The stored body of mine is loaded into the editor.
    QTRY_VERIFY(evaluated(c.wbEdt, QStringLiteral("document.body.innerHTML"))
                    .toString()
                    .contains(QStringLiteral("body of mine")));
    // The Drafts cursor moves to the other draft before saving.
    drafts->first();
    win.watch.answer = [](QDialog* d) {
        QTimer::singleShot(0, d, [d] { d->done(TmsgSveDrafts::SaveDraft); });
    };
    QTest::keyClicks(c.edtCc, QStringLiteral("cc@example.com"));
    c.close();
    QTRY_VERIFY(!c.isVisible());
    // Still two rows: the save updated the opened row instead of adding one.
    QCOMPARE(drafts->recordCount(), 2);
    QVERIFY(drafts->locateRowId(row));
    // Ran is kept, Cc written and the date moved to today.
    QCOMPARE(drafts->value(QStringLiteral("Ran")).toInt(), 4242);
    QCOMPARE(drafts->value(QStringLiteral("Number")).toInt(), 3); // above the highest, its own included
    QCOMPARE(drafts->value(QStringLiteral("Cc")).toString(), QStringLiteral("cc@example.com"));
    QCOMPARE(drafts->value(QStringLiteral("CDate")).toDate(), QDate::currentDate());
    // The other draft, where the cursor stood, got no Cc.
    QVERIFY(drafts->locate(QStringLiteral("Subject"), QStringLiteral("other draft")));
    QCOMPARE(drafts->value(QStringLiteral("Cc")).toString(), QString());
}

// The first row of a folder in view is current at once: the preview shows it without a click.
void TestComposer::saveDraft_intoTheEmptyDraftsInViewShowsIt()
{
    Composing s;
    TfrmMain& w = *s.win.w;
    w.opMain->setCurrentIndex(1); // Drafts
    QTRY_VERIFY(!w.follow->lookDue());
    // With Drafts empty, the preview's subject shows -.
    QCOMPARE(w.preview->lblSubject->text(), QStringLiteral("-"));
    QTest::keyClicks(s.c->edtSubject, QStringLiteral("Plans"));
    s.c->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.c.get()));
    typeIntoBody(*s.c, QStringLiteral("Half a thought"));
    s.answer = TmsgSveDrafts::SaveDraft;
    // Escape closes through the prompt, which is answered SaveDraft.
    QTest::keyClick(inputOf(s.c->wbEdt), Qt::Key_Escape);
    QTRY_VERIFY(!s.c->isVisible());
    QCOMPARE(s.win.store.dm->Drafts->recordCount(), 1);
    // Waits for the Drafts model reset and the preview's follow-up to finish.
    QTRY_VERIFY(!w.models[1]->resetDue() && !w.follow->lookDue());
    // The new row 0 is highlighted and shown without a click.
    QCOMPARE(highlightedRow(w.grids[1]), 0);
    QCOMPARE(w.preview->lblSubject->text(), QStringLiteral("Plans"));
    QTRY_VERIFY(documentHtml(w.preview->wbMain).contains(QStringLiteral("Half a thought")));
}

// A draft row may come from a data file made elsewhere (a data folder chosen in Options): its file lists are
// paths anyone could have written. Files in hidden folders (keys, profiles) are not attached again, and the
// user is told; a picture comes back only when it is one.
void TestComposer::reopenDraft_bringsBackOnlyTheUsersOwnFiles()
{
    QTemporaryDir dir;
    // Makes any missing parent folder, for example .ssh for the key, then writes the bytes.
    auto write = [&dir](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    // report is an ordinary file, key sits in a hidden folder, logo is a real PNG, and key.png is
    // text under a picture's name.
    const QString report = write(QStringLiteral("report.txt"), "report");
    const QString key = write(QStringLiteral(".ssh/id_rsa"), "PRIVATE KEY");
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QImage(4, 4, QImage::Format_RGB32).save(logo);
    const QString fakePicture = write(QStringLiteral("key.png"), "PRIVATE KEY");
    Window win([&](Tdm& dm) {
        // The file lists are newline-joined paths, and the key appears both as an attachment and
        // as a picture.
        MessageRows::insert(*dm.Drafts,
                            {{QStringLiteral("Number"), 1},
                             {QStringLiteral("Subject"), QStringLiteral("d")},
                             {QStringLiteral("Msg"), QStringLiteral("<p>x</p>")},
                             {QStringLiteral("AttFiles"), QStringList{report, key}.join(u'\n')},
                             {QStringLiteral("Pictures"), QStringList{logo, key, fakePicture}.join(u'\n')}});
    });
    Dataset* drafts = win.store.dm->Drafts;
    drafts->first();
    TfrmComposMsg c(win.w->session, draftStart(drafts->currentRowId()));
    c.show();
    waitReady(c);
    // Only report comes back as an attachment and only logo as a picture; the fake picture is
    // dropped.
    QCOMPARE(c.attachmentFiles(), QStringList{report});
    QCOMPARE(c.lbAttachments->count(), 1);
    QCOMPARE(c.insertedPictures(), QStringList{logo});
    // The status bar names the file left out.
    QVERIFY2(c.sbCompose->currentMessage().contains(QStringLiteral("id_rsa")),
             qPrintable(c.sbCompose->currentMessage()));
    c.CloseAllowed = true;
}

void TestComposer::reply_typingGoesAboveTheQuote_data()
{
    // Whether a signature is added as well.
    QTest::addColumn<bool>("signature");
    QTest::newRow("without a signature") << false;
    QTest::newRow("with a signature") << true;
}

// What the user types first in an answer goes above the quoted message, in the composer's own font, whether
// or not a signature was added: the caret did not start at the end of the quote.
void TestComposer::reply_typingGoesAboveTheQuote()
{
    QFETCH(bool, signature);
    Settings::setAddSignature(signature);
    const auto reset = qScopeGuard([] { Settings::setAddSignature(false); });
    Window win([](Tdm& dm) {
        dm.AppData->first();
        dm.AppData->edit();
        dm.AppData->setValue(QStringLiteral("Signature"), QStringLiteral("Ann Walker"));
        dm.AppData->post();
        MessageRows::insert(*dm.Inbox,
                            {{QStringLiteral("Number"), 1},
                             {QStringLiteral("Subject"), QStringLiteral("Lunch")},
                             {QStringLiteral("FromEmailAddress"), QStringLiteral("bo@example.com")},
                             {QStringLiteral("Msg"), QStringLiteral("<p>Quoted words</p>")}});
    });
    Dataset* inbox = win.store.dm->Inbox;
    inbox->first();
    // A reply to the Inbox message, quoting its body.
    TfrmComposMsg c(win.w->session, replyStart(MessageRow::read(*inbox), ReplyKind::Reply, tempFolder()));
    // The composer's format second comes once the quote is in and nothing was clicked, as when a user waits:
    // held here so the test does not hang on how fast the page loads.
    c.timerSetFormat->stop();
    c.show();
    waitReady(c);
    // Up to five seconds for the quote to load.
    QTRY_VERIFY_WITH_TIMEOUT(bodyHtml(c).contains(QStringLiteral("Quoted words")), 5000);
    // No selection is left, so the format step decides where the caret goes.
    evaluated(c.wbEdt, QStringLiteral("window.getSelection().removeAllRanges()"));
    // Runs the format step by hand, once the quote is in.
    c.timerSetFormatTimer();
    // With a signature, it must be in place before typing.
    if (signature) QTRY_VERIFY_WITH_TIMEOUT(bodyHtml(c).contains(QStringLiteral("Ann Walker")), 5000);
    // Typed where the caret is (key events into the page lose their way offscreen now and then).
    c.wbEdt->execCommand(QStringLiteral("insertText"), QStringLiteral("Typed first"));
    QTRY_VERIFY_WITH_TIMEOUT(bodyHtml(c).contains(QStringLiteral("Typed first")), 20000);
    const QString html = bodyHtml(c);
    QVERIFY2(html.indexOf(QStringLiteral("Typed first")) < html.indexOf(QStringLiteral("Quoted words")),
             qPrintable(html));
    // Walks the body's text nodes to the one holding the typed text and returns its parent's
    // computed font family, or an empty string if there is none.
    const QString typed = QStringLiteral(
        "(function () { var w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT); var n;"
        " while ((n = w.nextNode())) if (n.data.indexOf('Typed first') >= 0)"
        " return getComputedStyle(n.parentNode).fontFamily; return ''; })()");
    // Arial, the composer's font for a new message.
    QVERIFY2(evaluated(c.wbEdt, typed).toString().contains(QStringLiteral("Arial")),
             qPrintable(evaluated(c.wbEdt, typed).toString()));
    c.CloseAllowed = true;
}

// The composer holds the thread a reply continues, hands it to Save Draft, and takes it back on reopening.
void TestComposer::reply_keepsItsThreadThroughItsDraft()
{
    Window win([](Tdm& dm) {
        // An Inbox row whose Message-ID is stored without angle brackets and whose references list
        // an earlier message.
        MessageRows::insert(*dm.Inbox,
                            {{QStringLiteral("Number"), 1},
                             {QStringLiteral("Subject"), QStringLiteral("Lunch")},
                             {QStringLiteral("FromEmailAddress"), QStringLiteral("ann@example.com")},
                             {QStringLiteral("Msg"), QStringLiteral("<p>x</p>")},
                             {QStringLiteral("MessageId"), QStringLiteral("lunch@example.com")},
                             {QStringLiteral("MsgRefs"), QStringLiteral("<plans@example.com>")}});
    });
    Dataset* inbox = win.store.dm->Inbox;
    inbox->first();
    // The earlier references, then the replied message's id in brackets.
    const QString thread = QStringLiteral("<plans@example.com> <lunch@example.com>");
    qint64 row = 0;
    {
        TfrmComposMsg c(win.w->session, replyStart(MessageRow::read(*inbox), ReplyKind::Reply, tempFolder()));
        c.show();
        waitReady(c);
        ComposedMessage m;
        QVERIFY(readNow(c, m));
        // In-Reply-To is the replied id in angle brackets.
        QCOMPARE(m.inReplyTo, QStringLiteral("<lunch@example.com>"));
        QCOMPARE(m.references, thread);
        // saveDraft stores the read message and returns its row id, which is reopened below.
        row = saveDraft(*win.store.dm, m);
        c.CloseAllowed = true;
    }
    TfrmComposMsg again(win.w->session, draftStart(row));
    again.show();
    waitReady(again);
    ComposedMessage m;
    QVERIFY(readNow(again, m));
    // Reopened from Drafts, both thread fields come back unchanged.
    QCOMPARE(m.inReplyTo, QStringLiteral("<lunch@example.com>"));
    QCOMPARE(m.references, thread);
    again.CloseAllowed = true;
}

void TestComposer::dontSave_closesLaterWithDraftsUnchanged()
{
    Composing s;
    QTest::keyClicks(s.c->edtTo, QStringLiteral("a@b"));
    s.answer = TmsgSveDrafts::DontSave;
    s.c->close();
    QVERIFY(s.c->isVisible());
    QTRY_VERIFY(s.c->timerClsTab->isActive()); // answered, and the close counts its half second
    QVERIFY(s.c->isVisible());                 // not at once
    QTRY_VERIFY(!s.c->isVisible());
    // Closing without saving left Drafts empty.
    QCOMPARE(s.win.store.dm->Drafts->recordCount(), 0);
}

void TestComposer::reply_data()
{
    // command is reply, all or forward. to and subject are what the composer should show, and asks
    // says whether closing it prompts.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("asks");
    // A reply adds Re: even to a subject that has one, so Re: Lunch becomes Re: Re: Lunch.
    QTest::newRow("reply") << "reply"
                           << "ann@example.com"
                           << "Re: Re: Lunch" << true;
    QTest::newRow("reply to all") << "all"
                                  << "ann@example.com"
                                  << "Re: Re: Lunch" << true;
    // A forward addresses nobody and prefixes Fw:.
    QTest::newRow("forward") << "forward"
                             << ""
                             << "Fw: Re: Lunch" << false;
}

void TestComposer::reply()
{
    QFETCH(QString, command);
    QFETCH(QString, to);
    QFETCH(QString, subject);
    QFETCH(bool, asks);
    Window win([](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("Re: Lunch"));
        dm.Inbox->edit();
        // A sender name holding markup, which the quote header must escape.
        dm.Inbox->setValue(QStringLiteral("FromName"), QStringLiteral("Ann <b>Walker</b>"));
        dm.Inbox->setValue(QStringLiteral("Cc"),
                           QStringLiteral("carol@example.com"));       // not addressed by Reply to All
        dm.Inbox->setValue(QStringLiteral("DateTimeStr"), QVariant()); // a null column counts as empty
        dm.Inbox->post();
    });
    QStringList prompts;
    bool checked = false;
    // Composers are checked; any other dialog is recorded and answered DontSave.
    win.watch.answer = [&](QDialog* d) {
        auto* c = qobject_cast<TfrmComposMsg*>(d);
        if (!c) {
            prompts << QString::fromLatin1(d->metaObject()->className());
            QTimer::singleShot(0, d, [d] { d->done(TmsgSveDrafts::DontSave); });
            return;
        }
        // Checked on the next turn, once the composer runs. It captures by reference, so it must
        // finish before the case returns.
        QTimer::singleShot(0, c, [&, c] {
            // Whatever the checks find, the window closes: a failure must not leave it waiting.
            const auto closing = qScopeGuard([c] { c->close(); });
            QCOMPARE(c->edtTo->text(), to);
            QCOMPARE(c->edtCc->text(), QString());
            QCOMPARE(c->edtSubject->text(), subject);
            // The caption is the subject followed by - Message.
            QCOMPARE(c->windowTitle(), subject + QStringLiteral(" - Message"));
            QVERIFY(c->lbAttachments->count() == 0);
            QTRY_VERIFY_WITH_TIMEOUT(bodyHtml(*c).contains(QStringLiteral("body of Re: Lunch")), 5000);
            // The header names the sender as text, never as markup.
            QVERIFY(bodyHtml(*c).contains(
                QStringLiteral("Ann &lt;b&gt;Walker&lt;/b&gt; [mailto:ann@example.com]")));
            // A reply is not yet a draft, so its row is 0.
            QCOMPARE(c->draftRowId(), 0);
            checked = true;
        });
    };
    // Row 0 of Inbox becomes current, then one shortcut opens the composer.
    win.click(Tdm::pgInbox, 0);
    if (command == QLatin1String("reply")) win.w->CtrlR1->trigger();
    if (command == QLatin1String("all")) win.w->AltA1->trigger();
    if (command == QLatin1String("forward")) win.w->CtrlF1->trigger();
    // Up to ten seconds for the checks to run.
    QTRY_VERIFY_WITH_TIMEOUT(checked, 10000);
    QTRY_VERIFY(!win.w->composers->frmComposMsg->isVisible());
    // A reply prompts when closed; a forward does not.
    QCOMPARE(prompts.size(), asks ? 1 : 0);
}

void TestComposer::forward_listsTheOriginalsFilesTheUserMayRemove()
{
    // The downloads folder holds the message's files with its Ran value as a prefix:
    // 8181report.txt and 8181plan.pdf.
    QDir().mkpath(downloadsFolder());
    for (const char* name : {"8181report.txt", "8181plan.pdf"}) {
        QFile f(QDir(downloadsFolder()).filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    Window win([](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("files"));
        dm.Inbox->edit();
        // Ran 8181 ties the row to those files, and AttName lists them without the prefix.
        dm.Inbox->setValue(QStringLiteral("Ran"), 8181);
        dm.Inbox->setValue(QStringLiteral("AttCount"), 2);
        dm.Inbox->setValue(QStringLiteral("AttName"), QStringLiteral("report.txt, plan.pdf"));
        dm.Inbox->post();
    });
    QStringList before;
    QStringList after;
    // Other dialogs are answered DontSave. The composer is read, its first file removed, and then
    // it is read again.
    win.watch.answer = [&](QDialog* d) {
        auto* c = qobject_cast<TfrmComposMsg*>(d);
        if (!c) {
            QTimer::singleShot(0, d, [d] { d->done(TmsgSveDrafts::DontSave); });
            return;
        }
        QTimer::singleShot(0, c, [&, c] {
            const auto closing = qScopeGuard([c] { c->close(); });
            ComposedMessage m;
            QVERIFY(readNow(*c, m));
            // The names the forward would send are report.txt and plan.pdf, without the prefix.
            for (const QString& f : std::as_const(m.attachmentFiles))
                before << QFileInfo(f).fileName();
            QCOMPARE(c->lbAttachments->count(), 2);
            c->lbAttachments->setCurrentRow(0);
            // Row 0, report.txt, is removed.
            c->AdvGlassButton2Click();
            QVERIFY(readNow(*c, m));
            for (const QString& f : std::as_const(m.attachmentFiles))
                after << QFileInfo(f).fileName();
        });
    };
    win.click(Tdm::pgInbox, 0);
    win.w->CtrlF1->trigger();
    // Waits until the second read has run.
    QTRY_VERIFY(!after.isEmpty());
    QCOMPARE(before, (QStringList{QStringLiteral("report.txt"), QStringLiteral("plan.pdf")}));
    QCOMPARE(after, QStringList{QStringLiteral("plan.pdf")});
    QTRY_VERIFY(!win.w->composers->frmComposMsg->isVisible());
}

void TestComposer::reply_quotesWithOwnPicturesRemoteBlocked()
{
    // Ran 4711 names the message's own folder under the temporary folder.
    const int ran = 4711;
    const QString own = QDir(tempFolder()).filePath(QString::number(ran));
    QDir().mkpath(own);
    QImage dot(7, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    // A 7 by 2 picture in that folder, the message's own part.
    QVERIFY(dot.save(QDir(own).filePath(QStringLiteral("part.png"))));
    // Any connection to this port means a remote picture was fetched.
    QTcpServer canary;
    QVERIFY(canary.listen(QHostAddress::LocalHost));
    // The stored body shows the own picture by file URL and a remote one from the port.
    const QString body =
        QStringLiteral("<img id=\"own\" src=\"%1\"><img id=\"remote\" src=\"http://127.0.0.1:%2/t.png\">")
            .arg(QUrl::fromLocalFile(QDir(own).filePath(QStringLiteral("part.png"))).toString())
            .arg(canary.serverPort());
    Window win([&](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("pictures"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Msg"), body);
        dm.Inbox->setValue(QStringLiteral("Ran"), ran);
        dm.Inbox->post();
    });
    bool checked = false;
    win.watch.answer = [&](QDialog* d) {
        auto* c = qobject_cast<TfrmComposMsg*>(d);
        if (!c) {
            QTimer::singleShot(0, d, [d] { d->done(TmsgSveDrafts::DontSave); });
            return;
        }
        QTimer::singleShot(0, c, [&, c] {
            // The composer closes whatever the checks found, so the case never waits on it.
            const auto closing = qScopeGuard([c] {
                c->CloseAllowed = true;
                c->close();
            });
            // The quote keeps no ids (they could stand in for the composer's own elements): found by source.
            QTRY_COMPARE_WITH_TIMEOUT(
                evaluated(c->wbEdt, QStringLiteral(
                                        "document.querySelector('img[src$=\"part.png\"]') ? "
                                        "document.querySelector('img[src$=\"part.png\"]').naturalWidth : -1"))
                    .toInt(),
                7, 10000);
            // No connection in 300 ms. A result of -1 above would have meant no quoted image with
            // that source.
            QVERIFY(!canary.waitForNewConnection(300));
            // A remote picture is not even quoted.
            QCOMPARE(
                evaluated(c->wbEdt, QStringLiteral("document.querySelectorAll('img[src^=\"http\"]').length"))
                    .toInt(),
                0);
            checked = true;
        });
    };
    win.click(Tdm::pgInbox, 0);
    // btnRClick starts a reply to the current row.
    win.w->btnRClick();
    // Up to fifteen seconds for the composer's checks.
    QTRY_VERIFY_WITH_TIMEOUT(checked, 15000);
}

namespace {

// A main window on the test server's account whose composer is filled, and Send pressed with a wrong
// password.
struct FailingSend
{
    // The main window; each case adds the account with the wrong password after construction.
    Window win;
    // Error texts from the send progress window, in order.
    QStringList errors;
    // onError gets each send progress window after its text is recorded, and decides between
    // Retry, Back to Email and Cancel.
    explicit FailingSend(MailServer& server, const std::function<void(QDialog*)>& onError)
    {
        win.w->session->setAccount(server.account(2));
        // The send countdown is cut to 50 ms, so Send starts a run almost at once.
        win.w->session->check().setCountdownInterval(AutomaticCheck::Countdown::Send, 50);
        // Captures this and server, so the object must stay where it is and server must outlive
        // it. Each case holds it in a unique_ptr, and the server is a member of the test class.
        win.watch.answer = [this, &server, onError](QDialog* d) {
            if (auto* c = qobject_cast<TfrmComposMsg*>(d)) {
                // On the next turn it waits for design mode, addresses the server's own address,
                // sets the subject retried and a body, picks sender 0, and presses Send.
                QTimer::singleShot(0, c, [c, &server] {
                    QTRY_COMPARE(evaluated(c->wbEdt, QStringLiteral("document.designMode")).toString(),
                                 QStringLiteral("on"));
                    c->edtTo->setText(server.address);
                    c->edtSubject->setText(QStringLiteral("retried"));
                    c->wbEdt->AppendHtml(QStringLiteral("<p>words typed before Send</p>"));
                    QTRY_VERIFY(bodyHtml(*c).contains(QStringLiteral("words typed before Send")));
                    c->cbSenderSelect(0);
                    c->AdvGlassButton5->click();
                });
            } else if (auto* e = qobject_cast<TfrmSendPrgs*>(d)) {
                errors << e->lblError->text();
                // The error panel must be showing.
                QVERIFY(e->pnErr->isVisibleTo(e));
                onError(d);
            } else {
                // Any other dialog is rejected.
                QTimer::singleShot(0, d, &QDialog::reject);
            }
        };
    }
};

} // namespace

void TestComposer::sendFailure_showsTheReasonRetrySendsOnce()
{
    QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
    server.clear();
    int shown = 0;
    std::unique_ptr<FailingSend> f;
    // f is assigned only after construction, but the lambda reads it only when an error window
    // shows, by which time it is set.
    f = std::make_unique<FailingSend>(server, [&](QDialog* d) {
        ++shown;
        // The server is right again before the user retries.
        MailAccount sender = f->win.w->session->runs().pendingSend()->sender;
        sender.Password = server.password;
        f->win.w->session->runs().setPendingSender(sender);
        auto* e = static_cast<TfrmSendPrgs*>(d);
        // AdvGlassButton2, clicked on the next turn, retries.
        QTimer::singleShot(0, e, [e] { e->AdvGlassButton2->click(); });
    });
    addAccount(f->win.store.dm->Account, server.address, kDefaultAccountType,
               QStringLiteral("wrong password"));
    f->win.store.dm->Account->first();
    f->win.store.dm->Account->edit();
    f->win.store.dm->Account->setValue(QStringLiteral("SMTP"), QStringLiteral("127.0.0.1"));
    f->win.store.dm->Account->setValue(QStringLiteral("SMTPPort"), QString::number(server.smtp));
    f->win.store.dm->Account->setValue(QStringLiteral("SSLMode"), 2);
    f->win.store.dm->Account->post();
    // New opens the composer, which the watcher fills and sends.
    f->win.w->btnCMsg->click();
    // Up to twenty seconds for the retried send to reach Sent.
    QTRY_COMPARE_WITH_TIMEOUT(f->win.store.dm->Sent->recordCount(), 1, 20000);
    QCOMPARE(shown, 1);
    // The error starts with Error: and has more than eight characters, so at least two characters
    // of reason follow the seven-character prefix.
    QVERIFY2(f->errors.first().startsWith(QStringLiteral("Error: ")) && f->errors.first().size() > 8,
             qPrintable(f->errors.first()));
    // Sent to the server's own address, the message shows up as waiting mail.
    QTRY_COMPARE_WITH_TIMEOUT(server.waiting(), 1, 15000);
    QTRY_VERIFY(!f->win.w->session->runDue()); // no send to come
    server.settle();                           // nor any in transit
    QCOMPARE(server.waiting(), 1);             // once
    QVERIFY(!f->win.w->session->runs().sending());
    server.clear();
}

void TestComposer::sendFailure_backToEmailShowsTheMessageAgain()
{
    QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
    server.clear();
    int composerShown = 0;
    std::unique_ptr<FailingSend> f;
    // The timer that shows the composer again is cut to 10 ms, and Back to Email, AdvGlassButton1,
    // is clicked.
    f = std::make_unique<FailingSend>(server, [&](QDialog* d) {
        auto* e = static_cast<TfrmSendPrgs*>(d);
        e->timerSHWfrmMsg->setInterval(10);
        QTimer::singleShot(0, e, [e] { e->AdvGlassButton1->click(); });
    });
    addAccount(f->win.store.dm->Account, server.address, kDefaultAccountType,
               QStringLiteral("wrong password"));
    editAccount(f->win.w->session, [&](MailAccount& a) { a.SMTP = QStringLiteral("127.0.0.1"); });
    // The FailingSend watcher is kept and wrapped: the first composer goes to it, and later ones
    // are handled here.
    const auto first = f->win.watch.answer;
    f->win.watch.answer = [&, first](QDialog* d) {
        // The post-increment tests the old value, so the first composer passes through and the
        // second one is the composer brought back.
        if (qobject_cast<TfrmComposMsg*>(d) && composerShown++ > 0) {
            // Shown again: everything it held is still there.
            auto* c = static_cast<TfrmComposMsg*>(d);
            QCOMPARE(c->edtSubject->text(), QStringLiteral("retried"));
            QVERIFY(!c->CloseAllowed);
            QTimer::singleShot(0, c, [c] {
                c->CloseAllowed = true;
                c->close();
            });
            return;
        }
        first(d);
    };
    f->win.w->btnCMsg->click();
    // Up to twenty seconds for the composer to come back.
    QTRY_COMPARE_WITH_TIMEOUT(composerShown, 2, 20000);
    // Nothing was sent or delivered.
    QCOMPARE(f->win.store.dm->Sent->recordCount(), 0);
    QCOMPARE(server.waiting(), 0);
}

// Send pressed again in the composer Back to Email brought back: the error window that brought it back is
// replaced by a fresh one for the second failure, never under its own call.
void TestComposer::sendFailure_backToEmailThenSendAgain_failsAgainCleanly()
{
    QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
    server.clear();
    int failures = 0;
    int composerShown = 0;
    std::unique_ptr<FailingSend> f;
    f = std::make_unique<FailingSend>(server, [&](QDialog* d) {
        auto* e = static_cast<TfrmSendPrgs*>(d);
        // The first failure goes Back to Email, and the second cancels with AdvGlassButton4.
        if (++failures == 1) {
            e->timerSHWfrmMsg->setInterval(10);
            QTimer::singleShot(0, e, [e] { e->AdvGlassButton1->click(); });
        } else {
            QTimer::singleShot(0, e, [e] { e->AdvGlassButton4->click(); });
        }
    });
    addAccount(f->win.store.dm->Account, server.address, kDefaultAccountType,
               QStringLiteral("wrong password"));
    editAccount(f->win.w->session, [&](MailAccount& a) { a.SMTP = QStringLiteral("127.0.0.1"); });
    const auto first = f->win.watch.answer;
    f->win.watch.answer = [&, first](QDialog* d) {
        // The returned composer presses Send again.
        if (qobject_cast<TfrmComposMsg*>(d) && composerShown++ > 0) {
            auto* c = static_cast<TfrmComposMsg*>(d);
            QTimer::singleShot(0, c, [c] { c->AdvGlassButton5->click(); });
            return;
        }
        first(d);
    };
    f->win.w->btnCMsg->click();
    // Up to thirty seconds for both failures.
    QTRY_COMPARE_WITH_TIMEOUT(failures, 2, 30000);
    QTRY_VERIFY(!f->win.w->session->runs().sending());
    QCOMPARE(composerShown, 2);
    QCOMPARE(f->win.store.dm->Sent->recordCount(), 0);
    // Cancel keeps the message as one draft, and nothing reached Sent or the server.
    QCOMPARE(f->win.store.dm->Drafts->recordCount(), 1);
    QCOMPARE(server.waiting(), 0);
}

// A link handed over while the send error window shows replaces the hidden composer; Back to Email then
// brings back the failed message (from Drafts), never the link's composer.
void TestComposer::sendFailure_backToEmailAfterTheComposerWasReplaced_opensItFromDrafts()
{
    QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
    server.clear();
    int composers = 0;
    QString linked;
    QString reopened;
    std::unique_ptr<FailingSend> f;
    f = std::make_unique<FailingSend>(server, [&](QDialog* d) {
        auto* e = static_cast<TfrmSendPrgs*>(d);
        e->timerSHWfrmMsg->setInterval(10);
        QTimer::singleShot(0, e, [&, e] {
            // A mailto link opens a composer while the failed one is hidden, then Back to Email is
            // pressed.
            f->win.w->openMailto(QStringLiteral("mailto:other@example.com?subject=Other"));
            e->AdvGlassButton1->click();
        });
    });
    addAccount(f->win.store.dm->Account, server.address, kDefaultAccountType,
               QStringLiteral("wrong password"));
    editAccount(f->win.w->session, [&](MailAccount& a) { a.SMTP = QStringLiteral("127.0.0.1"); });
    const auto first = f->win.watch.answer;
    f->win.watch.answer = [&, first](QDialog* d) {
        // composers is compared before it grows. The first composer goes to FailingSend, the
        // second (count 2) is the link's, and the third is the one reopened from Drafts.
        if (auto* c = qobject_cast<TfrmComposMsg*>(d); c && composers++ > 0) {
            (composers == 2 ? linked : reopened) = c->edtSubject->text() + u'|' + c->edtTo->text();
            QTimer::singleShot(0, c, [c] {
                c->CloseAllowed = true;
                c->close();
            });
            return;
        }
        first(d);
    };
    f->win.w->btnCMsg->click();
    // Up to twenty seconds for all three composers.
    QTRY_COMPARE_WITH_TIMEOUT(composers, 3, 20000);
    QCOMPARE(linked, QStringLiteral("Other|other@example.com"));
    // The reopened composer carries the failed message's subject and address.
    QCOMPARE(reopened, QStringLiteral("retried|") + server.address);
    // The failed message waits in Drafts once.
    QCOMPARE(f->win.store.dm->Drafts->recordCount(), 1);
    QCOMPARE(f->win.store.dm->Sent->recordCount(), 0);
}

// The send error window runs no loop under the run's end: while it shows, the run has ended (status, the
// Send/Receive window's Stop, the next run free to start), so a hand-over or a timer meanwhile meets no run
// half-finished.
void TestComposer::sendFailure_theRunHasEndedWhileTheErrorWindowShows()
{
    QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
    server.clear();
    bool checked = false;
    std::unique_ptr<FailingSend> f;
    // Made after f because it spies on f's session; the error handler reads it only when the
    // window shows.
    std::unique_ptr<QSignalSpy> ended;
    f = std::make_unique<FailingSend>(server, [&](QDialog* d) {
        auto* e = static_cast<TfrmSendPrgs*>(d);
        // On the error window's first turn: the window shows, one sendRunEnded came, no run is
        // active and the status panel's progress bar is hidden. Then Cancel is pressed.
        QTimer::singleShot(0, e, [&, e] {
            QVERIFY(e->isVisible());
            QCOMPARE(ended->size(), 1);
            QVERIFY(!f->win.w->session->runs().active());
            QVERIFY(!f->win.w->sbPanels[4]->findChild<QProgressBar*>()->isVisible());
            checked = true;
            e->AdvGlassButton4->click();
        });
    });
    ended = std::make_unique<QSignalSpy>(&f->win.w->session->runs(), &RunQueue::sendRunEnded);
    addAccount(f->win.store.dm->Account, server.address, kDefaultAccountType,
               QStringLiteral("wrong password"));
    editAccount(f->win.w->session, [&](MailAccount& a) { a.SMTP = QStringLiteral("127.0.0.1"); });
    f->win.w->btnCMsg->click();
    QTRY_VERIFY_WITH_TIMEOUT(checked, 20000);
    // One error window for the one failure.
    QCOMPARE(f->errors.size(), 1);
}

void TestComposer::sendFailure_cancelKeepsTheMessageInDrafts_data()
{
    // Whether the window is closed from its frame instead of with the Cancel button.
    QTest::addColumn<bool>("frameClose");
    QTest::newRow("Cancel") << false;
    QTest::newRow("the frame's close button") << true;
}

// Cancel after a failed send throws nothing away: the message as typed waits in Drafts, once, and reopens.
void TestComposer::sendFailure_cancelKeepsTheMessageInDrafts()
{
    QFETCH(bool, frameClose);
    QVERIFY2(server.available(), "start the test mail servers first (scripts/test does)");
    server.clear();
    bool cancelled = false;
    std::unique_ptr<FailingSend> f;
    f = std::make_unique<FailingSend>(server, [&](QDialog* d) {
        auto* e = static_cast<TfrmSendPrgs*>(d);
        QTimer::singleShot(0, e, [&, e, frameClose] {
            if (frameClose)
                e->close();
            else
                e->AdvGlassButton4->click();
            cancelled = true;
        });
    });
    addAccount(f->win.store.dm->Account, server.address, kDefaultAccountType,
               QStringLiteral("wrong password"));
    editAccount(f->win.w->session, [&](MailAccount& a) { a.SMTP = QStringLiteral("127.0.0.1"); });
    f->win.w->btnCMsg->click();
    QTRY_VERIFY_WITH_TIMEOUT(cancelled, 20000);
    // Up to ten seconds for the send run to stop.
    QTRY_VERIFY_WITH_TIMEOUT(!f->win.w->session->runs().sending(), 10000);
    Dataset* drafts = f->win.store.dm->Drafts;
    QCOMPARE(drafts->recordCount(), 1);
    QCOMPARE(f->win.store.dm->Sent->recordCount(), 0);
    drafts->first();
    // The draft holds what the watcher typed: the server's address, the subject retried and the
    // body text.
    QCOMPARE(drafts->value(QStringLiteral("ToEmailAddress")).toString(), server.address);
    QCOMPARE(drafts->value(QStringLiteral("Subject")).toString(), QStringLiteral("retried"));
    QVERIFY(
        drafts->value(QStringLiteral("Msg")).toString().contains(QStringLiteral("words typed before Send")));
    // The error text tells the user the message was kept in Drafts.
    QVERIFY2(f->errors.first().contains(QStringLiteral("kept in Drafts")), qPrintable(f->errors.first()));
    QVERIFY(!f->win.w->session->runDue()); // no send to come
    server.settle();                       // nor any in transit
    // Nothing was delivered.
    QCOMPARE(server.waiting(), 0);
}

QV_GUI_TEST_MAIN(TestComposer)
// The preview, a message window and a composer share one renderer process; each view keeps its own rules in
// it: the previews load nothing remote, the composer still takes what is typed.
void TestComposer::oneRenderer_previewMessageWindowAndComposerKeepTheirRules()
{
    // The canary listens locally and records requests; any request means a remote fetch.
    Canary canary;
    QVERIFY(canary.isListening());
    // A body with a remote picture served from the canary's port.
    const QString body =
        QStringLiteral("<p>pictured</p><img id=\"remote\" src=\"http://127.0.0.1:%1/r.png\">")
            .arg(canary.serverPort());
    Composing s([&body](Tdm& dm) {
        addMessage(dm.Inbox, QStringLiteral("ann@example.com"), QStringLiteral("remote picture"));
        dm.Inbox->edit();
        dm.Inbox->setValue(QStringLiteral("Msg"), body);
        dm.Inbox->post();
    });
    s.win.click(Tdm::pgInbox, 0);
    HtmlView* preview = s.win.w->preview->wbMain;
    QTRY_VERIFY_WITH_TIMEOUT(documentHtml(preview).contains(QStringLiteral("<p>pictured</p>")), 20000);
    // A separate message window for the same row.
    TfrmShwEml message(s.win.w->session, s.win.w.get(), Tdm::pgInbox, s.win.store.dm->Inbox->currentRowId());
    message.show();
    QVERIFY(QTest::qWaitForWindowExposed(&message));
    QTRY_VERIFY_WITH_TIMEOUT(
        documentHtml(message.preview->wbMain).contains(QStringLiteral("<p>pictured</p>")), 20000);
    // Typing in the composer alongside the two previews.
    typeIntoBody(*s.c, QStringLiteral("Typed beside two previews"));
    QTRY_VERIFY(bodyHtml(*s.c).contains(QStringLiteral("Typed beside two previews")));

    // The renderer of an earlier case's views may still be on its way out. The preview and the message window
    // share one; the composer has its own, which received mail cannot end.
    QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 2, 20000);
    // The preview and the message window report the same renderer id, while the composer's
    // differs.
    QCOMPARE(rendererPid(preview), rendererPid(message.preview->wbMain));
    QVERIFY(rendererPid(s.c->wbEdt) != rendererPid(preview));
    // No connection and no request: neither preview loaded the remote picture, whose width is 0 in
    // both.
    QVERIFY(!canary.waitForNewConnection(300));
    QCOMPARE(canary.requests, QStringList());
    for (HtmlView* view : {preview, message.preview->wbMain})
        QCOMPARE(evaluated(view, QStringLiteral("document.getElementById('remote').naturalWidth")).toInt(),
                 0);
    s.c->CloseAllowed = true;
}

// Received mail that ends the renderer of the preview or of a message window takes nothing of what is typed
// in the composer; the preview shows the next message as usual.
void TestComposer::rendererEnds_previewsTakeNothingOfTheComposersText()
{
    Composing s([](Tdm& dm) {
        // Two Inbox messages, each body a paragraph of its own text.
        for (const QString& text : {QStringLiteral("first body"), QStringLiteral("second body")}) {
            addMessage(dm.Inbox, QStringLiteral("ann@example.com"), text);
            dm.Inbox->edit();
            dm.Inbox->setValue(QStringLiteral("Msg"), QStringLiteral("<p>%1</p>").arg(text));
            dm.Inbox->post();
        }
    });
    s.win.click(Tdm::pgInbox, 0);
    HtmlView* preview = s.win.w->preview->wbMain;
    QTRY_VERIFY_WITH_TIMEOUT(documentHtml(preview).contains(QStringLiteral("body</p>")), 20000);
    // The first message's document, compared later to see the preview move on.
    const QString shownFirst = documentHtml(preview);
    TfrmShwEml message(s.win.w->session, s.win.w.get(), Tdm::pgInbox, s.win.store.dm->Inbox->currentRowId());
    message.show();
    QVERIFY(QTest::qWaitForWindowExposed(&message));
    QTRY_VERIFY_WITH_TIMEOUT(documentHtml(message.preview->wbMain).contains(QStringLiteral("body</p>")),
                             20000);
    typeIntoBody(*s.c, QStringLiteral("Typed before the preview crashed"));

    // Counts rendererEnded on the composer's view; it must stay zero.
    QSignalSpy composerEnded(s.c->wbEdt, &HtmlView::rendererEnded);
    // Ends the preview's renderer, which the message window shares.
    QVERIFY(endRenderer(preview));
    QVERIFY(bodyHtml(*s.c).contains(QStringLiteral("Typed before the preview crashed")));
    ComposedMessage m;
    // What Send reads still holds the typed text.
    QVERIFY(readNow(*s.c, m));
    QVERIFY2(m.html.contains(QStringLiteral("Typed before the preview crashed")), qPrintable(m.html));
    QCOMPARE(composerEnded.count(), 0);

    // The next message shows in the preview, the message window shows its next one.
    s.win.click(Tdm::pgInbox, 1);
    // Up to twenty seconds for a different message's body in the preview.
    QTRY_VERIFY_WITH_TIMEOUT(documentHtml(preview).contains(QStringLiteral("body</p>")) &&
                                 documentHtml(preview) != shownFirst,
                             20000);
    // A blank page, then new HTML, loads in a new renderer.
    message.preview->wbMain->navigateBlank();
    message.preview->wbMain->AppendHtml(QStringLiteral("<p>after the crash</p>"));
    QTRY_VERIFY_WITH_TIMEOUT(
        documentHtml(message.preview->wbMain).contains(QStringLiteral("<p>after the crash</p>")), 20000);
    s.c->CloseAllowed = true;
}

// The composer's own renderer ends: the text comes back as last kept, and the user is told. Ended again, the
// text waits on the Code page, which no renderer holds. Either way it is what Send reads.
void TestComposer::rendererEnds_composersOwnPutsTheKeptTextBack()
{
    Composing s;
    typeIntoBody(*s.c, QStringLiteral("Kept while typing"));
    // Kept a few seconds after the edit, with nothing asked of the window.
    QTRY_VERIFY_WITH_TIMEOUT(s.c->keptHtml().contains(QStringLiteral("Kept while typing")), 20000);

    // After the first end the editor restarts and puts the kept text back, the status bar says it
    // started again, and design mode is on once more.
    QVERIFY(endRenderer(s.c->wbEdt));
    QTRY_VERIFY_WITH_TIMEOUT(bodyHtml(*s.c).contains(QStringLiteral("Kept while typing")), 20000);
    QVERIFY(s.c->sbCompose->currentMessage().contains(QStringLiteral("started again")));
    QCOMPARE(evaluated(s.c->wbEdt, QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));
    ComposedMessage m;
    QVERIFY(readNow(*s.c, m));
    QVERIFY2(m.html.contains(QStringLiteral("Kept while typing")), qPrintable(m.html));

    // After a second end the text moves to the Code page, index 1, and the status bar points
    // there.
    QVERIFY(endRenderer(s.c->wbEdt));
    QTRY_COMPARE(s.c->AdvOfficePager1->currentIndex(), 1);
    QVERIFY(s.c->aMemo->text().contains(QStringLiteral("Kept while typing")));
    QVERIFY(s.c->sbCompose->currentMessage().contains(QStringLiteral("Code page")));
    QVERIFY(readNow(*s.c, m));
    QVERIFY2(m.html.contains(QStringLiteral("Kept while typing")), qPrintable(m.html));
    // Closing asks about a draft: the edits that said so went with the renderer.
    s.answer = TmsgSveDrafts::KeepWriting;
    // Answered KeepWriting, so the prompt shows and the composer stays.
    s.c->close();
    QTRY_COMPARE(s.prompts, QStringList{QStringLiteral("qv::TmsgSveDrafts")});
    s.c->CloseAllowed = true;
}

// A read waiting on a renderer that ends is answered then (ok false), not at the time limit; the view shows a
// new document on its next navigation.
void TestComposer::rendererEnds_aPendingReadIsAnsweredAtOnce()
{
    // A lone view, with no composer around it.
    HtmlView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // A first script answers, so the renderer is running.
    QCOMPARE(evaluated(&view, QStringLiteral("1 + 1")).toInt(), 2);
    // The renderer busy: what is asked next waits in it.
    view.evaluate(QStringLiteral("for (;;) {}"), &view, [](const QVariant&) {});
    std::optional<bool> answered;
    // The read's ok flag, empty until it is answered.
    view.readDocumentHtml(&view, [&answered](bool ok, const QString&) { answered = ok; });
    // Set when rendererEnded arrives, to what answered held at that moment; false means the read
    // had been answered by then.
    std::optional<std::optional<bool>> atTheEnd;
    connect(&view, &HtmlView::rendererEnded, this, [&] { atTheEnd = answered; });
    QVERIFY(endRenderer(&view));
    // Up to twenty seconds for the end signal.
    QTRY_VERIFY_WITH_TIMEOUT(atTheEnd.has_value(), 20000);
    QCOMPARE(*atTheEnd, std::optional<bool>(false));
    // Asked while no document stands: answered without waiting for one.
    std::optional<bool> late;
    // A read with no document answers false.
    view.readDocumentHtml(&view, [&late](bool ok, const QString&) { late = ok; });
    QTRY_VERIFY(late.has_value());
    QCOMPARE(*late, false);
    // The next navigation shows a new document in a new renderer.
    view.navigateBlank();
    view.AppendHtml(QStringLiteral("<p>a new document</p>"));
    bool ok = false;
    QTRY_VERIFY_WITH_TIMEOUT(documentHtml(&view, &ok).contains(QStringLiteral("<p>a new document</p>")),
                             20000);
    QVERIFY(ok);
}

// The newest text survives a renderer's end wherever it stands: on the Code page (typed there or only read
// there, after an earlier end or not), or just loaded back from it into a new editor. It goes out once.
void TestComposer::rendererEnds_theNewestTextStays_data()
{
    // How many times the renderer ends before the main step.
    QTest::addColumn<int>("endsBefore");
    // Whether text is written on the Code page or the page is only viewed.
    QTest::addColumn<bool>("typedOnCode");
    QTest::addColumn<bool>("backInDesign"); // ended right after returning from the Code page
    QTest::newRow("on Code, typed there") << 0 << true << false;
    QTest::newRow("on Code, typed there, ended before") << 1 << true << false;
    QTest::newRow("on Code, only read") << 0 << false << false;
    QTest::newRow("on Code, only read, ended before") << 1 << false << false;
    // Returns to Design, then the renderer ends right away.
    QTest::newRow("just back in Design") << 0 << true << true;
}

void TestComposer::rendererEnds_theNewestTextStays()
{
    QFETCH(int, endsBefore);
    QFETCH(bool, typedOnCode);
    QFETCH(bool, backInDesign);
    Composing s;
    typeIntoBody(*s.c, QStringLiteral("Kept while typing"));
    QTRY_VERIFY_WITH_TIMEOUT(s.c->keptHtml().contains(QStringLiteral("Kept while typing")), 20000);
    // Each earlier end is waited out until the text is back.
    for (int i = 0; i < endsBefore; ++i) {
        QVERIFY(endRenderer(s.c->wbEdt));
        QTRY_VERIFY_WITH_TIMEOUT(bodyHtml(*s.c).contains(QStringLiteral("Kept while typing")), 20000);
    }
    // The copy stays older than the text from here on.
    s.c->timerKeep->stop();
    // Typed after the last kept copy, so only the live text holds it.
    typeIntoBody(*s.c, QStringLiteral(" typed after the copy"));
    s.c->AdvOfficePager1->setCurrentIndex(1);
    // The Code page shows the live text.
    QTRY_VERIFY(s.c->aMemo->text().contains(QStringLiteral("typed after the copy")));
    const QString written = QStringLiteral("Written on the Code page");
    if (typedOnCode) {
        QString source = s.c->aMemo->text();
        QVERIFY(source.contains(QStringLiteral("</body>")));
        // A paragraph is inserted before </body> in the source.
        s.c->aMemo->setText(
            source.replace(QStringLiteral("</body>"), QStringLiteral("<p>%1</p></body>").arg(written)));
    }
    // The text that must survive: the Code page's paragraph if it was written, otherwise the
    // typing after the copy.
    const QString expected = typedOnCode ? written : QStringLiteral("typed after the copy");
    if (backInDesign) s.c->AdvOfficePager1->setCurrentIndex(0);
    QVERIFY(endRenderer(s.c->wbEdt));
    // The status bar says the editor stopped.
    QTRY_VERIFY(s.c->sbCompose->currentMessage().contains(QStringLiteral("stopped")));
    if (!backInDesign) {
        // On the Code page the newest text stays there, and Design then reloads from it.
        QVERIFY(s.c->aMemo->text().contains(expected));
        s.c->AdvOfficePager1->setCurrentIndex(0);
    }
    // Up to twenty seconds for the design view to show it.
    QTRY_VERIFY_WITH_TIMEOUT(bodyHtml(*s.c).contains(expected), 20000);
    // Nothing pending goes in a second time.
    QTest::qWait(800);
    ComposedMessage m;
    QVERIFY(readNow(*s.c, m));
    // Exactly once: neither the kept copy nor the source was added on top.
    QCOMPARE(m.html.count(expected), 1);
    s.c->CloseAllowed = true;
}

#include "tst_composer.moc"
