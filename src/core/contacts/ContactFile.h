#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace qv {

class Dataset;
class SqliteDb;

// The contact file: "[Contacts]", "RecCount=" and a "[Cn]" section of three values per contact, table order.
QByteArray exportContacts(const Dataset* AddressBook);

struct ContactImport
{
    int added = 0;
    QString message; // said to the user when something was wrong; empty otherwise
};

// Adds the contacts of a contact file (".adb"), skipping those whose name and address both begin an existing
// contact's (ignoring case), or of an address list (".txt", one "Name <address>" or bare address per line),
// skipping addresses the book has (ignoring case); the ones added before in the same import count too.
// Another extension, also one of these in capitals, imports nothing. Rows are added in batches, each
// committed on its own; after a store error the batches before it stay.
ContactImport importContacts(Dataset* AddressBook, const QString& fileName, const QByteArray& bytes);
// Entries read so far of the file's entries; called on the thread that does the work.
using ContactProgress = std::function<void(int done, int total)>;
// The same on db, a connection of its own to the main data file (a worker's); the AddressBook query is left
// for the caller to read again.
ContactImport importContacts(SqliteDb& db, const QString& fileName, const QByteArray& bytes,
                             const ContactProgress& progress);

// Recipient text from the ticked contacts: the target field's text, ", ", then "Name <address>" (" <address>"
// without a name) joined with ", ".
QString recipientText(const QString& present, const QList<QPair<QVariant, QVariant>>& ticked);

} // namespace qv
