#include "WindowParts.h"

#include <QFileDialog>

#include <QEvent>
#include <QMessageBox>
#include <QPalette>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QSaveFile>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qv {

QIcon themed(const char* name, QStyle::StandardPixmap fallback)
{
    // The style's icon only when the theme has none: drawing it for every button held up the first paint.
    const QIcon icon = QIcon::fromTheme(QLatin1String(name));
    if (!icon.isNull() && !icon.availableSizes().isEmpty()) return icon;
    return QApplication::style()->standardIcon(fallback);
}

void useBundledIconTheme()
{
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor")) return;
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
}

QToolButton* toolButton(QWidget* parent, const QString& caption, const char* icon,
                        QStyle::StandardPixmap fallback, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setIcon(themed(icon, fallback));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(64);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QWidget* ribbonPage(std::initializer_list<std::pair<QString, std::initializer_list<QToolButton*>>> groups)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);
    for (const auto& [title, buttons] : groups) {
        auto* box = new QGroupBox(title);
        box->setAlignment(Qt::AlignHCenter);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(4, 2, 4, 2);
        line->setSpacing(2);
        for (QToolButton* b : buttons)
            line->addWidget(b);
        row->addWidget(box);
    }
    row->addStretch(1);
    return page;
}

namespace {

// The status bar's run names are the exchange window's texts, in the user's language.
int runNameWidth(const QFontMetrics& metrics, const char* name)
{
    return metrics.horizontalAdvance(QCoreApplication::translate("qv::MailExchangeWindow", name));
}

// The placeholder is a hint for an empty box nobody is typing in: it goes while the box has focus.
class PlaceholderWhileUnfocused : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
            QPalette p = field->palette();
            QColor hint = QApplication::palette(field).color(QPalette::PlaceholderText);
            if (event->type() == QEvent::FocusIn) hint.setAlpha(0);
            p.setColor(QPalette::PlaceholderText, hint);
            field->setPalette(p);
        }
        return false;
    }
};

} // namespace

QLineEdit* searchField(QWidget* parent, QAction** clear)
{
    auto* field = new QLineEdit(parent);
    field->installEventFilter(new PlaceholderWhileUnfocused(field));
    field->setClearButtonEnabled(false);
    *clear =
        field->addAction(themed("edit-clear", QStyle::SP_DialogResetButton), QLineEdit::TrailingPosition);
    (*clear)->setToolTip(QCoreApplication::translate("WindowParts", "Clear"));
    (*clear)->setVisible(false);
    // Only a picture; its text is for screen readers.
    field->addAction(themed("edit-find", QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition)
        ->setText(QCoreApplication::translate("WindowParts", "Search"));
    return field;
}

QAction* hiddenAction(QWidget* window, const QString& name, const QKeySequence& key,
                      std::function<void()> act)
{
    auto* a = new QAction(name, window);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(a, &QAction::triggered, window, std::move(act));
    window->addAction(a);
    return a;
}

void clickOnKeys(QWidget* window, QAbstractButton* button, const QList<QKeySequence>& keys)
{
    for (const QKeySequence& key : keys) {
        auto* a = new QAction(window);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, button, [button] {
            if (button->isEnabled()) button->click();
        });
        window->addAction(a);
    }
}

void nameKeys(QAbstractButton* button, const QList<QKeySequence>& keys)
{
    QStringList names;
    // The hints write keys as "Ctrl + D".
    for (const QKeySequence& key : keys)
        names << key.toString(QKeySequence::NativeText).replace(u'+', QStringLiteral(" + "));
    const QString hint = button->toolTip();
    const QString line = names.join(QStringLiteral(", "));
    button->setToolTip(hint.isEmpty() ? line : hint + u'\n' + line);
}

void addKeys(QWidget* window, QAbstractButton* button, const QList<QKeySequence>& keys)
{
    clickOnKeys(window, button, keys);
    nameKeys(button, keys);
}

void chainTabs(const QList<QWidget*>& widgets)
{
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void tabBefore(QWidget* first, QWidget* then)
{
    auto inside = [](QWidget* panel, QWidget* w) { return panel == w || panel->isAncestorOf(w); };
    QWidget* window = first->window();
    QList<QWidget*> firsts;
    QWidget* thenFirst = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        if (inside(first, w))
            firsts << w;
        else if (!thenFirst && inside(then, w))
            thenFirst = w;
    }
    if (firsts.isEmpty() || !thenFirst) return;
    // Moved in after whatever leads to then's first stop; then's stops follow unchanged.
    // (Qt orders only widgets that take focus; one standing for its children moves them all.)
    QWidget* before = thenFirst->previousInFocusChain();
    auto stop = [&](QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !inside(first, w) &&
               !w->isAncestorOf(then);
    };
    while (before != window && !stop(before))
        before = before->previousInFocusChain();
    chainTabs(QList<QWidget*>{before} + firsts);
}

