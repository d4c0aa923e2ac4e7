#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace qv {

class Dataset;

// The contact file: "[Contacts]", "RecCount=" and a "[Cn]" section of three values per contact, table order.
QByteArray exportContacts(const Dataset* AddressBook);

struct ContactImport
{
    int added = 0;
    QString message; // said to the user when something was wrong; empty otherwise
};

// Adds the contacts of a contact file (".adb") or an address list (".txt", one address per line), skipping
// those whose name and address both begin an existing contact's (ignoring case). Another extension, also one
// of these in capitals, imports nothing. Rows are added in one transaction.
ContactImport importContacts(Dataset* AddressBook, const QString& fileName, const QByteArray& bytes);

// Recipient text from the ticked contacts: the target field's text, ", ", then "Name <address>" (" <address>"
// without a name) joined with ", ".
QString recipientText(const QString& present, const QList<QPair<QVariant, QVariant>>& ticked);

} // namespace qv
