#pragma once

#include <QString>
#include <utility>

namespace qv {

// What one mail-client call or one run came to: success, or the error in the server's, the library's or the
// store's own words, and what kind of failure it was (the windows choose how to say it by the kind).
struct MailResult
{
    enum class Kind {
        None,           // success
        LoginRefused,   // the server refused the user name or password
        Refused,        // the server refused a command (its reply is the text)
        Unreachable,    // no connection could be made (name, route, port, timeout while connecting)
        Tls,            // the secure connection could not be made or its certificate is not trusted
        LostConnection, // the connection dropped or the server stopped answering mid-session
        Protocol,       // the server said something out of step or lied about a message
        Settings,       // the account's settings cannot be used (a port that is not a number, no address)
        StoreFault,     // the data file or the folders could not be written (StoreError's text)
        Unreadable,     // a file the message carries (an attachment, an inserted picture) cannot be read
        Composition,    // the message as written cannot go (no valid recipient)
        Cancelled,      // the user stopped the run; nothing to tell
    };

    Kind kind = Kind::None;
    QString text;
    int errorNumber = 0; // for a StoreFault of a file: the errno (a full disk, say)

    bool ok() const { return kind == Kind::None; }
    static MailResult success() { return {}; }
    static MailResult failure(Kind kind, QString text) { return {kind, std::move(text)}; }
};

// A call that gives a value when it succeeds.
template <class T> struct MailAnswer
{
    T value{};
    MailResult result;

    bool ok() const { return result.ok(); }
};

} // namespace qv
