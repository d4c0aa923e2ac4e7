#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <functional>
#include <utility>

namespace qv::test {

// Meets each dialog of the kinds asked for as the program opens it (modal, through open() or exec()), the way
// a user would, and hands it to answer (which may be replaced at any time). Other dialogs (progress and test
// windows, say) and windows a test shows itself are left alone.
class DialogWatch : public QObject
{
  public:
    using Answer = std::function<void(QDialog*)>;
    using Kinds = std::function<bool(const QDialog*)>;

    explicit DialogWatch(Answer answerWith, Kinds kinds)
        : answer(std::move(answerWith)), m_kinds(std::move(kinds))
    {
        qApp->installEventFilter(this);
    }
    ~DialogWatch() override { qApp->removeEventFilter(this); }
    DialogWatch(const DialogWatch&) = delete;
    DialogWatch& operator=(const DialogWatch&) = delete;

    // Dialogs of any of the classes T.
    template <class... T> static Kinds of()
    {
        return [](const QDialog* d) { return (... || (qobject_cast<const T*>(d) != nullptr)); };
    }

    Answer answer;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Shown by the program (a window mapped again by the desktop is no new dialog).
        if (event->type() != QEvent::Show || event->spontaneous()) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && dialog->windowModality() != Qt::NonModal && m_kinds(dialog) &&
            answer)
            answer(dialog);
        return false;
    }

  private:
    Kinds m_kinds;
};

// The window of class W that parent opened and that shows now (one closed a moment ago may still wait to be
// deleted): a window opened with open() or show() is there once the click that opened it returns.
template <class W> W* shownChild(const QObject* parent)
{
    const QList<W*> all = parent->findChildren<W*>();
    for (W* w : all)
        if (w->isVisible()) return w;
    return nullptr;
}

} // namespace qv::test
