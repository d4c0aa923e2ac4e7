#pragma once

#include "ComposerWindows.h"
#include "DialogWatch.h"
#include "MainUnit.h"
#include "UnitfrmShwEml.h"
#include "accounts/DefaultAccount.h"
#include "core/store/StoreFixture.h"
#include "frmAccSettingsUnit.h"
#include "frmAccUnit.h"
#include "frmAddAdrsUnit.h"
#include "frmAddNCnUnit.h"
#include "frmAdrsBookUnit.h"
#include "frmComposMsgUnit.h"
#include "frmLoginUnit.h"
#include "frmOptionsUnit.h"
#include "frmSendPrgsUnit.h"
#include "msgSveDraftsUnit.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

namespace qv::test {

// One receive run through the session's queue, waited for in the test's event loop.
inline bool receiveNow(Session* session, int timeoutMs = 60000)
{
    QSignalSpy ended(&session->runs(), &RunQueue::receiveRunEnded);
    session->check().timerRecvMailTimer();
    return !ended.isEmpty() || ended.wait(timeoutMs);
}

// The dialogs the main window and what it opens ask the user with: its questions, file choosers, prompts and
// windows. Not what the account editor opens, nor the account list's editor and file choosers, nor the
// progress windows: tests find those (shownChild) once the click that opened them returns, or watch for them.
inline bool userDialog(const QDialog* d)
{
    if (qobject_cast<const TfrmAcc*>(d->parentWidget())) return false;
    if (qobject_cast<const TfrmAccSettings*>(d->parentWidget())) return qobject_cast<const QMessageBox*>(d);
    return DialogWatch::of<QMessageBox, QFileDialog, QColorDialog, TfrmLogin, TfrmShwEml, TfrmAdrsBook,
                           TfrmOptions, TfrmSendPrgs, TfrmComposMsg, TmsgSveDrafts, TfrmAddNCn, TfrmAddAdrs,
                           TfrmAcc>()(d);
}

// A data module with a main window over it.
struct Window
{
    Store store;
    std::unique_ptr<TfrmMain> w;
    QStringList dialogs; // classes of the modal dialogs that were opened (and closed at once)
    // Answers each dialog as it shows; a test sets its own answer.
    DialogWatch watch{[this](QDialog* d) {
                          dialogs << QString::fromLatin1(d->metaObject()->className());
                          QTimer::singleShot(0, d, &QDialog::reject);
                      },
                      userDialog};

    explicit Window(const std::function<void(Tdm&)>& fill = nullptr)
    {
        if (fill) {
            fill(*store.dm);
            for (Dataset* q : store.dm->queries())
                q->requery();
        }
        w = std::make_unique<TfrmMain>(store.dm.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // Until the folder commands on the worker (select-all, deletes of marked rows, import, export, search)
    // have ended and the window has taken their results in.
    void settle() const
    {
        QTRY_VERIFY_WITH_TIMEOUT(!w->session->folders()->busy(), 30000);
        QCoreApplication::processEvents(); // what the end queued (an error shown, say)
    }
    // What was queued for the window's thread so far (an error report, say) has been delivered.
    void delivered() const
    {
        const auto past = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(
            w.get(), [past] { *past = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(*past);
    }
    QString itemCount() const { return static_cast<QLabel*>(w->sbPanels[0])->text(); }
    void click(int page, int row, int column = 3)
    {
        w->opMain->setCurrentIndex(page);
        QTableView* grid = w->grids[size_t(page)];
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

// The window thread's timer events: a 1 ms timer counts while the object lives; at(...) notes the count when
// a timer object's own timer event arrives (before the handlers connected to it run).
struct Ticks : QObject
{
    QTimer timer;
    int count = 0;
    int atStart = -1;
    Ticks()
    {
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { ++count; });
        timer.start();
    }
    void startWith(QTimer* t) { t->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Timer && atStart < 0) atStart = count;
        return false;
    }
};

// Many messages in one transaction: subject "<tag> n", a body of about bodyBytes holding the tag.
inline void fillMany(Dataset* folder, int n, const QString& tag, int bodyBytes)
{
    auto db = folder->database();
    Transaction tx(db);
    Statement st = db->prepare(
        QStringLiteral(
            "INSERT INTO %1 (Number, Subject, FromEmailAddress, Msg, PureMsg, ImgIndex, \"Select\") "
            "VALUES (?1, ?2, 'a@example.com', ?3, ?3, 0, 0)")
            .arg(folder->tableName()));
    const QString body =
        (tag + QStringLiteral(" words of a body ")).repeated(qMax(1, bodyBytes / (int(tag.size()) + 16)));
    for (int i = 1; i <= n; ++i) {
        st.bind(1, i).bind(2, QStringLiteral("%1 %2").arg(tag).arg(i)).bind(3, body);
        st.run();
    }
    tx.commit();
    folder->requery();
}

// Changes one thing of the session's current account.
template <class F> void editAccount(Session* session, F&& edit)
{
    MailAccount account = session->account();
    edit(account);
    session->setAccount(account);
}

// A window whose current account is account (a test server's), with the automatic check off.
inline std::unique_ptr<Window> windowOn(const MailAccount& account,
                                        const std::function<void(Tdm&)>& fill = nullptr)
{
    auto win = std::make_unique<Window>(fill);
    win->w->session->setAccount(account);
    win->w->session->check().stop(AutomaticCheck::Countdown::Refresh);
    return win;
}

// The widget that takes a view's keys and clicks: the last of its focus proxies.
inline QWidget* inputOf(QWidget* w)
{
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

// The grid's highlighted row, or -1.
inline int highlightedRow(QTableView* grid)
{
    const QModelIndex i = grid->selectionModel()->currentIndex();
    return i.isValid() && grid->selectionModel()->isRowSelected(i.row(), {}) ? i.row() : -1;
}

inline void addAccount(Dataset* accounts, const QString& address, const QString& type,
                       const QVariant& password)
{
    accounts->insert();
    accounts->setValue(QStringLiteral("YourName"), QStringLiteral("Name of ") + address);
    accounts->setValue(QStringLiteral("EmailAddress"), address);
    accounts->setValue(QStringLiteral("POP3"), QStringLiteral("pop.example.com"));
    accounts->setValue(QStringLiteral("POP3Port"), QStringLiteral("110"));
    accounts->setValue(QStringLiteral("Username"), address);
    accounts->setValue(QStringLiteral("Password"), password);
    accounts->setValue(QStringLiteral("Type"), type);
    accounts->post();
}

inline void fillAll(Tdm& dm, int rows)
{
    for (Dataset* t : {dm.Inbox, dm.Drafts, dm.Sent, dm.Spam, dm.Trash})
        for (int i = 0; i < rows; ++i)
            addMessage(t, QStringLiteral("s%1@example.com").arg(i), QStringLiteral("subject %1").arg(i));
}

inline QString enabledButtons(TfrmMain* w)
{
    QString out;
    const std::pair<const char*, QToolButton*> buttons[] = {
        {"R", w->btnR},     {"A", w->btnR2A},   {"F", w->btnF},        {"D", w->btnDelete},
        {"S", w->btnSpam},  {"N", w->btnNSpam}, {"B", w->btnSpamAdrs}, {"T", w->btnNoSpamAdrs},
        {"P", w->btnPrint}, {"V", w->btnPrintP}};
    for (const auto& [letter, b] : buttons)
        if (b->isEnabled()) out += QLatin1String(letter);
    return out;
}

} // namespace qv::test
