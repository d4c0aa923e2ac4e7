/*
 * Asks DNS for one name's SRV records and chooses among them. lookup builds its own resolver state
 * for each call and aims it at the one server LookupRoutes names, when it names one. It parses the
 * answer section into Records and sorts out the root target: alone it means not offered, and among
 * others it is dropped. pick then makes the RFC 2782 choice on what lookup kept.
 */
#include "accounts/SrvLookup.h"

#include "accounts/LookupRoutes.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>

namespace qv {

namespace {

// A resolver state of our own: the shared one (_res) is not ours to change.
struct Resolver
{
    struct __res_state state
    {
    };
    bool ready = false;
    // ready is true only when res_ninit returned 0, and the destructor closes the state only then.
    Resolver() { ready = res_ninit(&state) == 0; }
    ~Resolver()
    {
        if (ready) res_nclose(&state);
    }
    // Not copyable: a copy would close the same resolver state twice.
    Resolver(const Resolver&) = delete;
    Resolver& operator=(const Resolver&) = delete;
};

} // namespace

SrvLookup::Answer SrvLookup::lookup(const QString& name, int timeoutMs)
{
    Answer answer;
    Resolver r;
    if (!r.ready) {
        answer.error = QCoreApplication::translate("SrvLookup", "no resolver");
        return answer;
    }
    // An empty server leaves the resolvers that res_ninit read from the system.
    const QString server = LookupRoutes::dnsServer();
    if (!server.isEmpty()) {
        // The last colon splits host from port; the host must be an IPv4 literal, and a value with
        // no colon at all is refused.
        const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(server.mid(colon + 1).toUInt()));
        if (colon < 0 || inet_pton(AF_INET, server.left(colon).toLatin1().constData(), &addr.sin_addr) != 1) {
            answer.error = QStringLiteral("the DNS server \"%1\" is no address:port").arg(server);
            return answer;
        }
        // The named server replaces the whole list, so no other server is asked.
        r.state.nscount = 1;
        r.state.nsaddr_list[0] = addr;
    }
    // retrans is in seconds: 5000 ms gives 5, and anything under 2000 ms gives 1.
    r.state.retrans = qMax(1, timeoutMs / 1000);
    r.state.retry = 1;
    r.state.options &= ~(RES_DNSRCH | RES_DEFNAMES); // the name as given, never a search domain added

    unsigned char buf[NS_PACKETSZ * 4];
    const QByteArray qname = name.toLatin1();
    const int len = res_nquery(&r.state, qname.constData(), ns_c_in, ns_t_srv, buf, sizeof buf);
    if (len < 0) {
        // HOST_NOT_FOUND and NO_DATA mean the name or its SRV records are absent; any other
        // failure, such as a timeout, is reported as no answer.
        answer.error = r.state.res_h_errno == HOST_NOT_FOUND || r.state.res_h_errno == NO_DATA
                           ? QCoreApplication::translate("SrvLookup", "no such records")
                           : QCoreApplication::translate("SrvLookup", "no answer from DNS");
        return answer;
    }
    ns_msg msg;
    if (ns_initparse(buf, len, &msg) < 0) {
        answer.error = QCoreApplication::translate("SrvLookup", "an unreadable DNS answer");
        return answer;
    }
    const int count = ns_msg_count(msg, ns_s_an);
    for (int i = 0; i < count; ++i) {
        ns_rr rr;
        if (ns_parserr(&msg, ns_s_an, i, &rr) < 0) break;
        // Seven bytes is the least SRV data: priority, weight and port take two bytes each, and
        // the target takes at least one, the root's zero byte.
        if (ns_rr_type(rr) != ns_t_srv || ns_rr_rdlen(rr) < 7) continue;
        const unsigned char* d = ns_rr_rdata(rr);
        Record rec;
        rec.priority = ns_get16(d);
        rec.weight = ns_get16(d + 2);
        rec.port = ns_get16(d + 4);
        char target[NS_MAXDNAME];
        if (dn_expand(ns_msg_base(msg), ns_msg_end(msg), d + 6, target, sizeof target) < 0) continue;
        rec.target = QString::fromLatin1(target);
        if (rec.target == QLatin1String(".")) rec.target.clear();
        answer.records.append(rec);
    }
    // Only a lone "." record is the domain's "not offered"; in that case error stays empty.
    if (answer.records.size() == 1 && answer.records.first().target.isEmpty()) {
        answer.notOffered = true;
        answer.records.clear();
    }
    // A "." among others, or a record without a port, names nothing to connect to.
    answer.records.removeIf([](const Record& rec) { return rec.target.isEmpty() || rec.port == 0; });
    if (answer.records.isEmpty() && !answer.notOffered)
        answer.error = QCoreApplication::translate("SrvLookup", "no usable records");
    return answer;
}

const SrvLookup::Record* SrvLookup::pick(const QList<Record>& records)
{
    if (records.isEmpty()) return nullptr;
    int lowest = records.first().priority;
    for (const Record& r : records)
        lowest = qMin(lowest, r.priority);
    QList<const Record*> group;
    int total = 0;
    for (const Record& r : records)
        if (r.priority == lowest) {
            group.append(&r);
            total += r.weight;
        }
    if (total == 0) return group.first();
    // roll runs from 0 to total inclusive. With weights 10, 0 and 30 (total 40), sorting gives 0,
    // 10, 30: roll 0 picks the zero-weight record, 7 picks the 10 (7 - 0 > 0, then 7 - 10 < 0),
    // and 25 picks the 30 (25 - 10 = 15, then 15 - 30 < 0).
    int roll = int(QRandomGenerator::global()->bounded(total + 1));
    // Zero-weight records come first so they keep a small chance, as RFC 2782 asks.
    std::stable_sort(group.begin(), group.end(),
                     [](const Record* a, const Record* b) { return a->weight < b->weight; });
    for (const Record* r : group) {
        roll -= r->weight;
        if (roll <= 0) return r;
    }
    return group.last();
}

} // namespace qv
