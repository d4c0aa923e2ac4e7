/*
 * Paints list lines with a file size at their right. The full-width background is drawn first,
 * then the usual item painting in a rectangle narrowed by the size's width, then the size text on
 * top. sizeHint widens a line by the same amount. Items without kSizeRole data paint exactly as a
 * plain QStyledItemDelegate.
 */
#include "FileSizeDelegate.h"

#include "text/LocalFormat.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>

namespace qv {

QString FileSizeDelegate::sizeText(qint64 bytes)
{
    return qv::sizeText(bytes);
}

void FileSizeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const QVariant size = index.data(kSizeRole);
    if (!size.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QString text = sizeText(size.toLongLong());
    // Adds 12 pixels to the text width: 6 kept to the right of the size (the -6 below) and 6
    // between the size and the item's text. Text 40 px wide reserves 52 px.
    const int room = option.fontMetrics.horizontalAdvance(text) + 12;
    QStyleOptionViewItem left = option;
    left.rect.setRight(option.rect.right() - room);
    // The selection's background spans the whole line.
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The background is drawn with its text and icon cleared, so selection and hover cover the
    // whole row, including the size area that the narrowed item painting leaves out.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    QStyledItemDelegate::paint(painter, left, index);
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    // The placeholder colour makes the size quieter than the line's text; on a selected line the
    // highlighted-text colour keeps it readable.
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
    painter->drawText(option.rect.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    painter->restore();
}

QSize FileSizeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    const QVariant size = index.data(kSizeRole);
    if (size.isValid()) s.rwidth() += option.fontMetrics.horizontalAdvance(sizeText(size.toLongLong())) + 12;
    return s;
}

} // namespace qv
