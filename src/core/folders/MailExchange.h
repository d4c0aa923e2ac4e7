#pragma once

#include <QString>
#include <functional>

namespace qv {

class SqliteDb;
class Tdm;

// The files an exchange touches, taken from the data module before work leaves the window thread.
struct ExchangeFiles
{
    QString mainFile;
    QString impExpFile;
    QString dataFolder; // ends with a separator
    static ExchangeFiles of(const Tdm& dm);
};

// Rows copied so far of the rows to copy; called on the thread that does the work.
using ExchangeProgress = std::function<void(int done, int total)>;

struct MailExchange
{
    bool ok = false;
    int rows = 0;
    QString message; // one line, for a failure
    int skipped = 0; // import: rows the folder had already
    qint64 lost = 0; // export: rows of a damaged data file that could not be read (ok, with a message)
};

// "Export...": the Inbox and Spam folders into the import/export file, then a consistent copy of that file at
// path, which also carries the rows' attachment and picture files (the copy only). Nothing is reported as
// done unless the copy is whole. The progress counts each row twice: copied, then its files carried. From a
// damaged data file every row that still reads is exported, and the message says how many could not be.
MailExchange exportMail(Tdm& dm, const QString& path);
// The same on db, a connection of its own to the main data file (a worker's), reading the data file from one
// snapshot without holding up its writers.
MailExchange exportMail(SqliteDb& db, const ExchangeFiles& files, const QString& path,
                        const ExchangeProgress& progress);

// "Import...": the Inbox and Spam rows of a file made by export are added to Inbox and Spam, unmarked, with
// the files the file carries restored under new names of this data folder (before the row that points at
// them is committed). A row the folder has already (the same sender, subject, date, message identifier and
// text) is not added again. The chosen file is only read (through a copy); a file that is not such a file
// adds nothing. Rows are added in batches so other writers of the data file never wait long; when a batch
// fails, the batches before it are taken out again, with their files.
MailExchange importMail(Tdm& dm, const QString& path);
// What an import that went through tells the user: "N messages imported, M already present".
QString importedText(const MailExchange& result);
// The same on db, a connection of its own to the main data file (a worker's); the folders' queries are left
// for the caller to read again. beforeCommit is called once a batch's files are on disk, before its rows are
// committed (for the crash tests).
MailExchange importMail(SqliteDb& db, const ExchangeFiles& files, const QString& path,
                        const ExchangeProgress& progress, const std::function<void()>& beforeCommit = {});

} // namespace qv
