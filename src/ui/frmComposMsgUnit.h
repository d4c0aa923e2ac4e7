#pragma once

#include "HtmlView.h"
#include "compose/ComposeRules.h"
#include "compose/ComposeStart.h"
#include "compose/Composition.h"

#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

class QFileDialog;
class QsciScintilla;
class QStatusBar;

namespace qv {

class Session;

// "Compose Message": the one window an outgoing message is written in, as HTML on the "Design" page or as
// source on the "Code" page.
class TfrmComposMsg : public QDialog
{
    Q_OBJECT
  public:
    // start: a new message, a reply, a forward, a reopened draft (draft mode) or a mailto: link's message.
    explicit TfrmComposMsg(Session* session, const ComposeStart& start = {}, QWidget* parent = nullptr);
    ~TfrmComposMsg() override;

    QComboBox* cbSender;
    QLineEdit* edtTo;
    QLineEdit* edtCc;
    QLineEdit* edtSubject;
    QListWidget* lbAttachments;
    QTabWidget* AdvOfficePager1;
    QWidget* AdvOfficePager11; // "Design"
    QWidget* AdvOfficePager12; // "Code"
    HtmlView* wbEdt;
    QsciScintilla* aMemo;
    QPlainTextEdit* memoHtml;
    QStatusBar* sbCompose;

    QPushButton* AdvGlassButton5; // Send
    QPushButton* AdvGlassButton3; // To...
    QPushButton* AdvGlassButton4; // Cc...
    QToolButton* AdvGlassButton7; // clear To
    QToolButton* AdvGlassButton8; // clear Cc
    QPushButton* AdvGlassButton6; // Attach File
    QPushButton* AdvGlassButton2; // Remove
    QToolButton* AdvGlassButton1; // clear the attachments

    QToolButton* btnBold;
    QToolButton* btnItalic;
    QToolButton* btnUnderline;
    QComboBox* cbFontName;
    QComboBox* cbFontSize;
    QToolButton* btnColor;
    QToolButton* btnJLeft;
    QToolButton* btnJCenter;
    QToolButton* btnJRight;
    QToolButton* AdvGlowButton4; // bullets
    QToolButton* AdvGlowButton1; // numbering
    QToolButton* AdvGlowButton2; // horizontal rule
    QToolButton* AdvGlowButton6; // remove format
    QToolButton* AdvGlowButton5; // "Image..."
    // OpenPGP: the message is signed / encrypted when it is sent. Both start from the sending account's
    // defaults, again when the sender changes.
    QToolButton* btnSign;
    QToolButton* btnEncrypt;
    // Encrypt starts on whatever the account's default (a reply to an encrypted message, say).
    void setEncryptByDefault(bool on);

    QTimer* timerSetFormat;
    QTimer* timerAppend;
    QTimer* timerExeDlgAttach;
    QTimer* timerRefreshD;
    QTimer* timerClsTab; // the prompt has gone: the close, half a second later
    QTimer* timerKeep;   // while open: the text kept a copy of when it changed

    // The copy of the document's HTML kept as the user edits: what the editor gets back when its renderer
    // ends. keepCopy takes it now when the document changed since the last copy.
    void keepCopy();
    const QString& keptHtml() const { return m_keptHtml; }

    bool CloseAllowed = false;
    // A close is being decided (the text read, the draft prompt open) or on its way.
    bool closeAsked() const { return m_closeAsked; }
    bool MsgModified = false;
    bool CodeChanged = false;
    ToggleFlags flags; // BoldOn, ItalicOn, UnderlineOn

    // The chosen sender ("Send via:") and the pictures the user put into this message.
    MailAccount sender() const { return m_sender; }
    QStringList insertedPictures() const { return m_pictures; }
    // The files attached to this message, in the order of the list.
    const QStringList& attachmentFiles() const { return m_attachmentFiles; }
    qint64 draftRowId() const { return m_draftRowId; }
    // The quoted message's own inline images may show (a reply or forward of a received message).
    void setQuotedImagesFolder(const QString& folder);
    // Pictures an earlier save of this message held (a reopened draft, a forwarded sent message).
    void restorePictures(const QStringList& files);

