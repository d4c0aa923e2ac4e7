// What an IMAP server says, fed through the session's link into the adapter's operations: folders, a QRESYNC
// select, message lists, whole messages and IDLE. Nothing may crash, and no message may come back in part.
#include "FuzzSupport.h"

#include "mail/TIMAP.h"

using namespace qv;

namespace {

// The server's side of a session, from the fuzzer's bytes; whatever the client sends is taken and dropped.
class FuzzLink : public ImapLink
{
  public:
    explicit FuzzLink(QByteArray bytes) : m_rest(std::move(bytes)) {}

    ssize_t read(void* buffer, size_t size) override
    {
        QByteArray& from = m_pending.isEmpty() ? m_rest : m_pending;
        if (from.isEmpty() || m_closed) return m_closed ? -1 : 0;
        // Small pieces, as a network gives them: the parser must join what it reads.
        const size_t n = std::min({size, size_t(from.size()), size_t(7 + from.size() % 61)});
        memcpy(buffer, from.constData(), n);
        from.remove(0, qsizetype(n));
        return ssize_t(n);
    }
    ssize_t write(const void*, size_t size) override { return m_closed ? -1 : ssize_t(size); }
    bool waitForServer(int) override
    {
        if (m_rest.isEmpty() || m_closed) return false;
        const qsizetype line = m_rest.indexOf('\n');
        const qsizetype n = line < 0 ? m_rest.size() : line + 1;
        m_pending += m_rest.left(n);
        m_rest.remove(0, n);
        return true;
    }
    const QByteArray& received() const override { return m_pending; }
    void wake() override {}
    void close() override { m_closed = true; }
    QString failureText() const override { return QStringLiteral("the input ended"); }

  private:
    QByteArray m_rest;
    QByteArray m_pending;
    bool m_closed = false;
};

void checkWhole(const MailAnswer<ImapFetched>& got, bool header)
{
    if (!got.ok()) {
        fuzz::require(got.value.bytes.isEmpty(), "a failed fetch gives no bytes");
        return;
    }
    if (got.value.gone) return fuzz::require(got.value.bytes.isEmpty(), "a message gone gives no bytes");
    if (header)
        fuzz::require(got.value.bytes.size() <= got.value.size, "a header is no longer than its message");
    else
        fuzz::require(got.value.bytes.size() == got.value.size, "a message is whole: its size as announced");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzHome::instance();
    TIMAP c;
    if (!c.ConnectOver(
              std::make_unique<FuzzLink>(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
             .ok())
        return 0;
    (void)c.ListFolders();
    ImapKnownState known;
    known.uidValidity = 7;
    known.highestModSeq = 20;
    known.knownUids = {1, 2, 3, 5};
    const auto box = c.Select(QStringLiteral("INBOX"), false, &known);
    if (box.ok())
        for (const ImapUidRange& r : box.value.vanished)
            fuzz::require(r.first <= r.last, "a vanished range runs upwards");
    (void)c.SearchUids();
    (void)c.FetchInfo(1, 0, 10);
    checkWhole(c.FetchMessage(5), false);
    checkWhole(c.FetchHeader(5), true);
    (void)c.Idle(1);
    (void)c.StoreFlags({5}, {QStringLiteral("\\Seen")}, true);
    (void)c.Move({5}, QStringLiteral("Trash"));
    (void)c.Append(QStringLiteral("Drafts"), "Subject: x\r\n\r\nx\r\n", {QStringLiteral("\\Draft")});
    (void)c.Expunge({5});
    (void)c.Logout();
    return 0;
}
