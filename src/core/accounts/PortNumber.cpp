/*
 * Turns text of one to five ASCII digits into a port up to 65535, else 0.
 */
#include "accounts/PortNumber.h"

namespace qv {

int portNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 5) return 0;
    int port = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return 0;
        port = port * 10 + (c.unicode() - u'0');
    }
    return port <= 65535 ? port : 0;
}

} // namespace qv
