#pragma once

#include "store/Dataset.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

class QMimeData;

namespace qv {

struct ModelColumn
{
    // Date: the stored text stays as it is; the list shows it in the one local date format. Sender: the
    // address in field, shown by the sender's name (FromName) when the row has one, the address on hover.
    enum Kind { Text, Check, Icon, Date, Sender };
    QString field;
    QString title;
    Kind kind = Text;
    // What a click on the column's header sorts by; Default: the column does not sort.
    ListOrder::Key sortKey = ListOrder::Default;
};

// A grid's view of a Dataset. Rows arrive in batches as the view scrolls, values are read in blocks of
// list columns only; message bodies are never read to draw a list.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    static constexpr int kBatch = 256;
    static constexpr int kBlock = 128;
    static constexpr int kMaxBlocks = 64;
    static constexpr qint64 kResetIntervalMs = 100;
    // The stored value of a cell, whatever its kind.
    static constexpr int ValueRole = Qt::UserRole + 1;

    DatasetModel(Dataset* dataset, const QVector<ModelColumn>& columns, QObject* parent = nullptr);

    Dataset* dataset() const { return m_dataset; }
    const QVector<ModelColumn>& columns() const { return m_columns; }
    // Turns an icon column's stored index into what the view draws (a QIcon); unset draws nothing.
    void setIconProvider(std::function<QVariant(int)> provider) { m_icons = std::move(provider); }
    // Extra per-row looks (a bold font for unread rows, say), given the row's stored values by field.
    void setRowRole(int role, const QString& field, std::function<QVariant(const QVariant&)> look);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Sorts the table by a column's key (a column of none is left as it is), or with column -1 back to the
    // table's own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool sortable(int column) const;
    // A throttled reset is still to come: until it runs, the view keeps its row count.
    bool resetDue() const { return m_resetTimer.isActive(); }

    // The stored value of a field for a row (only fields the model reads).
    QVariant rowValue(int row, const QString& field) const;

    // Drags carry the identities of the dragged rows and the table they are in.
    static QString rowsMimeType();
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    // The rows a drag carries, with the name of their table; nothing for data of another kind.
    static std::optional<std::pair<QString, QVector<qint64>>> draggedRows(const QMimeData* data);

  signals:
    // The user set or cleared a check mark.
    void checkToggled(int row, bool checked);
    // Around every change of the rows' number or order (before any view hears of it, and after all have).
    void shapeChanging();
    void shapeChanged();
    // The store failed under a read or write of the list; sent once until the list reads well again.
    void storeFailed(const QString& text);

  private:
    void insertOne(int index);
    // Rows a batch added, at their positions in the dataset (ascending): one change of shape for them all.
    void insertMany(const QVector<int>& indexes);
    bool m_inserting = false;
    void datasetReset();
    void resetFromDataset();
    void dropCache();
    const QVariantList* rowValues(int row) const;
    const QVariantList* readRowValues(int row) const;
    int datasetCount() const;
    // Runs a store call for the view: a failure gives the fallback and is reported once.
    // A store failure is told once, until a read of rows works again. A count alone does not end it: an
    // index may answer it while the rows stay out of reach.
    template <class F, class R> R guarded(F&& call, R fallback, bool endsFailure = true) const;
    mutable bool m_failed = false;

    QPointer<Dataset> m_dataset;
    QVector<ModelColumn> m_columns;
    QStringList m_fields; // every field read per row: the columns', then the row roles'
    std::function<QVariant(int)> m_icons;
    struct RowRole
    {
        int role;
        int fieldIndex;
        std::function<QVariant(const QVariant&)> look;
    };
    QVector<RowRole> m_rowRoles;
    int m_loaded = 0;
    QElapsedTimer m_lastReset;
    QTimer m_resetTimer;
    mutable QHash<int, QVector<QVariantList>> m_blocks;
    mutable QList<int> m_blockOrder; // least recently read first
};

} // namespace qv
