#include "folders/Search.h"

#include "store/Schema.h"
#include "store/dmUnit.h"

namespace qv {

namespace {

bool db_hasIndex(const Dataset& folder)
{
    return folder.database() && folder.database()->hasTable(folder.tableName() + QStringLiteral("_text"));
}

} // namespace

int SearchFolder(Tdm& dm, Dataset& folder, const QString& text)
{
    Dataset& search = *dm.Search;
    const bool sent = &folder == dm.Sent;
    QStringList carried{QStringLiteral("Subject"), QStringLiteral("Msg"), QStringLiteral("FromEmailAddress"), QStringLiteral("ToEmailAddress"),
                        QStringLiteral("DateTimeStr"), QStringLiteral("Number"), QStringLiteral("PureMsg"), QStringLiteral("Ran")};
    if (!sent)
        carried << QStringLiteral("FromName") << QStringLiteral("ImgIndex") << QStringLiteral("AttCount") << QStringLiteral("AttImgIndex")
                << QStringLiteral("AttName");
    // A result answered with Reply to All needs the message's own recipients.
    for (const QString& c : recipientColumns())
        if (folder.hasField(c) && search.hasField(c)) carried << c;
    QStringList quoted;
    for (const QString& c : carried) quoted << quoteIdentifier(c);
    QString where = QStringLiteral("qv_has(PureMsg, ?1) OR qv_has(Subject, ?1) OR qv_has(FromEmailAddress, ?1) OR "
                                   "qv_has(ToEmailAddress, ?1)");
    if (!sent) where += QStringLiteral(" OR qv_has(FromName, ?1)");
    // With three characters or more the index finds the candidates; the rule itself still decides each row.
    const bool indexed = text.size() >= 3 && db_hasIndex(folder);
    if (indexed)
        where = QStringLiteral("rowid IN (SELECT rowid FROM %1 WHERE %1 MATCH ?2) AND (%2)")
                    .arg(quoteIdentifier(folder.tableName() + QStringLiteral("_text")), where);
    auto db = search.database();
    if (!db || !folder.active()) throw StoreError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    int found = 0;
    {
        Transaction tx(db);
        db->exec(QStringLiteral("DELETE FROM ") + quoteIdentifier(search.tableName()));
        // Newest first, as the folder shows them; Search keeps insertion order.
        Statement st = db->prepare(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4 ORDER BY Number DESC, rowid DESC")
                                       .arg(quoteIdentifier(search.tableName()), quoted.join(u','), quoteIdentifier(folder.tableName()), where));
        st.bind(1, text);
        if (indexed) {
            // One phrase, never query syntax.
            QString phrase = text;
            phrase.replace(u'"', QStringLiteral("\"\""));
            st.bind(2, u'"' + phrase + u'"');
        }
        st.run();
        found = db->changes();
        tx.commit();
    }
    search.reloadAfter(Dataset::Change::Inserted, 0, 0);
    return found;
}

} // namespace qv
