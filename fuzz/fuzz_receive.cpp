// A raw message as the POP3 server hands it over, through parsing, filing and saving, to the stored row
// and its files: the whole receive path short of the network.
#include "FuzzSupport.h"

#include "runs/ReceivedFiler.h"
#include "store/DataFolder.h"
#include "store/MessageRows.h"

#include <QDirIterator>

using namespace qv;

namespace {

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
    // The receive's own filer, on this thread: the same rows and files a run writes.
    static ReceivedFiler filer(ReceivedFiler::Place{h.dm->mainFilePath(), downloadsFolder(), tempFolder(),
                                                    QStringLiteral("me@example.com"), QStringLiteral("fuzz")},
                               [](int) {});
    static int runs = 0;

    std::shared_ptr<TMessage> message =
        TMessage::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!message) return 0;
    const int before = h.dm->Inbox->recordCount() + h.dm->Spam->recordCount();
    ReceivedFiler::Batch batch;
    batch.messages << ReceivedFiler::Incoming{1, QString(), message};
    const ReceivedFiler::Filed filed = filer.file(batch);
    for (const ReceivedFiler::Stored& stored : filed.stored)
        (stored.spam ? h.dm->Spam : h.dm->Inbox)->rowInserted(stored.rowId);
    const int after = h.dm->Inbox->recordCount() + h.dm->Spam->recordCount();
    fuzz::require(after == before + int(filed.stored.size()),
                  "a stored message is one row, a refused one none");
    // Known: the same message (by its fingerprint) was stored by an earlier input.
    fuzz::require(int(filed.stored.size()) + filed.failures + int(filed.known.size()) == 1,
                  "a message is stored, refused or known, once");
    (void)batch.messages.first().message->AltBodyText();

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
