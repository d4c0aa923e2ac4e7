#pragma once

#include "store/Settings.h"
#include "store/dmUnit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>
#include <utility>

namespace qv::test {

// A data module on fresh data files in a folder of its own.
struct Store
{
    QTemporaryDir dir;
    std::unique_ptr<Tdm> dm;

    Store()
    {
        Settings::setDbLocation(dir.path());
        dm = std::make_unique<Tdm>();
        if (!dm->DataModuleCreate()) qFatal("data module failed: %s", qPrintable(dm->lastError()));
    }
};

// Appends a message row the way the receive path does: Number = count + 1.
inline void addMessage(Dataset* folder, const QString& from, const QString& subject, bool selected = false)
{
    const int count = folder->recordCount();
    folder->insert();
    folder->setValue(QStringLiteral("Number"), count + 1);
    folder->setValue(QStringLiteral("FromEmailAddress"), from);
    folder->setValue(QStringLiteral("Subject"), subject);
    folder->setValue(QStringLiteral("Msg"), QStringLiteral("<p>body of %1</p>").arg(subject));
    folder->setValue(QStringLiteral("Select"), selected);
    folder->setValue(QStringLiteral("ImgIndex"), 0);
    folder->post();
}

// Overwrites one leaf page from the middle of table's rows with garbage, as a failing disk does, in a data
// file nobody has open (its log checkpointed into it first). Returns the first and last rowid that page held;
// {0, 0} when table is too small to have such a page.
inline std::pair<qint64, qint64> damageTablePage(const QString& file, const char* table)
{
    sqlite3* db = nullptr;
    qint64 root = 0;
    qint64 pageSize = 0;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
                           "WHERE name = ?1",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) {
            root = sqlite3_column_int64(st, 0);
            pageSize = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    QFile f(file);
    if (root < 2 || !f.open(QIODevice::ReadWrite) || !f.seek((root - 1) * pageSize)) return {};
    const QByteArray page = f.read(pageSize);
    const auto byte = [&page](qint64 at) { return quint8(page.at(at)); };
    const auto be = [&byte](qint64 at, int n) {
        qint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | byte(at + i);
        return v;
    };
    // An interior page of a table tree: cells of (child page, largest rowid in it).
    if (page.size() != pageSize || byte(0) != 0x05 || be(3, 2) < 3) return {};
    const auto cell = [&](qint64 i) {
        const qint64 at = be(12 + 2 * i, 2);
        qint64 key = 0;
        for (int n = 0; n < 9; ++n) {
            const quint8 b = byte(at + 4 + n);
            if (n == 8) {
                key = key << 8 | b;
                break;
            }
            key = key << 7 | (b & 0x7f);
            if (!(b & 0x80)) break;
        }
        return std::make_pair(be(at, 4), key);
    };
    const qint64 middle = be(3, 2) / 2;
    const auto [child, last] = cell(middle);
    const qint64 first = cell(middle - 1).second + 1;
    if (!f.seek((child - 1) * pageSize) || f.write(QByteArray(pageSize, char(0xa5))) != pageSize) return {};
    return {first, last};
}

// Whether both search indexes of folder pass FTS5's own check; with whole, also that they hold exactly its
// rows as they are.
inline bool searchIndexSound(SqliteDb& db, const QString& folder, bool whole)
{
    for (const char* index : {"_text", "_words"}) {
        try {
            db.exec(QStringLiteral("INSERT INTO %1(%1, rank) VALUES ('integrity-check', %2)")
                        .arg(folder + QLatin1String(index))
                        .arg(whole ? 1 : 0));
        } catch (const StoreError&) {
            return false;
        }
    }
    return true;
}

// How many rows of folder its word index names for word.
inline qint64 wordIndexed(SqliteDb& db, const QString& folder, const QString& word)
{
    Statement st =
        db.prepare(QStringLiteral("SELECT count(*) FROM %1_words WHERE %1_words MATCH ?1").arg(folder));
    st.bind(1, word);
    const qint64 n = st.step() ? st.columnInt64(0) : -1;
    st.reset();
    return n;
}

} // namespace qv::test
