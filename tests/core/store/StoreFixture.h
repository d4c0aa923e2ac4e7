#pragma once

#include "store/Settings.h"
#include "store/dmUnit.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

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
