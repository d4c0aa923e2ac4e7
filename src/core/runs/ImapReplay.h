#pragma once

#include "mail/MailResult.h"

#include <QObject>
#include <QStringList>
#include <functional>

namespace qv {

class SqliteDb;
class TIMAP;

// Replays an IMAP account's journal (ImapJournal) on its server, oldest entry first, over a connected
// session; the sync calls it before anything else. Each entry leaves the journal in the transaction that
// records its result on its row (new mailbox and UID), so a kill at any point neither loses nor doubles a
// command: a move or append found done on the server is taken as done (the message is looked up by its
// Message-ID). An entry whose message is gone on the server, whose mailbox changed its UIDVALIDITY, or that
// the server refuses is dropped with one line. A lost connection ends the replay there; the rest waits for
// the next one.
class ImapReplay
{
    Q_GADGET
  public:
    // Sending: an entry is about to go to the server; Answered: the server did it, nothing recorded yet;
    // Recorded: its result and its leaving the journal are committed.
    enum class Stage { Sending, Answered, Recorded };
    Q_ENUM(Stage)

    struct Outcome
    {
        MailResult result;   // success, or why the replay stopped (entries from there on stay)
        QStringList dropped; // one line per entry given up
        int replayed = 0;
    };

    // db: a connection of the caller's thread to the main data file. at is told each stage (kill points).
    static Outcome run(TIMAP& imap, SqliteDb& db, qint64 accountId,
                       const std::function<void(Stage)>& at = {});
};

} // namespace qv
