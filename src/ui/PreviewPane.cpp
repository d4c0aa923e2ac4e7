#include "PreviewPane.h"

#include "WebEngineLoader.h"
#include "WindowParts.h"
#include "crypto/Autocrypt.h"
#include "crypto/PgpRead.h"
#include "desktop/LinkRule.h"
#include "folders/MessageFiles.h"
#include "folders/PreviewRules.h"
#include "html/HtmlSource.h"
#include "html/PrintHeader.h"
#include "mail/MimeSupport.h"
#include "runs/Worker.h"
#include "store/DataFolder.h"
#include "store/Dataset.h"
#include "store/MessageRow.h"
#include "store/dmUnit.h"
#include "text/DateDisplay.h"

#include "store/RemoteSenders.h"
#include "store/SqliteDb.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

namespace qv {

namespace {

// Asks the desktop whether it names a program for the file's type; then hears true when it cannot be asked.
// The query runs on its own: the window goes on meanwhile, and nothing is heard once context is gone.
void askProgramFor(const QString& file, QObject* context, std::function<void(bool)> then)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) return then(true);
    // Not context's child: one still running when context goes would end in context's destructor and answer
    // into a window half gone.
    auto* p = new QProcess;
    auto answer = [p, alive = QPointer<QObject>(context), then = std::move(then),
                   answered = false](bool has) mutable {
        if (answered) return;
        answered = true;
        p->deleteLater();
        if (alive) then(has);
    };
    auto shared = std::make_shared<decltype(answer)>(std::move(answer));
    QObject::connect(p, &QProcess::finished, p, [p, shared](int, QProcess::ExitStatus status) {
        (*shared)(status != QProcess::NormalExit || !p->readAllStandardOutput().trimmed().isEmpty());
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [shared](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) (*shared)(true);
    });
    // A query that hangs counts as one that could not be asked.
    QTimer::singleShot(3000, p, [p, shared] {
        (*shared)(true);
        p->kill();
    });
    p->start(query, {QStringLiteral("query"), QStringLiteral("default"),
                     QMimeDatabase().mimeTypeForFile(file).name()});
}

} // namespace

