/*
 * Presents a Dataset as a flat table that grows lazily. m_loaded counts the rows the view has: it
 * starts at one batch, fetchMore raises it as the view scrolls, and the dataset's append and
 * insert signals raise it only when the new rows land among or just after those rows. Cell values
 * come from readRowValues, which reads blocks of kBlock rows holding only the m_fields, keeps up
 * to kMaxBlocks of them and drops the least recently read. Dataset resets are throttled through a
 * single-shot timer. Each change of the row count sits between shapeChanging and shapeChanged,
 * outside Qt's begin/end calls. Store calls go through guarded, so a StoreError becomes a fallback
 * value and at most one storeFailed signal.
 */
#include "store/DatasetModel.h"

#include "text/DateDisplay.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace qv {

namespace {
const QString kFromName = QStringLiteral("FromName");

// Both the constructor and setRowRole refuse a field this matches, so neither body field ever
// enters m_fields or a block read.
bool isBody(const QString& field)
{
    return field.compare(QLatin1String("Msg"), Qt::CaseInsensitive) == 0 ||
           field.compare(QLatin1String("PureMsg"), Qt::CaseInsensitive) == 0;
}
} // namespace

// m_fields is built in column order with no duplicates, compared case-insensitively. A column with
// an empty field is kept but adds no field. A Sender column also adds FromName, so data() can show
// the name.
DatasetModel::DatasetModel(Dataset* dataset, const QVector<ModelColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset)
{
    for (const ModelColumn& c : columns) {
        if (isBody(c.field)) {
            qWarning("A list never shows a message body; column %s dropped", qPrintable(c.field));
            continue;
        }
        m_columns << c;
        if (!c.field.isEmpty() && !m_fields.contains(c.field, Qt::CaseInsensitive)) m_fields << c.field;
        if (c.kind == ModelColumn::Sender && !m_fields.contains(kFromName, Qt::CaseInsensitive))
            m_fields << kFromName;
    }
    connect(dataset, &Dataset::rowsReset, this, &DatasetModel::datasetReset);
    m_resetTimer.setSingleShot(true);
    connect(&m_resetTimer, &QTimer::timeout, this, &DatasetModel::resetFromDataset);
    // Only a row appended right after the loaded rows joins them. With 256 loaded and a new row at
    // 256, the view grows to 257. A row at 1000 waits for fetchMore.
    connect(dataset, &Dataset::rowAppended, this, [this](int index) {
        dropCache();
        if (index == m_loaded) insertOne(index);
    });
    connect(dataset, &Dataset::rowsAppended, this, [this](int first, int count) {
        // Rows past the ones the view has are fetched as it scrolls; only a view that had them all grows now
        // (by one batch at most). A reset under way counts them anyway.
        if (m_resetTimer.isActive() || first != m_loaded || count <= 0) return;
        // With 256 loaded, 500 rows appended at 256 grow the view to 512. The other 244 wait for
        // fetchMore.
        const int more = qMin(count, kBatch);
        emit shapeChanging();
        beginInsertRows({}, first, first + more - 1);
        m_loaded += more;
        endInsertRows();
        emit shapeChanged();
    });
    connect(dataset, &Dataset::rowInsertedAt, this, [this](int index) {
        dropCache();
        // Among the rows the view has, or right after them when it had them all: a row insert, never a reset.
        if (index < m_loaded || (index == m_loaded && m_loaded == datasetCount() - 1)) insertOne(index);
    });
    connect(dataset, &Dataset::rowsInsertedAt, this, &DatasetModel::insertMany);
    connect(dataset, &Dataset::rowRemoved, this, [this](int index) {
        dropCache();
        // A removal past the loaded rows changes nothing the view shows, so only the cache is
        // dropped.
        if (index < m_loaded) {
            emit shapeChanging();
            beginRemoveRows({}, index, index);
            --m_loaded;
            endRemoveRows();
            emit shapeChanged();
        }
    });
    connect(dataset, &Dataset::rowChanged, this, [this](int index) {
        // Only the block holding the row is dropped. Row 300 drops block 2 (rows 256 to 383).
        m_blocks.remove(index / kBlock);
        m_blockOrder.removeAll(index / kBlock);
        if (index < m_loaded) emit dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
    });
    m_loaded = qMin(kBatch, datasetCount());
}

