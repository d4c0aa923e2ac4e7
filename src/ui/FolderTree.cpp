/*
 * Shows the store's folder list as a tree and keeps the session's folder scope and a caption label
 * in step with the item chosen. Each tree item carries its index into m_entries, so entryOf turns
 * a clicked item back into its FolderEntry. reload rebuilds the tree with signals blocked and
 * restores the previous choice by matching its kind, scope, page and mailbox. A change of current
 * item sets the scope and emits folderChosen or serverFolderChosen, and showCaption then rewrites
 * the label from m_page, serverFolderShown and m_scopeAddress.
 */
#include "FolderTree.h"

#include "StoreGuard.h"
#include "runs/Session.h"

#include <QEvent>
#include <QHeaderView>
#include <QVBoxLayout>

namespace qv {

namespace {

// Item data role holding the entry's index in m_entries, written by reload and read by entryOf.
constexpr int kEntryRole = Qt::UserRole + 1;
// Indexed by page number, so showCaption uses it only for pages 0 to 4.
const char* const kPageNames[5] = {
    QT_TRANSLATE_NOOP("qv::FolderTree", "Inbox"), QT_TRANSLATE_NOOP("qv::FolderTree", "Drafts"),
    QT_TRANSLATE_NOOP("qv::FolderTree", "Sent"), QT_TRANSLATE_NOOP("qv::FolderTree", "Spam"),
    QT_TRANSLATE_NOOP("qv::FolderTree", "Trash")};

} // namespace

FolderTree::FolderTree(Session& session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("pnFolders"));
    auto* column = new QVBoxLayout(this);
    placeMargins(column);
    lblScope = new QLabel(this);
    lblScope->setObjectName(QStringLiteral("lblScope"));
    lblScope->setWordWrap(true);
    tvFolders = new QTreeWidget(this);
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    tvFolders->setHeaderHidden(true);
    tvFolders->setAccessibleName(tr("Folders"));
    column->addWidget(lblScope);
    column->addWidget(tvFolders, 1);
    connect(tvFolders, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { tvFoldersCurrentItemChanged(item); });
    reload();
}

const FolderEntry* FolderTree::entryOf(const QTreeWidgetItem* item) const
{
    if (!item) return nullptr;
    const int at = item->data(0, kEntryRole).toInt();
    // An index outside m_entries, from an item made before the last reload, gives null rather than
    // a read past the end.
    return at >= 0 && at < m_entries.size() ? &m_entries[at] : nullptr;
}

void FolderTree::reload()
{
    QVector<FolderEntry> entries;
    const bool read = guarded(m_session.view(), [&] {
        if (auto db = m_session.dm().Inbox->database()) entries = readFolderList(*db);
    });
    // A failed read or an empty list leaves the tree, its choice and the scope as they stand.
    if (!read || entries.isEmpty()) return;
    // The choice, by what it is rather than where it was.
    const FolderEntry* was = entryOf(tvFolders->currentItem());
    const FolderEntry chosen = was ? *was : FolderEntry{};
    // Without this, clear and setCurrentItem would run tvFoldersCurrentItemChanged and reset the
    // scope mid-rebuild.
    const QSignalBlocker quiet(tvFolders);
    tvFolders->clear();
    m_entries = entries;
    QVector<QTreeWidgetItem*> items;
    QTreeWidgetItem* current = nullptr;
    for (int i = 0; i < m_entries.size(); ++i) {
        const FolderEntry& e = m_entries[i];
        // e.parent indexes items, so every parent must come before its children in the list read.
        auto* item = e.parent < 0 ? new QTreeWidgetItem(tvFolders) : new QTreeWidgetItem(items[e.parent]);
        item->setText(0, e.text);
        // A narrow list cuts long addresses: the whole text is a hover away.
        item->setToolTip(0, e.text);
        item->setData(0, kEntryRole, i);
        if (e.kind == FolderEntry::Kind::ServerFolder && !e.subscribed)
            item->setForeground(0, palette().placeholderText());
        if (e.kind == FolderEntry::Kind::Account || e.kind == FolderEntry::Kind::AllAccounts) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
        }
        items << item;
        // With no earlier choice, chosen is a default FolderEntry, which an entry may or may not
        // match.
        if (e.kind == chosen.kind && e.scope == chosen.scope && e.page == chosen.page &&
            e.mailbox == chosen.mailbox)
            current = item;
    }
    tvFolders->expandAll();
    // items is not empty here, because entries was checked above.
    tvFolders->setCurrentItem(current ? current : items.first());
    if (!current && !m_session.folderScope().everyAccountShown()) {
        // The account shown is gone: every account's rows again.
        guarded(m_session.view(), [&] { m_session.setFolderScope(FolderScope::everyAccount()); });
        m_scopeAddress.clear();
    }
    showCaption();
}

void FolderTree::tvFoldersCurrentItemChanged(QTreeWidgetItem* item)
{
    const FolderEntry* found = entryOf(item);
    if (!found) return;
    // A copy: what it sets off may read the list again.
    const FolderEntry chosen = *found;
    const FolderEntry* e = &chosen;
    guarded(m_session.view(), [&] { m_session.setFolderScope(e->scope); });
    m_scopeAddress = e->scope.everyAccountShown() ? QString() : e->address;
    if (e->kind == FolderEntry::Kind::ServerFolder) {
        // Kept so the caption names the server folder while m_page lies outside 0 to 4.
        serverFolderShown = e->text;
        emit serverFolderChosen(*e);
    } else {
        // The window takes the results page back from the server folder as it leaves it.
        emit folderChosen(e->page);
    }
    showCaption();
}

void FolderTree::placeMargins(QLayout* column)
{
    // Room at the window's edge, which is on the right in a right-to-left language: layouts do not mirror
    // their margins.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Left to right gives margins (4, 4, 0, 0); right to left gives (0, 4, 4, 0).
    column->setContentsMargins(rtl ? 0 : 4, 4, rtl ? 4 : 0, 0);
}

void FolderTree::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange && layout()) placeMargins(layout());
    QWidget::changeEvent(event);
}

void FolderTree::pageShown(int page)
{
    m_page = page;
    showCaption();
}

void FolderTree::showCaption()
{
    // For example, m_page 5 with no server folder and no address reads "Search Results - All
    // Accounts".
    const QString page = m_page >= 0 && m_page < 5      ? tr(kPageNames[m_page])
                         : !serverFolderShown.isEmpty() ? serverFolderShown
                                                        : tr("Search Results");
    lblScope->setText(m_scopeAddress.isEmpty() ? tr("%1 - All Accounts").arg(page)
                                               : QStringLiteral("%1 - %2").arg(page, m_scopeAddress));
}

} // namespace qv
