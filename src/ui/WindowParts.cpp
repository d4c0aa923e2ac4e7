#include "WindowParts.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>

namespace qv {

QIcon themed(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(fallback));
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
}

QLineEdit* headerField(QWidget* parent)
{
    auto* e = new QLineEdit(QStringLiteral("-"), parent);
    e->setReadOnly(true);
    e->setFrame(false);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    return e;
}

bool writeChosenFile(SessionView& view, const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    view.showError(QStringLiteral("The file could not be written: ") + file.errorString());
    return false;
}

std::optional<QByteArray> readChosenFile(SessionView& view, const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        view.showError(QStringLiteral("The file could not be read: ") + file.errorString());
        return std::nullopt;
    }
    return file.read(limit);
}

} // namespace qv