// Each caller drops the cache first, since every row after index has shifted in the dataset.
void DatasetModel::insertOne(int index)
{
    // The dataset holds the row already; until the model does, there is nothing more to fetch (a view asked
    // in between would fetch this very row a second time).
    m_inserting = true;
    emit shapeChanging();
    beginInsertRows({}, index, index);
    ++m_loaded;
    endInsertRows();
    m_inserting = false;
    emit shapeChanged();
}

void DatasetModel::insertMany(const QVector<int>& indexes)
{
    dropCache();
    // As insertOne for each in turn: the j-th row stands at its place once the j before it are in, and joins
    // the rows the view has when it falls among them, or when the view had every row.
    const bool hadAll = m_loaded == datasetCount() - indexes.size();
    QVector<std::pair<int, int>> runs; // first and last position of rows that follow each other
    for (qsizetype j = 0; j < indexes.size(); ++j) {
        const int at = indexes[j];
        // The j earlier inserts have already widened the loaded range by j, and the indexes
        // ascend, so the first one past it ends the loop. With 100 loaded and indexes {10, 11,
        // 150}: 10 < 100 and 11 < 101 join, 150 >= 102 stops; one run 10 to 11, and m_loaded
        // becomes 102.
        if (!hadAll && at >= m_loaded + j) break;
        // Adjacent positions merge into one run, so each run is one beginInsertRows. Taken in
        // ascending order, each run lands at its final place.
        if (!runs.isEmpty() && runs.last().second == at - 1)
            runs.last().second = at;
        else
            runs.append({at, at});
    }
    if (runs.isEmpty()) return;
    m_inserting = true;
    emit shapeChanging();
    for (const auto& [first, last] : runs) {
        beginInsertRows({}, first, last);
        m_loaded += last - first + 1;
        endInsertRows();
    }
    m_inserting = false;
    emit shapeChanged();
}

// A field not yet read is appended to m_fields. Cached blocks, read without it, are dropped so
// that the next read includes it. A body field is ignored without a word.
void DatasetModel::setRowRole(int role, const QString& field, std::function<QVariant(const QVariant&)> look)
{
    if (isBody(field)) return;
    int at = -1;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) at = i;
    if (at < 0) {
        m_fields << field;
        at = int(m_fields.size()) - 1;
        dropCache();
    }
    m_rowRoles.append({role, at, std::move(look)});
}

// Only StoreError is caught. m_failed gates the signal, so a paint that fails on every cell sends
// storeFailed once. The emit needs a const_cast because the caller is const.
template <class F, class R> R DatasetModel::guarded(F&& call, R fallback, bool endsFailure) const
{
    // A view asks from inside Qt's event dispatch: no exception may leave here.
    try {
        R r = call();
        if (endsFailure) m_failed = false;
        return r;
    } catch (const StoreError& e) {
        if (!m_failed) {
            m_failed = true;
            emit const_cast<DatasetModel*>(this)->storeFailed(e.text());
        }
    }
    return fallback;
}

// A missing or inactive dataset counts as zero rows. A failing count also gives 0 and leaves
// m_failed as it is.
int DatasetModel::datasetCount() const
{
    return guarded([this] { return m_dataset && m_dataset->active() ? m_dataset->recordCount() : 0; }, 0,
                   false);
}

void DatasetModel::dropCache()
{
    m_blocks.clear();
    m_blockOrder.clear();
}