PreviewPane::PreviewPane(std::function<void(const QString&)> report, bool deferStart, QWidget* parent)
    : QWidget(parent), m_report(std::move(report))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    pnMailDetails = new QWidget(this);
    auto* details = new QGridLayout(pnMailDetails);
    details->setContentsMargins(4, 4, 4, 4);
    details->setVerticalSpacing(2);
    lblSubject = headerField(pnMailDetails);
    QFont subjectFont = lblSubject->font();
    subjectFont.setPointSizeF(subjectFont.pointSizeF() * 1.35);
    subjectFont.setBold(true);
    lblSubject->setFont(subjectFont);
    lblSentMail = headerField(pnMailDetails);
    lblFrom = headerField(pnMailDetails);
    lblTo = headerField(pnMailDetails);
    lblCc = headerField(pnMailDetails);
    details->addWidget(lblSubject, 0, 0, 1, 2);
    lblSubject->setAccessibleName(tr("Subject"));
    const std::pair<const char*, QLineEdit*> rows[] = {{QT_TR_NOOP("Sent:"), lblSentMail},
                                                       {QT_TR_NOOP("From:"), lblFrom},
                                                       {QT_TR_NOOP("To:"), lblTo},
                                                       {QT_TR_NOOP("Cc:"), lblCc}};
    int r = 1;
    for (const auto& [label, field] : rows) {
        auto* l = new QLabel(tr(label), pnMailDetails);
        l->setStyleSheet(QStringLiteral("color: palette(mid);"));
        details->addWidget(l, r, 0);
        details->addWidget(field, r++, 1);
        if (field == lblCc) lblCcCaption = l;
    }
    // Only a message with copies shows the line.
    lblCc->hide();
    lblCcCaption->hide();
    details->setColumnStretch(1, 1);
    column->addWidget(pnMailDetails);

    pnMsg = new QWidget(this);
    pnMsg->setAutoFillBackground(true);
    // Its own text colour with its own background: readable under a dark desktop palette too.
    pnMsg->setStyleSheet(QStringLiteral("background: #fff8dc; color: #1a1a1a; border-radius: 3px;"));
    auto* bar = new QHBoxLayout(pnMsg);
    bar->setContentsMargins(6, 2, 6, 2);
    auto* clip = new QLabel(pnMsg);
    clip->setPixmap(themed("mail-attachment", QStyle::SP_FileLinkIcon).pixmap(16, 16));
    bar->addWidget(clip);
    bar->addWidget(new QLabel(tr("This message have a attachment."), pnMsg), 1);
    btnBold = new QToolButton(pnMsg);
    btnBold->setText(tr("Attachments"));
    btnBold->setPopupMode(QToolButton::InstantPopup);
    mnuAtt = new QMenu(btnBold);
    btnBold->setMenu(mnuAtt);
    bar->addWidget(btnBold);
    pnMsg->hide();
    column->addWidget(pnMsg);

    pnRemote = new QWidget(this);
    pnRemote->setObjectName(QStringLiteral("pnRemote"));
    pnRemote->setAutoFillBackground(true);
    pnRemote->setStyleSheet(
        QStringLiteral("#pnRemote, #pnRemote QLabel { background: #eef3fb; color: #1a1a1a; "
                       "border-radius: 3px; }"));
    auto* remoteBar = new QHBoxLayout(pnRemote);
    remoteBar->setContentsMargins(6, 2, 6, 2);
    m_remoteIcon = new QLabel(pnRemote);
    remoteBar->addWidget(m_remoteIcon);
    // It wraps rather than widening the pane (and moving the splitter) while the bar shows.
    lblRemote = new QLabel(tr("Remote pictures were not loaded."), pnRemote);
    lblRemote->setWordWrap(true);
    remoteBar->addWidget(lblRemote, 1);
    btnLoadRemote = new QPushButton(tr("Load for this message"), pnRemote);
    btnAlwaysRemote = new QPushButton(tr("Always for this sender"), pnRemote);
    btnStopRemote = new QPushButton(tr("Stop for this sender"), pnRemote);
    btnStopRemote->hide();
    remoteBar->addWidget(btnLoadRemote);
    remoteBar->addWidget(btnAlwaysRemote);
    remoteBar->addWidget(btnStopRemote);
    pnRemote->hide();
    column->addWidget(pnRemote);
    connect(btnLoadRemote, &QPushButton::clicked, this, [this] { loadRemotePictures(false); });
    connect(btnAlwaysRemote, &QPushButton::clicked, this, [this] { loadRemotePictures(true); });
    connect(btnStopRemote, &QPushButton::clicked, this, &PreviewPane::stopRemoteForSender);

    pnPgp = new QWidget(this);
    pnPgp->setObjectName(QStringLiteral("pnPgp"));
    pnPgp->setAutoFillBackground(true);
    auto* pgpBar = new QGridLayout(pnPgp);
    pgpBar->setContentsMargins(6, 2, 6, 2);
    pgpBar->setVerticalSpacing(1);
    lblPgpSignature = new QLabel(pnPgp);
    lblPgpSignature->setWordWrap(true);
    lblPgpEncryption = new QLabel(pnPgp);
    lblPgpEncryption->setWordWrap(true);
    btnImportAutocrypt = new QPushButton(tr("Import from the message's Autocrypt header"), pnPgp);
    pgpBar->addWidget(lblPgpSignature, 0, 0);
    pgpBar->addWidget(lblPgpEncryption, 1, 0);
    pgpBar->addWidget(btnImportAutocrypt, 0, 1, 2, 1, Qt::AlignVCenter);
    pgpBar->setColumnStretch(0, 1);
    pnPgp->hide();
    column->addWidget(pnPgp);
    connect(btnImportAutocrypt, &QPushButton::clicked, this, &PreviewPane::importAutocryptKey);

    // Deferred, it is a blank of the page's colour until the engine starts (after the window's first paint).
    wbMain = new HtmlView(this, deferStart);
    column->addWidget(wbMain, 1);
    connect(wbMain, &HtmlView::engineUnavailable, this, [this](const QString& text) { m_report(text); });
    connect(wbMain, &HtmlView::linkClicked, this, &PreviewPane::openLink);
    connect(wbMain, &HtmlView::remotePicturesBlocked, this, [this] {
        // A refusal left over from the message shown before cannot raise the bar over one without web links.
        // Decrypted mail never loads anything from the web: no bar offers it.
        if (m_remoteShown || m_decrypted || !m_body.contains(QLatin1String("http"), Qt::CaseInsensitive))
            return;
        m_remoteIcon->setPixmap(themed("image-missing", QStyle::SP_MessageBoxInformation).pixmap(16, 16));
        lblRemote->setText(tr("Remote pictures were not loaded."));
        btnLoadRemote->show();
        btnAlwaysRemote->setVisible(!remoteSenderKey(m_sender).isEmpty() && m_senderStore);
        btnStopRemote->hide();
        pnRemote->show();
    });

    m_bodyTimer = new QTimer(this);
    m_bodyTimer->setInterval(200);
    m_bodyTimer->setSingleShot(true);
    connect(m_bodyTimer, &QTimer::timeout, this, [this] { wbMain->AppendHtml(m_body); });
    m_printTimer = new QTimer(this);
    m_printTimer->setInterval(500);
    m_printTimer->setSingleShot(true);
    connect(m_printTimer, &QTimer::timeout, this, [this] {
        m_printView->AppendHtml(m_printHtml);
        if (m_printPreview)
            m_printView->printPreview();
        else
            m_printView->printWithDialog();
    });
}

