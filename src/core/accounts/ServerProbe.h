#pragma once

#include <QString>

namespace qv {

// Whether an IMAP, POP3 or SMTP service speaks TLS on host:port: connects, reads the greeting and starts TLS
// (STARTTLS when sslMode is 2), then hangs up. Never logs in. The certificate is not judged here: the first
// real connection does that, where an exception can be offered.
class ServerProbe
{
  public:
    enum class Service { Imap, Pop3, Smtp };
    static bool speaksTls(Service service, const QString& host, int port, int sslMode, int timeoutMs,
                          QString* error);
};

} // namespace qv
