#pragma once

#include <QList>
#include <QString>

namespace qv {

// DNS SRV records of one name (RFC 2782), from the machine's resolver or the one LookupRoutes names.
class SrvLookup
{
  public:
    struct Record
    {
        int priority = 0;
        int weight = 0;
        int port = 0;
        QString target; // without the trailing dot; "." (service not offered) gives an empty target
    };
    struct Answer
    {
        QList<Record> records;
        bool notOffered = false; // the domain says so with a single "." record (RFC 2782)
        QString error;           // no answer, or no such name
    };

    static Answer lookup(const QString& name, int timeoutMs);
    // The record to use first: the lowest priority, among those by weight (RFC 2782's weighted choice).
    static const Record* pick(const QList<Record>& records);
};

} // namespace qv