void PreviewPane::showRow(const Dataset& t, int page, bool attachments)
{
    const MessageRow m = MessageRow::read(t);
    // The rest of a header-only message is asked for each time the row is opened; meanwhile, or when it
    // could not be had, one line stands for the body.
    const QString rest =
        m.partial.toInt() == 1 && restOf ? restOf(m.folder, m.rowId, !shows(m.folder, m.rowId)) : QString();
    QByteArray key = rest.toUtf8() + '\0';
    for (const QVariant* column : {&m.body, &m.subject, &m.fromName, &m.fromAddress, &m.toAddress,
                                   &m.dateText, &m.attCount, &m.attNames, &m.attFiles, &m.pictures, &m.ran})
        key += column->toString().toUtf8() + '\0';
    key += attachments ? '1' : '0';
    if (shows(m.folder, m.rowId) && key == m_shownKey) return;
    m_shownKey = key;
    const QString ran = MessageFiles::ranName(m.ran);
    // Inline images of this message (and nothing else) may load.
    m_bodyFolder = MessageFiles::imagesFolder(tempFolder(), ran);
    m_bodyFiles.clear();
    // A written message shows the pictures its writer put into it.
    for (const QString& p : MessageFiles::pictures(m.pictures.toString(), tempFolder())) {
        if (QFileInfo(p).isDir())
            for (const QFileInfo& inside : QDir(p).entryInfoList(QDir::Files))
                m_bodyFiles << inside.absoluteFilePath();
        else
            m_bodyFiles << p;
    }
    m_sender = m.fromAddress.toString();
    m_senderStore = &t;
    // The body of this row, never what another row left waiting; no body leaves the view blank.
    m_body = !rest.isEmpty()   ? QStringLiteral("<p><i>%1</i></p>").arg(rest.toHtmlEscaped())
             : m.body.isNull() ? QString()
                               : m.body.toString();
    m_rowBody = m_body;
    // A signed or encrypted message is read again from what came, each time it is shown; its decrypted text
    // lives in this pane's memory only.
    m_pgpSource.clear();
    m_decrypted = false;
    m_reading.reset();
    m_attachmentsWanted = attachments;
    m_recipients = (m.msgTo.toString() + u'\n' + m.msgCc.toString()).split(u'\n', Qt::SkipEmptyParts);
    if (rest.isEmpty() && t.database()) m_pgpSource = PgpRead::keptSource(*t.database(), m.ran.toLongLong());
    showPgpState();
    const bool senderAllowed = !m_decrypted && t.database() && remoteAllowedFor(*t.database(), m_sender);
    loadBody(senderAllowed);
    if (senderAllowed) showSenderAllowed();
    auto set = [](QLineEdit* field, const QVariant& v) {
        if (!v.isNull()) {
            field->setText(v.toString());
            field->setCursorPosition(0);
        }
    };
    set(lblSubject, m.subject);
    const QString name = m.fromName.toString();
    if (page == Tdm::pgSent || page == Tdm::pgDrafts || name.isEmpty()) {
        set(lblFrom, m.fromAddress);
    } else {
        // A null address counts as empty text.
        lblFrom->setText(name + QStringLiteral(" <") + m.fromAddress.toString() + u'>');
        lblFrom->setCursorPosition(0);
    }
    // The message's own To where it was kept; else the account it came to (or a written message's To).
    const QString ownTo = m.msgTo.toString();
    if (!ownTo.trimmed().isEmpty()) {
        lblTo->setText(ownTo.split(u'\n', Qt::SkipEmptyParts).join(QStringLiteral(", ")));
        lblTo->setCursorPosition(0);
    } else {
        set(lblTo, m.toAddress);
    }
    // The copies: a received message's own, or those a written message went to.
    const bool ownCopies = m.ownRecipientColumns && page != Tdm::pgSent && page != Tdm::pgDrafts;
    const QString cc = (ownCopies ? m.msgCc : m.cc).toString();
    QStringList copies;
    for (const QString& entry : cc.split(u'\n', Qt::SkipEmptyParts))
        if (!entry.trimmed().isEmpty()) copies << entry.trimmed();
    lblCc->setText(copies.join(QStringLiteral(", ")));
    lblCc->setCursorPosition(0);
    lblCc->setVisible(!copies.isEmpty());
    lblCcCaption->setVisible(!copies.isEmpty());
    // The date as the lists show it, whatever form the row keeps it in.
    if (!m.dateText.isNull()) lblSentMail->setText(listDateText(m.dateText));
    m_shownTable = m.folder;
    m_shownRow = m.rowId;
    // The bar always belongs to the message shown: never the one shown before.
    mnuAtt->clear();
    m_attachmentRan.clear();
    pnMsg->hide();
    // An encrypted message's files are the ciphertext: its own come with its decryption.
    if (!attachments || m_decrypted) return;
    if (page == Tdm::pgSent || page == Tdm::pgDrafts) {
        // A written message: the files it was sent or saved with, where they still are.
        const QStringList files = MessageFiles::attachedFiles(m.attFiles.toString()).kept;
        pnMsg->setVisible(!files.isEmpty());
        buildWrittenMenu(files);
        return;
    }
    const int count = m.attCount.toInt();
    pnMsg->setVisible(count > 0);
    if (count > 0) {
        // The menu belongs to this message, whatever row is current when an item is chosen.
        m_attachmentRan = ran;
        buildAttachmentMenu(m.attNames.toString(), count);
    }
}