QSplitter* layOutMainWindow(QMainWindow* window, QWidget* toolbar, QWidget* left, QWidget* right)
{
    auto* split = new QSplitter(Qt::Horizontal, window);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({433, 452});
    auto* central = new QWidget(window);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolbar);
    column->addWidget(split, 1);
    window->setCentralWidget(central);
    return split;
}

std::array<QWidget*, 6> addStatusPanels(QStatusBar* bar)
{
    std::array<QWidget*, 6> panels{};
    const int widths[6] = {100, 240, 90, 200, 20, 50};
    for (int i = 0; i < 6; ++i) {
        QWidget* panel;
        if (i == 3) {
            auto* progress = new QProgressBar(bar);
            progress->setTextVisible(false);
            progress->setVisible(false);
            panel = progress;
        } else if (i == 4) {
            panel = new QWidget(bar);
            auto* busy = new QProgressBar(panel);
            busy->setRange(0, 0);
            busy->setTextVisible(false);
            busy->setGeometry(2, 4, 16, 10);
            busy->hide();
        } else {
            panel = new QLabel(bar);
        }
        // The run's name is read whole ("Import Emails:"), whatever the font.
        const int fits = i == 2 ? qMax(runNameWidth(panel->fontMetrics(), "Export Emails:"),
                                       runNameWidth(panel->fontMetrics(), "Import Emails:")) +
                                      8
                                : 0;
        panel->setFixedWidth(qMax(widths[i], fits));
        bar->addWidget(panel, i == 5 ? 1 : 0);
        panels[size_t(i)] = panel;
    }
    panels[5]->setMinimumWidth(50);
    panels[5]->setMaximumWidth(QWIDGETSIZE_MAX);
    return panels;
}

QString elidedAtWord(const QFontMetrics& metrics, const QString& text, int width)
{
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString dots = QStringLiteral("\u2026");
    QString shown = text;
    while (!shown.isEmpty()) {
        const int space = shown.lastIndexOf(u' ');
        if (space <= 0) break;
        shown.truncate(space);
        const QString candidate = shown.trimmed() + dots;
        if (metrics.horizontalAdvance(candidate) <= width) return candidate;
    }
    // One long word: cut it where it must be.
    return metrics.elidedText(text, Qt::ElideRight, width);
}

void askPermanentDelete(QWidget* parent, const QString& question, std::function<void()> yes)
{
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Quorvane"), question,
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    QObject::connect(box, &QMessageBox::finished, box, [yes = std::move(yes)](int answer) {
        if (answer == QMessageBox::Yes) yes();
    });
    box->open();
}

void ActionButtonRow::apply(const ActionButtons& b) const
{
    reply->setEnabled(b.reply);
    replyAll->setEnabled(b.replyAll);
    forward->setEnabled(b.forward);
    del->setEnabled(b.del);
    spam->setEnabled(b.spam);
    notSpam->setEnabled(b.notSpam);
    spamAddress->setEnabled(b.spamAddress);
    trustedAddress->setEnabled(b.trustedAddress);
    print->setEnabled(b.print);
    printPreview->setEnabled(b.print);
    if (restore) restore->setEnabled(b.restore);
}

QLineEdit* headerField(QWidget* parent)
{
    auto* e = new QLineEdit(QStringLiteral("-"), parent);
    e->setReadOnly(true);
    e->setFrame(false);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // Each value reads in its own direction but lines up with the others where the window's lines start: a
    // line edit alone aligns by its text, so an address in an Arabic window stood apart at the far side.
    e->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                    (e->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    return e;
}

bool writeChosenFile(MailView& view, const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    view.showError(QCoreApplication::translate("WindowParts", "The file could not be written: %1")
                       .arg(file.errorString()));
    return false;
}

std::optional<QByteArray> readChosenFile(MailView& view, const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        view.showError(QCoreApplication::translate("WindowParts", "The file could not be read: %1")
                           .arg(file.errorString()));
        return std::nullopt;
    }
    return file.read(limit);
}

QFileDialog* keptFileDialog(QWidget* owner, const QString& name,
                            const std::function<void(QFileDialog&)>& setUp)
{
    auto* dialog = owner->findChild<QFileDialog*>(name, Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new QFileDialog(owner);
        dialog->setObjectName(name);
        // The file name's completion list is a window of its own: the dialog is only hidden when it ends, so
        // the list would stay on screen.
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
            for (QCompleter* c : dialog->findChildren<QCompleter*>())
                if (c->popup()) c->popup()->hide();
        });
        setUp(*dialog);
    }
    dialog->selectFile(QString());
    return dialog;
}

} // namespace qv