    // To... (1) and Cc... (2): the address book, whose Insert fills that field.
    void pickAddresses(int target);
    void FormCreate();
    void FormShow();
    void cbSenderSelect(int index);
    void timerSetFormatTimer();
    void timerAppendTimer();
    void formatCommand(const QString& command, const QVariant& value = QVariant());
    void toggleClick();
    void justifyClick(QToolButton* button);
    void colorChosen(const QColor& color);
    void AdvGlowButton5Click();  // "Image..."
    void AdvGlassButton6Click(); // Attach File
    void timerExeDlgAttachTimer();
    void ShowInlineCount();
    void AdvGlassButton2Click(); // Remove
    void AdvGlassButton1Click(); // clear the attachments
    void AdvOfficePager1Change(int index);
    void timerRefreshDTimer();
    void AdvGlassButton5Click(); // Send
    // The message as it stands, read once; done hears it, or nothing (and the user is told) when the editor
    // did not answer. Nothing is heard once this window is gone.
    void readMessage(std::function<void(std::optional<ComposedMessage>)> done);
    // Whether closing now asks about a draft: a changed message, typed text included.
    void counts_as_changed(std::function<void(bool)> done);

    // A dialog of this window (its save prompt, its address book, a file dialog) is open.
    bool dialogOpen() const { return m_dialogs > 0; }

  signals:
    // Send was pressed and the message read: the window that reports a failed send is made afresh.
    void sendPressed();
    // The window has closed (hidden, kept for Back to Email).
    void closed();

  public:
    // Escape and the like close the window the ordinary way, through the draft prompt.
    void reject() override { close(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    QList<QWidget*> tabStops() const;
    // A file joins the message's attachments and its line the list.
    void addAttachmentLine(const QString& path);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void buildFormatBar(QWidget* bar);
    QWidget* pnFormat; // the format bar, whose controls Tab reaches after the attachments
    // Opens dialog (deleted once closed) without a loop of its own; then hears its result.
    void openDialog(QDialog* dialog, std::function<void(int)> then);
    void sendMessage(const ComposedMessage& message);
    // Encrypt is on: recipients without a key are named, and the message goes unencrypted only when the
    // user says so.
    void checkRecipientKeys(const ComposedMessage& message);
    // The recipients' Autocrypt keys from the data file (read here, on the window's thread).
    QHash<QString, QByteArray> peerKeys(const QString& to, const QString& cc);
    // Encrypt's tooltip names the recipients whose keys came from Autocrypt.
    void showKeySources();
    quint64 m_keyCheck = 0; // the latest tooltip check: an older one's answer is dropped
    void applySenderDefaults();
    bool m_encryptByDefault = false;
    // The Sign and Encrypt toggles a reopened draft was saved with: they stand for the account's defaults.
    std::optional<std::pair<bool, bool>> m_draftToggles;
    void closeAfterPrompt();
    void timerClsTabTimer();
    // The signature the options keep (empty when none): text that alone does not make a message.
    QString storedSignature();
    void fillFromDraft();
    void fillFromStart();
    // Appended to the body by timerAppend.
    QString m_pendingHtml;
    void bodyTyped(std::function<void(bool)> done);
    // The editor's renderer ended: the kept text back in a new one, or on the Code page when it ends again.
    void editorEnded();
    // A new editable document holding body (the <body> of a whole document).
    void reloadDesign(const QString& body);
    // body goes into the editor shortly, and is the kept copy until the editor gives its own.
    void pendBody(const QString& body);
    QString m_keptHtml;
    int m_editorEnds = 0;

    Session* m_session;
    ComposeStart m_start;
    qint64 m_draftRowId = 0;
    bool m_draftMode = false;
    MailAccount m_sender;
    QVector<qint64> m_senderRows;
    QStringList m_pictures;
    QStringList m_attachmentFiles;
    int m_inlinePictures = 0; // the count line's number
    QString m_quotedFolder;
    // The thread a reply or forward continues, kept through Save Draft and reopening.
    QString m_inReplyTo;
    QString m_references;
    bool m_codeTyped = false;
    bool m_countLine = false; // the first line of the attachment list is the inline count
    bool m_filling = false;
    int m_dialogs = 0;
    bool m_sendReading = false; // Send was pressed and the text is being read
    bool m_closeAsked = false;  // a close is being decided (the text read, the draft prompt open)
};

} // namespace qv
