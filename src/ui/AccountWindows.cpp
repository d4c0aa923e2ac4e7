#include "AccountWindows.h"

#include "AccountOffer.h"
#include "StoreGuard.h"
#include "frmAccSettingsUnit.h"
#include "frmAccUnit.h"
#include "runs/Session.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qv {

AccountWindows::AccountWindows(Session& session, QWidget* window, SessionView& view,
                               const std::function<void(QDialog*)>& dialogHook,
                               const std::function<void(QDialog*)>& listHook)
    : QObject(window), m_session(session), m_window(window), m_view(view), m_dialogHook(dialogHook),
      m_listHook(listHook)
{
    connect(&session.dm, &Tdm::accountCountChanged, this, [this](int count) {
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
    static_cast<QVBoxLayout*>(m_side->layout())->addWidget(content, 1);
}

void AccountWindows::showOfferIfNone()
{
    Dataset* accounts = m_session.dm.Account;
    guarded(m_view, [&] { offer->setVisible(accounts->active() && accounts->isEmpty()); });
}

void AccountWindows::openList()
{
    if (m_open) return;
    m_open = true;
    {
        TfrmAccSettings list(&m_session, m_window);
        list.dialogHook = m_dialogHook;
        if (m_listHook) m_listHook(&list);
        list.exec();
    }
    m_open = false;
}

void AccountWindows::addFirstAccount()
{
    if (m_open) return;
    // The automatic check opens no account list over the editor meanwhile.
    m_open = true;
    {
        TfrmAcc editor(&m_session, TfrmAcc::Mode::Add, m_window);
        if (m_dialogHook) m_dialogHook(&editor);
        editor.exec();
    }
    m_open = false;
    // As the account list does when it closes: the account added is the current one.
    guarded(m_view, [&] {
        if (m_session.dm.Account->active() && !m_session.dm.Account->isEmpty())
            m_session.LoadCurrentAccount();
    });
}

} // namespace qv