void PreviewPane::loadBody(bool remote)
{
    m_remoteShown = remote;
    pnRemote->hide();
    wbMain->setPageDirection(pageDirection(m_body, layoutDirection()),
                             layoutDirection() == Qt::RightToLeft && declaredDirection(m_body).isEmpty());
    wbMain->navigateBlank(m_bodyFolder);
    for (const QString& file : m_bodyFiles)
        wbMain->allowLocalFile(file);
    if (remote) wbMain->allowRemotePictures();
    if (m_body.isNull()) {
        m_bodyTimer->stop();
        m_bodyWaits = false;
        return;
    }
    if (isVisible())
        m_bodyTimer->start();
    else
        m_bodyWaits = true;
}

namespace {
// Decryptions wait on gpg-agent's passphrase prompt as long as the user takes: they have threads of their
// own, not the shared pool's.
QThreadPool& decryptions()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(4);
    return pool;
}
} // namespace

void PreviewPane::showPgpState()
{
    ++m_pgpReading;
    if (m_pgpSource.isEmpty()) {
        pnPgp->hide();
        return;
    }
    if (!PgpRead::isEncrypted(m_pgpSource)) return showReading(PgpRead::read(m_pgpSource, m_sender));
    // Nothing from the web while it decrypts either.
    m_decrypted = true;
    m_body = QStringLiteral("<p><i>%1</i></p>").arg(tr("Decrypting...").toHtmlEscaped());
    pnPgp->setStyleSheet(
        QStringLiteral("#pnPgp, #pnPgp QLabel { background: #eef3fb; color: #1a1a1a; border-radius: 3px; }"));
    lblPgpSignature->hide();
    lblPgpEncryption->setText(tr("Encrypted: decrypting..."));
    lblPgpEncryption->show();
    btnImportAutocrypt->hide();
    pnPgp->show();
    // Each read makes its own GPGME context on its worker; one that ends after the user moved on is dropped.
    const quint64 reading = m_pgpReading;
    ++m_pgpReadsRunning;
    whenDone(this,
             QtConcurrent::run(&decryptions(), [source = m_pgpSource,
                                                sender = m_sender] { return PgpRead::read(source, sender); }),
             [this, reading](const PgpRead::Reading& r) {
                 --m_pgpReadsRunning;
                 if (reading != m_pgpReading) return;
                 showReading(r);
                 const double zoom = wbMain->zoomFactor();
                 loadBody(false);
                 wbMain->SetZoom(zoom);
             });
}

