#pragma once

#include "HtmlView.h"
#include "crypto/PgpRead.h"
#include "desktop/LinkRule.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

class QDialog;
class QLabel;
class QPushButton;

namespace qv {

class Dataset;

// One message shown: its header block, its body in a mail-safe HTML view, the bar and menu of its
// attachments, the zoom, and printing. The main window's preview and the message window are both one of
// these.
class PreviewPane : public QWidget
{
    Q_OBJECT
  public:
    // deferStart: the browser engine waits for start() (a window that paints its lists first).
    // report: where a failure is told.
    PreviewPane(std::function<void(const QString&)> report, bool deferStart, QWidget* parent = nullptr);

    QWidget* pnMailDetails;
    QLineEdit* lblSubject;
    QLineEdit* lblSentMail;
    QLineEdit* lblFrom;
    QLineEdit* lblTo;
    QLineEdit* lblCc; // shown only for a message with copies
    QLabel* lblCcCaption;
    QWidget* pnMsg;       // the attachment bar
    QToolButton* btnBold; // "Attachments"
    QMenu* mnuAtt;
    // Above a message whose pictures from the web were refused: load them this once, or always for its
    // sender. Above one whose pictures load because its sender is allowed: stop that.
    QWidget* pnRemote;
    QLabel* lblRemote;
    QPushButton* btnLoadRemote;
    QPushButton* btnAlwaysRemote;
    QPushButton* btnStopRemote;
    // Above a signed or encrypted message: its signature and encryption state, in window widgets the mail
    // cannot imitate; "Import" for a signer's key the message's Autocrypt header carries.
    QWidget* pnPgp;
    QLabel* lblPgpSignature;
    QLabel* lblPgpEncryption;
    QPushButton* btnImportAutocrypt;
    HtmlView* wbMain;

    // Whether the pane shows this row of that table already.
    bool shows(const QString& table, qint64 rowId) const
    {
        return m_shownTable == table && m_shownRow == rowId;
    }
    // Shows the table's current row; page says how the sender reads (a written message shows its address).
    // attachments: the bar offers the row's attachments (a received message's saved files, a written one's
    // attached files); otherwise the bar is hidden. A row shown already whose stored text is the same is
    // left as it is. The store may throw.
    void showRow(const Dataset& t, int page, bool attachments);
    // No row: the header fields and the body empty, no attachment bar.
    void clear();
    // The body appears this long after showRow, or after the pane first shows.
    void setBodyDelay(int ms) { m_bodyTimer->setInterval(ms); }

    void setZoomLevel(int level);
    void resetZoom();

    // Prints the table's current row (with its header) through the print dialog, or previews it. A store
    // error is told when printing, and passed over in silence by the preview.
    void print(const Dataset& t, bool preview);
    // The browser engine starts once window has painted (its lists need no engine and show sooner); the view
    // takes the focus when a message has loaded while window shows.
    void startAfterPaint(QWidget* window);

    // An item of the attachment menu: saved into folder (asked for when empty) and opened.
    void saveAttachment(QAction* item, const QString& folder = QString());

    // For a row whose message is on the server but for its header block (Partial): the line that shows in
    // place of its body. opening: the pane did not show that row already (the owner asks for the rest then).
    std::function<QString(const QString& table, qint64 rowId, bool opening)> restOf;

    // Where a word that is no failure goes (the status line); unset: as a failure.
    std::function<void(const QString&)> notice;
    // A mailto: link clicked in the message: our composer opens on it.
    std::function<void(const QString&)> openMailto;
    // A link clicked in the message: web addresses go to the browser, mailto: to openMailto, the rest
    // nowhere. A link whose text shows another address than its own is followed only after the user saw
    // where it leads and agreed.
    void openLink(const QUrl& url, const QString& text = QString());

    // The shown message again with its pictures from the web; always: also every later message of its sender.
    void loadRemotePictures(bool always);
    // The shown message's sender is no longer allowed: the message again, blocked.
    void stopRemoteForSender();
    // The reading of that row when the pane shows it decrypted, else null: what the user saw of it.
    const PgpRead::Reading* shownDecrypted(const QString& table, qint64 rowId) const
    {
        return shows(table, rowId) && m_reading ? &*m_reading : nullptr;
    }
    // What the last print or print preview gave the printer.
    QString printedHtml() const { return m_printHtml; }
    // Reads of signed or encrypted mail still running on a worker, the shown message's or one left since.
    int pgpReadsRunning() const { return m_pgpReadsRunning; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The shown message's body into a fresh document, its pictures from the web only when remote is set.
    void loadBody(bool remote);
    // The bar over a message loaded from the web because its sender is allowed (when it has web links).
    void showSenderAllowed();
    // The bar of the signature and encryption state for what m_pgpSource reads as now; an encrypted
    // message is decrypted on a worker and shown when that ends.
    void showPgpState();
    void showReading(const PgpRead::Reading& r);
    void importAutocryptKey();
    void followLink(const QUrl& url, LinkAction action);
    void buildAttachmentMenu(const QString& names, int count);
    void buildWrittenMenu(const QStringList& files);
    void buildDecryptedMenu();
    // Saves attachment name (of the message with ran, or the written file, or the decrypted one) into
    // folder and opens it.
    void saveFile(const QString& name, const QString& written, const QString& ran, const QString& folder,
                  const std::optional<TAttachment>& decrypted = std::nullopt);

    std::function<void(const QString&)> m_report;
    QTimer* m_bodyTimer;
    QString m_body;
    QString m_bodyFolder;                      // the shown message's own folder of inline parts
    QStringList m_bodyFiles;                   // and the pictures its writer put into it
    QString m_sender;                          // its sender's address, for "Always for this sender"
    QPointer<const Dataset> m_senderStore;     // whose data file keeps that choice (never held open)
    bool m_remoteShown = false;                // its pictures from the web are let in
    QByteArray m_pgpSource;                    // a signed or encrypted message as it came
    QStringList m_recipients;                  // its own To and Cc, whose gossiped keys it may carry
    bool m_decrypted = false;                  // the body shown was decrypted: nothing from the web, ever
    std::optional<PgpRead::Reading> m_reading; // and what decrypting it gave, in memory only
    bool m_attachmentsWanted = false;          // the bar offers the shown message's attachments
    QString m_rowBody;                         // the row's own body, shown when decryption fails
    quint64 m_pgpReading = 0;                  // which read of the pane's is the shown message's
    int m_pgpReadsRunning = 0;
    QLabel* m_remoteIcon;     // the bar's: refused, or let in for the sender
    bool m_bodyWaits = false; // showRow ran before the pane showed
    QString m_shownTable;
    qint64 m_shownRow = 0;
    QString m_attachmentRan;         // the message the attachment menu was built for
    QByteArray m_shownKey;           // what the shown row held: a rewrite of it is shown again
    HtmlView* m_printView = nullptr; // made when first printing: nobody waits for it at start-up
    QTimer* m_printTimer;
    QString m_printHtml;
    bool m_printPreview = false;
    QWidget* m_window = nullptr;
};

} // namespace qv
