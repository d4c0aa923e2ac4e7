#include "runs/ReceiveRun.h"

#include "accounts/PortNumber.h"
#include "folders/MessageFiles.h"
#include "store/MessageRows.h"

#include "store/DataFolder.h"
#include "store/DataFolderLock.h"
#include "runs/JunkRule.h"
#include "mail/MimeSupport.h"
#include "mail/WorkerCall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QHash>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qv {

namespace {

bool syncPath(const QString& path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void removeFiles(const QStringList& files)
{
    for (const QString& f : files) QFile::remove(f);
}

MailReceiver::WriteFault faultOfErrno(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT: return MailReceiver::WriteFault::Full;
    case EROFS: return MailReceiver::WriteFault::ReadOnly;
    case EACCES:
    case EPERM: return MailReceiver::WriteFault::Permission;
    default: return MailReceiver::WriteFault::Other;
    }
}

// The store reports in its own words; the folder itself says whether it is full, read-only or closed to us.
MailReceiver::WriteFault faultOfFolder(const QString& folder, const QString& storeText)
{
    const QByteArray path = QFile::encodeName(folder);
    struct statvfs fs{};
    if (::statvfs(path.constData(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY) return MailReceiver::WriteFault::ReadOnly;
        if (fs.f_bavail == 0) return MailReceiver::WriteFault::Full;
    }
    if (::access(path.constData(), W_OK) != 0) {
        const auto fault = faultOfErrno(errno);
        if (fault != MailReceiver::WriteFault::Other) return fault;
    }
    const QString text = storeText.toLower();
    if (text.contains(QLatin1String("full"))) return MailReceiver::WriteFault::Full;
    if (text.contains(QLatin1String("readonly")) || text.contains(QLatin1String("read-only")))
        return MailReceiver::WriteFault::ReadOnly;
    return MailReceiver::WriteFault::Other;
}

} // namespace

MailReceiver::MailReceiver(Tdm& dm, TPOP3& pop3, RunFlags& flags, const MailAccount& account, ReceiveStatus& status)
    : m_dm(dm), m_pop3(pop3), m_flags(flags), m_current(account), m_account(account), m_status(status), m_downloads(downloadsFolder()),
      m_temp(tempFolder())
{
}

bool MailReceiver::IsJunkSender(const QString& address)
{
    return isJunkSender(m_dm.SafeSenders, m_dm.BlockedSenders, address);
}

bool MailReceiver::StoreInInbox(const TMessage& message) { return store(m_dm.Inbox, message, false); }

bool MailReceiver::StoreInSpam(const TMessage& message) { return store(m_dm.Spam, message, true); }

bool MailReceiver::store(Dataset* folder, const TMessage& message, bool spam)
{
    QStringList written;
    QString pictures; // this message's own folder of inline pictures
    int errorNumber = 0;
    try {
        // The folders may have been removed since start-up; never lose attachments for that.
        ensurePrivateFolder(m_downloads);
        ensurePrivateFolder(m_temp);
        // Two messages never share a file prefix or an inline-image folder.
        const int ran = MessageFiles::freeRan(m_dm);
        QVariantHash row{
            {QStringLiteral("Select"), false},
            {QStringLiteral("FromName"), message.FromFriendlyName()},
            {QStringLiteral("FromEmailAddress"), message.FromAddr()},
            {QStringLiteral("ToEmailAddress"), m_account.EmailAddress},
            {QStringLiteral("Subject"), message.Subject()},
            {QStringLiteral("ImgIndex"), 0},
            {QStringLiteral("DateTimeStr"), spam ? message.RawDateText() : message.DateText()},
            {QStringLiteral("Number"), folder->recordCount() + 1},
            {QStringLiteral("Ran"), ran},
            {QStringLiteral("PureMsg"), message.BodyFormat() == 1 ? message.AltBodyText() : message.BodyText()},
            {QStringLiteral("MessageId"), message.MessageID()},
        };
        // Each message's embedded parts get a folder of their own, so equal names never collide.
        QString bodyError;
        if (!spam) pictures = QDir(m_temp).filePath(QString::number(ran));
        const QString body = spam ? message.BodyText() : message.GetBodyWithEmbeddedObjects(pictures, &written, &bodyError, &errorNumber);
        if (!bodyError.isEmpty()) throw StoreError(bodyError);
        row.insert(QStringLiteral("Msg"), body);
        const auto& attachments = message.Attachments();
        row.insert(QStringLiteral("AttCount"), int(attachments.size()));
        row.insert(QStringLiteral("AttImgIndex"), attachments.isEmpty() ? 5 : 1);
        const QString prefix = QString::number(ran);
        QStringList names;
        for (const TAttachment& a : attachments) {
            QString why;
            const QString file = a.SaveFile(m_downloads, prefix, &why, &errorNumber);
            if (file.isEmpty())
                throw StoreError(QStringLiteral("The attachment \"%1\" could not be saved: %2").arg(safeFileName(a.FileName()), why));
            written << QDir(m_downloads).filePath(file);
            names << file.mid(prefix.size());
        }
        row.insert(QStringLiteral("AttName"), names.join(QStringLiteral(", ")));
        // By identity: the row the user has selected stays selected.
        MessageRows::insertReceived(*folder, row, m_mailbox, m_uidl);
    } catch (const StoreError& e) {
        // Nothing of a message that could not be stored whole stays; it stays on the server instead.
        removeFiles(written);
        if (!pictures.isEmpty()) QDir().rmdir(pictures);
        ++m_storeFailures;
        noteStoreFault(errorNumber, e.text());
        return false;
    }
    m_written << written;
    ++m_stored;
    m_status.messageStored(spam);
    return true;
}

void MailReceiver::noteStoreFault(int errorNumber, const QString& detail)
{
    // The first cause the system names is the one said.
    if (m_fault != WriteFault::Other) return;
    m_fault = errorNumber ? faultOfErrno(errorNumber) : WriteFault::Other;
    if (m_fault == WriteFault::Other) m_fault = faultOfFolder(resolveDataFolder(), detail);
    if (m_fault == WriteFault::Other) m_fault = faultOfFolder(programFolder(), detail);
    if (m_faultDetail.isEmpty()) m_faultDetail = detail;
}

QString MailReceiver::storeFailureText(int stay) const
{
    const QString rest = stay == 1 ? QStringLiteral("1 message stays on the server")
                                   : QStringLiteral("%1 messages stay on the server").arg(stay);
    switch (m_fault) {
    case WriteFault::Full: return QStringLiteral("The disk holding the data folder is full; ") + rest;
    case WriteFault::ReadOnly: return QStringLiteral("The data folder is on a read-only disk; ") + rest;
    case WriteFault::Permission: return QStringLiteral("There is no permission to write into the data folder; ") + rest;
    case WriteFault::Other: break;
    }
    return QStringLiteral("Mail could not be stored (%1); ").arg(m_faultDetail) + rest;
}

bool MailReceiver::makeDurable()
{
    // Syncing waits on the disk: off the window's thread.
    const QStringList files = std::exchange(m_written, {});
    const QStringList folders{m_downloads, m_temp};
    Tdm* dm = &m_dm;
    struct Outcome
    {
        bool ok = true;
        int errorNumber = 0;
        QString detail;
    };
    const Outcome outcome = waitFor(QtConcurrent::run([files, folders, dm] {
        Outcome o;
        QSet<QString> dirs(folders.begin(), folders.end());
        for (const QString& f : files) {
            if (!syncPath(f, false)) {
                o.errorNumber = errno;
                o.detail = QStringLiteral("%1: %2").arg(f, QString::fromLocal8Bit(std::strerror(o.errorNumber)));
                o.ok = false;
                return o;
            }
            dirs.insert(QFileInfo(f).absolutePath());
        }
        for (const QString& d : std::as_const(dirs)) syncPath(d, true);
        try {
            dm->makeDurable();
        } catch (const StoreError& e) {
            o.ok = false;
            o.detail = e.text();
        }
        return o;
    }));
    if (!outcome.ok) noteStoreFault(outcome.errorNumber, outcome.detail);
    return outcome.ok;
}

void MailReceiver::UpdateNoMailPanel()
{
    const int page = m_status.activePage();
    try {
        if (page == Tdm::pgInbox && m_dm.Inbox->isEmpty()) m_status.showNoMailPanel(page);
        if (page == Tdm::pgSpam && m_dm.Spam->isEmpty()) m_status.showNoMailPanel(page);
    } catch (const StoreError&) {
    }
}

void MailReceiver::timerRecvMailTimer()
{
    if (m_flags.Receiving) return;
    m_account = m_current;
    m_pop3.beginRun();
    // What a run cut short left half-written; no other run writes here now.
    removePartialFiles(m_downloads);
    removePartialFiles(m_temp);
    const auto release = qScopeGuard([this] { m_pop3.endRun(); });
    m_flags.CancelRun = false;
    m_flags.Receiving = true;
    m_status.runStarted();
    m_stored = 0;
    m_storeFailures = 0;
    m_fault = WriteFault::Other;
    m_faultDetail.clear();
    int storedButKept = 0; // stored, but not safely on disk, so left on the server
    QString error;

    const int port = portNumber(m_account.POP3Port.trimmed());
    const auto lock = m_dm.folderLock();
    if (lock && !lock->reassert()) {
        // Its lock file was taken away and another program holds the new one: both would store every message.
        error = QStringLiteral("The lock file of the data folder was removed and another Quorvane now uses the folder; "
                               "mail was not received. Close this window.");
    } else if (port == 0) {
        error = QStringLiteral("The incoming server port \"%1\" of the account is not a port number; mail was not received.")
                    .arg(m_account.POP3Port);
    } else {
        m_pop3.setEnabled(true);
        m_pop3.setTls(tlsModeFrom(m_account.SSLMode));
        if (m_pop3.Connect(m_account.POP3, port, m_account.Username, m_account.Password)) {
            QList<int> stored;
            const int count = m_pop3.MessageCount();
            // A message stored by an earlier run that ended before its QUIT is still on the server: it is
            // recognised by its server id, only removed, and never filed twice.
            QStringList ids = count > 0 ? m_pop3.UniqueIds() : QStringList();
            if (ids.size() != count) ids.clear();
            // An id the server gives two messages names neither: recorded for the one stored, it would have
            // the other removed unread by a later run. Such messages are fetched as if the server kept no ids.
            QHash<QString, int> uses;
            for (const QString& id : std::as_const(ids)) ++uses[id];
            for (QString& id : ids)
                if (uses.value(id) > 1) id.clear();
            QSet<QString> known;
            m_mailbox = QStringLiteral("%1@%2:%3").arg(m_account.Username, m_account.POP3.trimmed().toLower()).arg(port);
            try {
                if (!ids.isEmpty()) {
                    MessageRows::forgetReceived(*m_dm.Inbox, m_mailbox, ids);
                    known = MessageRows::receivedIds(*m_dm.Inbox, m_mailbox);
                }
            } catch (const StoreError& e) {
                error = e.text();
            }
            if (m_pop3.LastCallFailed()) error = m_pop3.ErrDesc();
            if (count > 0 && error.isEmpty()) {
                m_status.showReceiving(true);
                for (int i = 1; i <= count; ++i) {
                    if (m_flags.CancelRun) break;
                    m_uidl = ids.value(i - 1);
                    if (!m_uidl.isEmpty() && known.contains(m_uidl)) {
                        stored << i;
                        continue;
                    }
                    reached(ReceiveStatus::Step::Retrieving, i);
                    auto message = m_pop3.RetrieveSingleMessage(i);
                    if (message) {
                        const bool spam = IsJunkSender(message->FromAddr());
                        if (spam ? StoreInSpam(*message) : StoreInInbox(*message)) {
                            stored << i;
                            reached(ReceiveStatus::Step::Stored, i);
                        }
                    }
                    if (m_pop3.LastCallFailed()) {
                        error = m_pop3.ErrDesc();
                        break;
                    }
                }
                m_uidl.clear();
            }
            // Deletions go to the server only once everything stored is safely on disk; until the QUIT that
            // commits them, a failure or a crash leaves the messages on the server.
            // Synced even when the connection is gone: the next run (maybe another process) only removes
            // these messages, and owes nothing of them.
            const bool durable = stored.isEmpty() || makeDurable();
            if (!durable) storedButKept = int(stored.size());
            if (!stored.isEmpty() && m_pop3.Connected() && durable) {
                reached(ReceiveStatus::Step::Durable);
                for (const int i : std::as_const(stored)) {
                    if (!m_pop3.DeleteMessage(i)) {
                        // Stored all the same; the next run knows it by its id and only removes it.
                        error = m_pop3.ErrDesc();
                        break;
                    }
                    reached(ReceiveStatus::Step::Deleted, i);
                }
            }
            reached(ReceiveStatus::Step::Quitting);
            m_pop3.Disconnect();
            reached(ReceiveStatus::Step::Quit);
        }
    }

    UpdateNoMailPanel();
    m_status.showReceiving(false);
    m_flags.Receiving = false;
    // Said once per run: what could not be stored and why, then what ended the run.
    QStringList said;
    if (m_storeFailures + storedButKept > 0) said << storeFailureText(m_storeFailures + storedButKept);
    if (!error.isEmpty()) said << error;
    if (!said.isEmpty()) m_status.showError(said.join(u'\n'));
    m_status.runFinished();
}

} // namespace qv
