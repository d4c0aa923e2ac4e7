/*
 * Keeps at most one of the account list and the account editor open over the main window, and
 * shows the add-account offer while the account table is empty. column must run before setContent
 * and showOfferIfNone, because it makes the side widget and the offer they use. Both windows are
 * opened with open(), are deleted on close, and are tracked through QPointer fields that are
 * cleared on finished. raiseOpen turns any request made while one window is open into bringing
 * that window forward.
 */
#include "AccountWindows.h"

#include "AccountOffer.h"
#include "StoreGuard.h"
#include "frmAccSettingsUnit.h"
#include "frmAccUnit.h"
#include "runs/Session.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qv {

AccountWindows::AccountWindows(Session& session, QWidget* window, MailView& view)
    : QObject(window), m_session(session), m_window(window), m_view(view)
{
    // Until column has made the offer, changes in the account count are ignored.
    connect(&session.dm(), &Tdm::accountCountChanged, this, [this](int count) {
        if (offer) offer->setVisible(count == 0);
    });
}

QWidget* AccountWindows::column()
{
    m_side = new QWidget(m_window);
    auto* column = new QVBoxLayout(m_side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    offer = new AccountOffer(m_side);
    offer->hide();
    // In line with the preview's header.
    auto* offerRow = new QHBoxLayout;
    offerRow->setContentsMargins(6, 4, 4, 0);
    offerRow->addWidget(offer);
    column->addLayout(offerRow);
    connect(offer, &AccountOffer::addAccount, this, &AccountWindows::addFirstAccount);
    return m_side;
}

void AccountWindows::setContent(QWidget* content)
{
    // Needs column to have run first: m_side and its QVBoxLayout exist only after it. Stretch 1
    // lets the content fill whatever height the offer leaves.
    static_cast<QVBoxLayout*>(m_side->layout())->addWidget(content, 1);
}

void AccountWindows::showOfferIfNone()
{
    Dataset* accounts = m_session.dm().Account;
    // An inactive table, or one with any row, keeps the offer hidden; the check runs inside
    // guarded with the view, like the other table reads here.
    guarded(m_view, [&] { offer->setVisible(accounts->active() && accounts->isEmpty()); });
}

bool AccountWindows::showing() const
{
    return m_list || m_editor;
}

bool AccountWindows::raiseOpen()
{
    // The editor wins when both are set; the cast gives both branches of ?: the same type.
    QDialog* open = m_editor ? static_cast<QDialog*>(m_editor.data()) : m_list.data();
    if (!open) return false;
    open->raise();
    open->activateWindow();
    return true;
}

void AccountWindows::openList()
{
    if (raiseOpen()) return;
    auto* list = new TfrmAccSettings(&m_session, m_window);
    list->setAttribute(Qt::WA_DeleteOnClose);
    m_list = list;
    // finished comes before the delete-on-close deletion, so raiseOpen stops seeing the window as
    // soon as it has finished.
    connect(list, &QDialog::finished, this, [this] { m_list = nullptr; });
    list->open();
}

void AccountWindows::addFirstAccount()
{
    // The automatic check opens no account list over the editor meanwhile.
    if (raiseOpen()) return;
    auto* editor = new TfrmAcc(&m_session, TfrmAcc::Mode::Add, m_window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = editor;
    connect(editor, &QDialog::finished, this, [this] {
        m_editor = nullptr;
        // As the account list does when it closes: the account added is the current one.
        guarded(m_view, [&] {
            // The account is loaded only when the table is active and holds rows, whether the
            // editor was accepted or cancelled.
            if (m_session.dm().Account->active() && !m_session.dm().Account->isEmpty())
                m_session.LoadCurrentAccount();
        });
    });
    editor->open();
}

} // namespace qv
