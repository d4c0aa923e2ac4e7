// A raw message as the POP3 server hands it over, through parsing, filing and saving, to the stored row
// and its files: the whole receive path short of the network.
#include "FuzzSupport.h"

#include "runs/ReceiveJob.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"

#include <QDirIterator>

using namespace qv;

namespace {

struct Quiet : ReceiveStatus
{
};

// Every file the run may create lies in "downloads" or "temp".
void checkFilesStayInside(const QString& home)
{
    const QString downloads = QDir::cleanPath(downloadsFolder());
    const QString temp = QDir::cleanPath(tempFolder());
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = QDir::cleanPath(it.next());
        if (f.startsWith(downloads + u'/') || f.startsWith(temp + u'/')) continue;
        const QString name = QFileInfo(f).fileName();
        if (name.startsWith(QLatin1String("quorvane")) || name.startsWith(QLatin1String("impexp.mdb")) ||
            f.contains(QStringLiteral("/config/")))
            continue;
        std::fprintf(stderr, "file outside downloads and temp: %s\n", qPrintable(f));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& h = fuzz::FuzzHome::instance();
    static MailAccount account;
    static Quiet status;
    static ReceiveJob receiver(*h.dm, account, status);
    static int runs = 0;

    const auto message = TMessage::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!message) return 0;
    const bool spam = receiver.IsJunkSender(message->FromAddr());
    const int before = (spam ? h.dm->Spam : h.dm->Inbox)->recordCount();
    const bool stored = spam ? receiver.StoreInSpam(*message) : receiver.StoreInInbox(*message);
    const int after = (spam ? h.dm->Spam : h.dm->Inbox)->recordCount();
    fuzz::require(after == before + (stored ? 1 : 0), "a stored message is one row, a refused one none");
    (void)message->AltBodyText();

    // Keep the store and the folders small, and look at what was written now and then.
    if (++runs % 200 == 0) {
        checkFilesStayInside(h.home.path());
        MessageRows::clear(*h.dm->Inbox);
        MessageRows::clear(*h.dm->Spam);
        QDir(downloadsFolder()).removeRecursively();
        QDir(tempFolder()).removeRecursively();
    }
    return 0;
}