void DatasetModel::datasetReset()
{
    // A folder read again once per received message would repaint the list a thousand times a second;
    // between resets the view keeps its row count but always reads the current rows.
    dropCache();
    // The first reset, or one at least kResetIntervalMs after the last, runs at once. An earlier
    // one starts the timer for the remainder: 30 ms after a reset it waits 70 ms. Further resets
    // while the timer runs add nothing.
    if (!m_dataset || !m_dataset->active() || !m_lastReset.isValid() ||
        m_lastReset.elapsed() >= kResetIntervalMs) {
        resetFromDataset();
    } else if (!m_resetTimer.isActive()) {
        m_resetTimer.start(int(kResetIntervalMs - m_lastReset.elapsed()));
    }
}

void DatasetModel::resetFromDataset()
{
    m_resetTimer.stop();
    // Marks the time the next datasetReset measures its interval from.
    m_lastReset.start();
    emit shapeChanging();
    beginResetModel();
    dropCache();
    // A reset brings the view back to one batch; the rest is fetched again as the view scrolls.
    m_loaded = qMin(kBatch, datasetCount());
    endResetModel();
    emit shapeChanged();
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_loaded;
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_inserting && m_loaded < datasetCount();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_inserting) return;
    // With 600 rows and 512 loaded, more = min(256, 88) = 88.
    const int more = qMin(kBatch, datasetCount() - m_loaded);
    if (more <= 0) return;
    emit shapeChanging();
    beginInsertRows({}, m_loaded, m_loaded + more - 1);
    m_loaded += more;
    endInsertRows();
    emit shapeChanged();
}

// The returned pointer points into the cache and holds only until the cache next changes.
const QVariantList* DatasetModel::rowValues(int row) const
{
    return guarded([&]() -> const QVariantList* { return readRowValues(row); },
                   static_cast<const QVariantList*>(nullptr));
}

const QVariantList* DatasetModel::readRowValues(int row) const
{
    // The row is checked against the dataset's own count, not m_loaded.
    if (!m_dataset || !m_dataset->active() || row < 0 || row >= m_dataset->recordCount()) return nullptr;
    const int block = row / kBlock;
    auto it = m_blocks.find(block);
    if (it == m_blocks.end()) {
        // A miss reads kBlock rows of m_fields from the block's first row. Once kMaxBlocks are
        // held, the least recently read block is evicted first. A hit moves the block to the back
        // of m_blockOrder.
        if (m_blocks.size() >= kMaxBlocks) m_blocks.remove(m_blockOrder.takeFirst());
        it = m_blocks.insert(block, m_dataset->readRows(m_fields, block * kBlock, kBlock));
        m_blockOrder.append(block);
    } else if (m_blockOrder.last() != block) {
        m_blockOrder.removeOne(block);
        m_blockOrder.append(block);
    }
    // Row 300 is block 2, offset 300 - 256 = 44. A block that holds fewer rows than the offset, as
    // at the dataset's end, gives null.
    const int offset = row - block * kBlock;
    return offset < it->size() ? &it->at(offset) : nullptr;
}