void PreviewPane::showReading(const PgpRead::Reading& r)
{
    m_decrypted = r.encryption == PgpRead::Encryption::Decrypted;
    m_body = m_rowBody;
    m_reading.reset();
    if (m_decrypted) {
        m_reading = r;
        m_body = r.html;
        if (!r.subject.isEmpty()) {
            lblSubject->setText(r.subject);
            lblSubject->setCursorPosition(0);
        }
        buildDecryptedMenu();
        if (!r.gossip.isEmpty() && m_senderStore && m_senderStore->database()) {
            try {
                Autocrypt::gossip(*m_senderStore->database(), r.gossip, m_recipients);
            } catch (const StoreError& e) {
                m_report(e.text());
            }
        }
    }
    const bool good = r.signature == PgpRead::Signature::Good;
    const bool warn = r.signature == PgpRead::Signature::Bad ||
                      r.signature == PgpRead::Signature::GoodOtherAddress ||
                      r.encryption == PgpRead::Encryption::NoIntegrity;
    pnPgp->setStyleSheet(
        QStringLiteral("#pnPgp, #pnPgp QLabel { background: %1; color: #1a1a1a; border-radius: 3px; }")
            .arg(warn   ? QStringLiteral("#fbe3e3")
                 : good ? QStringLiteral("#e6f4e6")
                        : QStringLiteral("#eef3fb")));
    lblPgpSignature->setText(PgpRead::signatureText(r));
    lblPgpSignature->setVisible(r.signature != PgpRead::Signature::None);
    lblPgpEncryption->setText(PgpRead::encryptionText(r));
    lblPgpEncryption->setVisible(r.encryption != PgpRead::Encryption::None);
    bool offer = false;
    if (r.signature == PgpRead::Signature::UnknownKey && m_senderStore && m_senderStore->database()) {
        try {
            const auto peer = Autocrypt::autocryptKeyFor(*m_senderStore->database(), m_sender);
            offer = peer && peer->fingerprint.endsWith(r.fingerprint, Qt::CaseInsensitive);
        } catch (const StoreError&) {
        }
    }
    btnImportAutocrypt->setVisible(offer);
    pnPgp->show();
}

void PreviewPane::importAutocryptKey()
{
    if (!m_senderStore || !m_senderStore->database()) return;
    try {
        const auto peer = Autocrypt::autocryptKeyFor(*m_senderStore->database(), m_sender);
        QString why;
        if (!peer || !Autocrypt::importKey(peer->keyData, m_sender, &why)) {
            m_report(tr("The key could not be imported: %1").arg(why));
            return;
        }
    } catch (const StoreError& e) {
        m_report(e.text());
        return;
    }
    showPgpState();
}

void PreviewPane::loadRemotePictures(bool always)
{
    if (m_shownTable.isEmpty() || m_decrypted) return;
    if (always && m_senderStore && m_senderStore->database()) {
        try {
            allowRemoteFor(*m_senderStore->database(), m_sender);
        } catch (const StoreError& e) {
            m_report(e.text());
        }
    }
    // The same view, zoomed as the user left it.
    const double zoom = wbMain->zoomFactor();
    loadBody(true);
    wbMain->SetZoom(zoom);
    if (always) showSenderAllowed();
}

