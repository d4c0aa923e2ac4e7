#pragma once

#include <QString>

namespace qv {

class Tdm;

struct MailExchange
{
    bool ok = false;
    int rows = 0;
    QString message; // one line, for a failure
};

// "Export...": the Inbox and Spam folders into the import/export file, then a consistent copy of that file at
// path. Nothing is reported as done unless the copy is whole.
MailExchange exportMail(Tdm& dm, const QString& path);

// "Import...": the Inbox and Spam rows of a file made by export are added to Inbox and Spam, unmarked, in one
// transaction. The chosen file is only read (through a copy); a file that is not such a file adds nothing.
MailExchange importMail(Tdm& dm, const QString& path);

} // namespace qv