QVariant DatasetModel::rowValue(int row, const QString& field) const
{
    const QVariantList* values = rowValues(row);
    if (!values) return {};
    // A field the model does not read gives a null variant.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) return values->value(i);
    return {};
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_loaded) return {};
    const QVariantList* values = rowValues(index.row());
    if (!values) return {};
    // Row roles are checked first and answer for every column of the row. After them, the column's
    // kind picks the answer for the role.
    for (const RowRole& r : m_rowRoles)
        if (r.role == role) return r.look(values->value(r.fieldIndex));
    const ModelColumn& col = m_columns.at(index.column());
    if (col.field.isEmpty()) return {};
    const QVariant v = values->value(int(m_fields.indexOf(col.field)));
    if (role == ValueRole) return v;
    switch (col.kind) {
    case ModelColumn::Check:
        if (role == Qt::CheckStateRole) return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case ModelColumn::Icon:
        if (role == Qt::DecorationRole && m_icons && !v.isNull()) return m_icons(v.toInt());
        return {};
    case ModelColumn::Text:
        // A null value shows as an empty string.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return v.isNull() ? QVariant(QString()) : v;
        return {};
    case ModelColumn::Sender: {
        const QString address = v.toString();
        if (role == Qt::ToolTipRole) return address;
        if (role != Qt::DisplayRole) return {};
        // A name that is blank after trimming falls back to the address.
        const QString name = values->value(int(m_fields.indexOf(kFromName))).toString().trimmed();
        return name.isEmpty() ? address : name;
    }
    case ModelColumn::Date:
        if (role == Qt::DisplayRole) return listDateText(v);
        // The text as the row holds it (the sender's own header, say) stays readable on hover.
        if (role == Qt::ToolTipRole) return v.isNull() ? QVariant(QString()) : v;
        return {};
    }
    return {};
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only a check column's CheckStateRole is written, to the dataset by row index and field.
    // checkToggled follows only a write that did not throw.
    if (!index.isValid() || role != Qt::CheckStateRole || !m_dataset) return false;
    const ModelColumn& col = m_columns.at(index.column());
    if (col.kind != ModelColumn::Check) return false;
    const bool checked = value.toInt() == Qt::Checked;
    const bool written = guarded(
        [&] {
            m_dataset->setValueAt(index.row(), col.field, checked);
            return true;
        },
        false);
    if (written) emit checkToggled(index.row(), checked);
    return written;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size())
        return {};
    return m_columns.at(section).title;
}

bool DatasetModel::sortable(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns.at(column).sortKey != ListOrder::Default;
}

void DatasetModel::sort(int column, Qt::SortOrder order)
{
    // Any negative column goes back to the table's own order. A column without a sort key changes
    // nothing.
    if (!m_dataset || (column >= 0 && !sortable(column))) return;
    const ListOrder wanted =
        column < 0 ? ListOrder{} : ListOrder{m_columns.at(column).sortKey, order == Qt::DescendingOrder};
    guarded(
        [&] {
            if (m_dataset->active()) m_dataset->setListOrder(wanted);
            return true;
        },
        false);
}

QString DatasetModel::rowsMimeType()
{
    return QStringLiteral("application/x-quorvane-rows");
}

QStringList DatasetModel::mimeTypes() const
{
    return {rowsMimeType()};
}

QMimeData* DatasetModel::mimeData(const QModelIndexList& indexes) const
{
    if (!m_dataset) return nullptr;
    QVector<qint64> ids;
    // One row dragged by several cells gives its id once, and an id of 0 is skipped. The payload
    // is the table name, then the ids, through QDataStream.
    guarded(
        [&] {
            for (const QModelIndex& index : indexes)
                if (const qint64 id = index.isValid() ? m_dataset->rowIdAt(index.row()) : 0;
                    id && !ids.contains(id))
                    ids << id;
            return true;
        },
        false);
    if (ids.isEmpty()) return nullptr;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << m_dataset->tableName() << ids;
    auto* data = new QMimeData;
    data->setData(rowsMimeType(), bytes);
    return data;
}

std::optional<std::pair<QString, QVector<qint64>>> DatasetModel::draggedRows(const QMimeData* data)
{
    if (!data || !data->hasFormat(rowsMimeType())) return std::nullopt;
    // Reads back what mimeData wrote, in the same order. A short or malformed payload, an empty
    // table name or no ids give nothing.
    QDataStream in(data->data(rowsMimeType()));
    QString table;
    QVector<qint64> ids;
    in >> table >> ids;
    if (in.status() != QDataStream::Ok || table.isEmpty() || ids.isEmpty()) return std::nullopt;
    return std::make_pair(table, ids);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Every valid cell can start a drag. Check columns are also user-checkable.
    if (index.isValid()) f |= Qt::ItemIsDragEnabled;
    if (index.isValid() && m_columns.at(index.column()).kind == ModelColumn::Check)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

} // namespace qv
