#include "ComposerWindows.h"

#include "PreviewPane.h"

#include "StoreGuard.h"
#include "accounts/DefaultAccount.h"
#include "compose/Reply.h"
#include "frmComposMsgUnit.h"
#include "runs/Session.h"
#include "store/DataFolder.h"
#include "store/MessageRow.h"

#include <optional>

namespace qv {

ComposerWindows::ComposerWindows(Session* session, QWidget* window)
    : QObject(window), m_session(session), m_window(window)
{
}

ComposerWindows::~ComposerWindows() = default;

bool ComposerWindows::busy() const
{
    return frmComposMsg && (frmComposMsg->isVisible() || frmComposMsg->dialogOpen());
}

void ComposerWindows::open(const ComposeStart& start)
{
    if (busy()) {
        // Its text, its draft prompt or its address book would go with it: the new one waits its turn.
        m_waiting.append(start);
        frmComposMsg->raise();
        frmComposMsg->activateWindow();
        return;
    }
    delete frmComposMsg;
    frmComposMsg = new TfrmComposMsg(m_session, start, m_window);
    connect(frmComposMsg, &TfrmComposMsg::sendPressed, this, &ComposerWindows::sendPressed);
    // Queued: the one that closed may be released by the next one.
    connect(frmComposMsg, &TfrmComposMsg::closed, this, &ComposerWindows::openWaiting, Qt::QueuedConnection);
    show();
}

void ComposerWindows::reply(Dataset* t, int kind, const PreviewPane* shownIn)
{
    std::optional<ComposeStart> r;
    guarded(m_session->view(), [&] {
        if (!t || !t->active() || t->isEmpty()) return;
        // Reply to All leaves out every address of the user's own.
        QStringList own = accountAddresses(m_session->dm().Account);
        own << m_session->account().EmailAddress;
        const MessageRow row = MessageRow::read(*t);
        const PgpRead::Reading* shown = shownIn ? shownIn->shownDecrypted(row.folder, row.rowId) : nullptr;
        r = replyStart(row, ReplyKind(kind), tempFolder(), own, downloadsFolder(), shown);
        r->encrypt = t->database() && replyEncrypts(*t->database(), row);
    });
    if (r) open(*r);
}

void ComposerWindows::openDraft(Dataset* drafts)
{
    qint64 row = 0;
    guarded(m_session->view(), [&] { row = drafts->active() ? drafts->currentRowId() : 0; });
    open(draftStart(row));
}

void ComposerWindows::show()
{
    // Without a loop of its own: a hand-over, a timer or a run's end meanwhile is answered as usual.
    frmComposMsg->open();
}

void ComposerWindows::openWaiting()
{
    if (m_waiting.isEmpty() || busy()) return;
    open(m_waiting.takeFirst());
}

void ComposerWindows::sendStarted()
{
    m_sending = frmComposMsg;
}

void ComposerWindows::backToEmail(qint64 draftRowId)
{
    if (m_sending && m_sending == frmComposMsg && !busy()) {
        // The same composer, with everything it held.
        frmComposMsg->CloseAllowed = false;
        show();
        return;
    }
    // That composer was replaced: the message waits in Drafts, and opens from there.
    if (draftRowId) open(draftStart(draftRowId));
}

} // namespace qv
