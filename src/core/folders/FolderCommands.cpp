#include "folders/FolderCommands.h"

#include "store/MessageRows.h"

namespace qv {

namespace {
const QString kSelect = QStringLiteral("Select");
constexpr int kTrash = Tdm::pgTrash;
} // namespace

class FolderCommands::Scope
{
  public:
    explicit Scope(FolderCommands& c) : m_c(c) { ++m_c.m_busy; }
    ~Scope()
    {
        if (--m_c.m_busy == 0) emit m_c.finished();
    }

  private:
    FolderCommands& m_c;
};

std::shared_ptr<void> FolderCommands::hold() { return std::make_shared<Scope>(*this); }

FolderCommands::FolderCommands(Tdm& dm, MarkState& marks, QObject* parent)
    : QObject(parent), m_dm(dm), m_marks(marks)
{
}

Dataset* FolderCommands::tableOf(int page) const
{
    if (page == Tdm::pgSearch) return m_dm.Search;
    return m_dm.folderOfPage(page);
}

void FolderCommands::recount(int page)
{
    if (page < 0 || page > kTrash) return;
    m_marks.CheckedCount[size_t(page)] = MessageRows::markedCount(*tableOf(page));
}

int FolderCommands::deleteMessages(int page)
{
    Dataset* t = tableOf(page);
    if (!t || !t->active() || t->isEmpty()) return 0;
    Scope scope(*this);
    Dataset* trash = page == Tdm::pgInbox ? m_dm.Trash : nullptr;
    int removed = 0;
    if (page > kTrash || m_marks.CheckedCount[size_t(page)] < 2) {
        const qint64 id = t->currentRowId();
        if (!id) return 0;
        if (trash)
            MessageRows::move(*t, id, *trash);
        else
            MessageRows::remove(*t, id);
        removed = 1;
    } else {
        removed = MessageRows::moveMarked(*t, trash);
    }
    recount(page);
    return removed;
}

bool FolderCommands::moveCurrent(int page, Dataset& target)
{
    Dataset* t = tableOf(page);
    if (!t || !t->active() || t->isEmpty() || t == &target) return false;
    Scope scope(*this);
    MessageRows::move(*t, t->currentRowId(), target);
    recount(page);
    return true;
}

bool FolderCommands::addSenderOfCurrent(int page, Dataset& list)
{
    Dataset* t = tableOf(page);
    if (!t || !t->active() || t->isEmpty()) return false;
    Scope scope(*this);
    MessageRows::insert(list, {{QStringLiteral("Adrs"), t->value(QStringLiteral("FromEmailAddress"))}});
    return true;
}

void FolderCommands::toggleMark(int page)
{
    Dataset* t = tableOf(page);
    if (page > kTrash || !t || !t->active() || t->isEmpty()) return;
    setMark(page, t->currentRowId(), !t->value(kSelect).toBool());
}

void FolderCommands::setMark(int page, qint64 rowId, bool marked)
{
    Dataset* t = tableOf(page);
    if (page > kTrash || !t || !rowId) return;
    Scope scope(*this);
    MessageRows::setValue(*t, rowId, kSelect, marked);
    recount(page);
}

int FolderCommands::toggleAllMarks(int page)
{
    Dataset* t = tableOf(page);
    if (page < 0 || page > kTrash || !t->active()) return 0; // the results page has no marks of its own
    Scope scope(*this);
    int& state = m_marks.SelectAllState[size_t(page)];
    MessageRows::setAllMarks(*t, state == 0);
    state = state == 0 ? 1 : 0;
    recount(page);
    return state;
}

void FolderCommands::markRead(int page)
{
    if (page != Tdm::pgInbox && page != Tdm::pgSpam) return;
    Dataset* t = tableOf(page);
    const QVariant read = t->value(QStringLiteral("ImgIndex"));
    if (read.isNull() || read.toInt() != 0) return;
    Scope scope(*this);
    MessageRows::setValue(*t, t->currentRowId(), QStringLiteral("ImgIndex"), 5);
}

void FolderCommands::clearAllMarks()
{
    Scope scope(*this);
    for (int page = Tdm::pgInbox; page <= kTrash; ++page) {
        Dataset* t = tableOf(page);
        if (!t || !t->active()) continue;
        try {
            MessageRows::setAllMarks(*t, false);
            m_marks.CheckedCount[size_t(page)] = 0;
        } catch (const StoreError&) {
            // One folder that cannot be written keeps its marks; the others are still cleared.
        }
    }
}

} // namespace qv
