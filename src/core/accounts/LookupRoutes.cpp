/*
 * Reads the lookup overrides from the environment on each call; nothing is cached.
 */
#include "accounts/LookupRoutes.h"

#include <QList>

namespace qv {

QString LookupRoutes::dnsServer()
{
    return QString::fromLatin1(qgetenv("QV_LOOKUP_DNS")).trimmed();
}

LookupRoutes::List LookupRoutes::applyConnectTo(CURL* h)
{
    curl_slist* list = nullptr;
    const QList<QByteArray> lines = qgetenv("QV_LOOKUP_CONNECT_TO").simplified().split(' ');
    for (const QByteArray& line : lines)
        if (!line.isEmpty()) list = curl_slist_append(list, line.constData());
    if (list) curl_easy_setopt(h, CURLOPT_CONNECT_TO, list);
    // With no lines the handle holds null; otherwise the list is freed when the handle is
    // destroyed.
    return List(list, &curl_slist_free_all);
}

} // namespace qv
