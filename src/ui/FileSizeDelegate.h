#pragma once

#include <QStyledItemDelegate>

namespace qv {

// A list line that also shows the size of its file (kept in the item's kSizeRole), right-aligned and quiet;
// the line's own text stays what it was.
class FileSizeDelegate : public QStyledItemDelegate
{
  public:
    static constexpr int kSizeRole = Qt::UserRole + 7;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static QString sizeText(qint64 bytes);
};

} // namespace qv
