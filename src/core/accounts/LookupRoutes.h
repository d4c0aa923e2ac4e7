#pragma once

#include <QByteArray>
#include <QString>
#include <curl/curl.h>
#include <memory>

namespace qv {

// Where the lookups behind "Find settings" go: the machine's resolver unless QV_LOOKUP_DNS names a DNS server
// ("address:port"), and curl CONNECT_TO lines from QV_LOOKUP_CONNECT_TO (blank-separated,
// "host:port:connect-host:connect-port"). Tests point both at their own servers on 127.0.0.1.
class LookupRoutes
{
  public:
    // The DNS server to ask instead of the machine's, or empty.
    static QString dnsServer();
    // Applies the CONNECT_TO lines to a handle; the returned list must outlive the transfer.
    using List = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;
    static List applyConnectTo(CURL* h);
};

} // namespace qv
