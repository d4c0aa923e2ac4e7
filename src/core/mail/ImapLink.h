#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <sys/types.h>

namespace qv {

// The byte stream an IMAP session speaks over once it is logged on. The IMAP parser reads and writes only
// through it, so the connection, TLS and the log-on stay where they were made (CurlImapLink: libcurl's
// verified path), and a test or fuzzer can put any server bytes under the parser.
class ImapLink
{
  public:
    virtual ~ImapLink() = default;
    // Up to size bytes; 0 at the end of the stream, -1 on a failure or after the server timeout.
    virtual ssize_t read(void* buffer, size_t size) = 0;
    // All of data, or -1.
    virtual ssize_t write(const void* data, size_t size) = 0;
    // Waits until the server sends something more (true, and what came is kept for the next read, see
    // received) or until woken or timeoutMs passed (false). Only for waiting on an idle server: ordinary
    // reads have their own timeout.
    virtual bool waitForServer(int timeoutMs) = 0;
    // What waitForServer received and read has not handed out yet.
    virtual const QByteArray& received() const = 0;
    // Ends a waitForServer now or the next one at once; safe from any thread.
    virtual void wake() = 0;
    // Ends the connection at once: every later read or write fails.
    virtual void close() = 0;
    // Why the last read or write failed (the server hung up, stayed silent too long, ...).
    virtual QString failureText() const = 0;
};

} // namespace qv