void PreviewPane::showSenderAllowed()
{
    if (!m_body.contains(QLatin1String("http"), Qt::CaseInsensitive)) return;
    m_remoteIcon->setPixmap(themed("image-x-generic", QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    lblRemote->setText(tr("Remote pictures are shown for this sender."));
    btnLoadRemote->hide();
    btnAlwaysRemote->hide();
    btnStopRemote->show();
    pnRemote->show();
}

void PreviewPane::stopRemoteForSender()
{
    if (m_shownTable.isEmpty() || !m_senderStore || !m_senderStore->database()) return;
    try {
        stopRemoteFor(*m_senderStore->database(), m_sender);
    } catch (const StoreError& e) {
        m_report(e.text());
        return;
    }
    // Blocked again in the same view; the bar offers the first choice again once the view refuses a load.
    const double zoom = wbMain->zoomFactor();
    loadBody(false);
    wbMain->SetZoom(zoom);
}

void PreviewPane::clear()
{
    m_bodyTimer->stop();
    m_bodyWaits = false;
    m_body.clear();
    m_rowBody.clear();
    m_bodyFolder.clear();
    m_bodyFiles.clear();
    m_sender.clear();
    m_senderStore = nullptr;
    m_remoteShown = false;
    m_pgpSource.clear();
    m_decrypted = false;
    m_reading.reset();
    m_attachmentsWanted = false;
    ++m_pgpReading;
    pnPgp->hide();
    pnRemote->hide();
    wbMain->navigateBlank();
    for (QLineEdit* field : {lblSubject, lblSentMail, lblFrom, lblTo})
        field->setText(QStringLiteral("-"));
    lblCc->clear();
    lblCc->hide();
    lblCcCaption->hide();
    mnuAtt->clear();
    m_attachmentRan.clear();
    pnMsg->hide();
    m_shownTable.clear();
    m_shownRow = 0;
    m_shownKey.clear();
}

void PreviewPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_bodyWaits, false)) m_bodyTimer->start();
}

void PreviewPane::setZoomLevel(int level)
{
    wbMain->SetZoom(zoomFactor(level));
}

void PreviewPane::resetZoom()
{
    wbMain->SetZoom(1.0);
}

void PreviewPane::buildAttachmentMenu(const QString& names, int count)
{
    mnuAtt->clear();
    int k = 0;
    for (const QString& token : attachmentTokens(names, count)) {
        QAction* item = mnuAtt->addAction(token);
        item->setProperty("tag", ++k);
        connect(item, &QAction::triggered, this, [this, item] { saveAttachment(item); });
    }
}

void PreviewPane::buildWrittenMenu(const QStringList& files)
{
    for (const QString& file : files) {
        QAction* item = mnuAtt->addAction(QFileInfo(file).fileName());
        item->setProperty("file", file);
        connect(item, &QAction::triggered, this, [this, item] { saveAttachment(item); });
    }
}

void PreviewPane::buildDecryptedMenu()
{
    mnuAtt->clear();
    m_attachmentRan.clear();
    if (!m_attachmentsWanted || !m_reading || m_reading->attachments.isEmpty()) return;
    for (int k = 0; k < m_reading->attachments.size(); ++k) {
        const QString name = safeFileName(m_reading->attachments[k].FileName(), QStringLiteral("attachment"));
        QAction* item = mnuAtt->addAction(name);
        item->setProperty("decrypted", k + 1);
        connect(item, &QAction::triggered, this, [this, item] { saveAttachment(item); });
    }
    pnMsg->show();
}

