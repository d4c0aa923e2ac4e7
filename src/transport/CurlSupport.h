#pragma once

#include <QString>
#include <curl/curl.h>
#include <string>

namespace qv {

// TLS as the account asks for it: 0 none, 1 TLS on a dedicated port, 2 STARTTLS (required, never "try").
enum class TlsMode { None = 0, DedicatedPort = 1, StartTls = 2 };
TlsMode tlsModeFrom(int sslMode);

void initCurl();

// Settings every session shares: certificate and host checks always on, the system trust store plus
// SSL_CERT_FILE / SSL_CERT_DIR when set (libcurl does not read them itself), sane timeouts.
void applyCommonOptions(CURL* h, TlsMode mode, char* errorBuffer);

// "scheme://host:port/" for the account; scheme by TLS mode ("pop3"/"pop3s", "smtp"/"smtps").
std::string serverUrl(const char* plainScheme, const char* tlsScheme, TlsMode mode, const QString& host, int port);

} // namespace qv