void PreviewPane::saveAttachment(QAction* item, const QString& chosenFolder)
{
    // What to save is fixed now: while the folder is asked for, another message may rebuild the menu.
    const QString name = item->text();
    const QString written = item->property("file").toString();
    const QString ran = m_attachmentRan;
    std::optional<TAttachment> decrypted;
    if (const int at = item->property("decrypted").toInt(); at > 0) {
        if (!m_reading || at > m_reading->attachments.size()) return;
        decrypted = m_reading->attachments[at - 1];
    }
    if (!chosenFolder.isEmpty()) return saveFile(name, written, ran, chosenFolder, decrypted);
    // A dialog without a loop of its own: a hand-over or a timer meanwhile is answered as usual.
    auto* dialog = new QFileDialog(this, tr("Select Directory"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    connect(dialog, &QFileDialog::accepted, this, [this, dialog, name, written, ran, decrypted] {
        if (!dialog->selectedFiles().isEmpty())
            saveFile(name, written, ran, dialog->selectedFiles().first(), decrypted);
    });
    dialog->open();
}

void PreviewPane::saveFile(const QString& name, const QString& written, const QString& ran,
                           const QString& folder, const std::optional<TAttachment>& decrypted)
{
    QString why;
    QString saved;
    if (decrypted) {
        // Decrypted only into the file the user asked for; an existing file is never replaced.
        const QString file = decrypted->SaveFile(folder, QString(), &why);
        if (!file.isEmpty()) saved = QDir(folder).filePath(file);
    } else {
        saved = written.isEmpty() ? copyAttachment(downloadsFolder(), ran, name, folder, &why)
                                  : copyWrittenAttachment(written, folder, &why);
    }
    if (saved.isEmpty()) {
        m_report(tr("The attachment \"%1\" could not be saved: %2.").arg(name, why));
        return;
    }
    // No program for the file: the user hears it here, not only on stderr.
    askProgramFor(saved, this, [this, saved](bool has) {
        if (has && QDesktopServices::openUrl(QUrl::fromLocalFile(saved))) return;
        const QString text = tr("Saved as \"%1\"; no program here opens this kind of file.").arg(saved);
        (notice ? notice : m_report)(text);
    });
}

void PreviewPane::print(const Dataset& t, bool preview)
{
    if (!m_printView) {
        m_printView = new HtmlView(this);
        m_printView->hide();
        connect(m_printView, &HtmlView::engineUnavailable, this,
                [this](const QString& text) { m_report(text); });
    }
    if (preview) QApplication::setOverrideCursor(Qt::BusyCursor);
    try {
        const MessageRow m = MessageRow::read(t);
        // A message shown decrypted prints as shown: its row keeps none of that text.
        const PgpRead::Reading* shown = shownDecrypted(m.folder, m.rowId);
        const QString body = shown ? shown->html : m.body.toString();
        const QVariant subject = shown && !shown->subject.isEmpty() ? QVariant(shown->subject) : m.subject;
        m_printHtml = QStringLiteral("<br><hr>") +
                      printHeader(m.fromName, m.fromAddress, m.dateText, m.toAddress, subject) + body;
        // The page reads as the preview does: mail that declares no direction takes the program's.
        m_printView->setPageDirection(pageDirection(body, layoutDirection()),
                                      layoutDirection() == Qt::RightToLeft &&
                                          declaredDirection(body).isEmpty());
        m_printView->navigateBlank(MessageFiles::imagesFolder(tempFolder(), m.ran));
        m_printPreview = preview;
        m_printTimer->start();
    } catch (const StoreError& e) {
        if (!preview) m_report(e.text());
    }
    if (preview) QApplication::restoreOverrideCursor();
}

void PreviewPane::startAfterPaint(QWidget* window)
{
    m_window = window;
    window->installEventFilter(this);
    connect(wbMain, &HtmlView::documentComplete, this, [this] {
        if (m_window->isVisible()) wbMain->setFocus();
    });
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Paint && !wbMain->started()) {
        m_window->removeEventFilter(this);
        // Once the whole window has painted: the engine's libraries are read beside it, never before.
        QTimer::singleShot(0, wbMain,
                           [this] { WebEngineLoader::preload(wbMain, [this] { wbMain->start(); }); });
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewPane::openLink(const QUrl& url, const QString& text)
{
    const LinkAction action = linkAction(url);
    if (action == LinkAction::None) return;
    const QString shown = misleadingLinkText(text, url);
    if (shown.isEmpty()) return followLink(url, action);
    // The text shows another address than the link's: the user sees where it really goes first. The address
    // in its encoded form, so a look-alike letter shows as what it is.
    QString target = url.toString(QUrl::FullyEncoded);
    if (target.size() > 300) target = target.left(300) + QChar(0x2026);
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Open Link"),
                                tr("This link shows \"%1\", but it leads somewhere else:\n\n%2\n\nOpen it?")
                                    .arg(shown.left(300), target),
                                QMessageBox::NoButton, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* open = box->addButton(tr("Open Link"), QMessageBox::AcceptRole);
    box->setDefaultButton(box->addButton(QMessageBox::Cancel));
    connect(box, &QMessageBox::buttonClicked, this, [this, open, url, action](QAbstractButton* clicked) {
        if (clicked == open) followLink(url, action);
    });
    box->open();
}

void PreviewPane::followLink(const QUrl& url, LinkAction action)
{
    switch (action) {
    case LinkAction::Browser:
        // No browser for it: the user hears it here, not only on stderr.
        if (!QDesktopServices::openUrl(url))
            (notice ? notice
                    : m_report)(tr("No program here opens web links: %1").arg(url.toDisplayString()));
        break;
    case LinkAction::Composer:
        if (openMailto) openMailto(url.toString(QUrl::FullyEncoded));
        break;
    case LinkAction::None:
        break;
    }
}

} // namespace qv
