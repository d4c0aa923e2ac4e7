#include "frmComposMsgUnit.h"
#include "FileDrops.h"
#include "FileSizeDelegate.h"
#include "SpellCheck.h"
#include "WindowParts.h"

#include "StoreGuard.h"
#include "accounts/DefaultAccount.h"
#include "compose/ComposeRules.h"
#include "compose/DraftStore.h"
#include "crypto/Autocrypt.h"
#include "crypto/PgpChoices.h"
#include "folders/MessageFiles.h"
#include "frmAdrsBookUnit.h"
#include "html/HtmlSource.h"
#include "msgSveDraftsUnit.h"
#include "runs/Session.h"
#include "runs/Worker.h"
#include "store/DataFolder.h"
#include "store/Settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

namespace qv {

namespace {

QToolButton* barButton(QWidget* parent, const char* icon, QStyle::StandardPixmap fallback,
                       const QString& hint, const QString& text = QString())
{
    auto* b = new QToolButton(parent);
    b->setIcon(themed(icon, fallback));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    if (!text.isEmpty()) {
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return b;
}

QToolButton* clearButton(QWidget* parent)
{
    auto* b = barButton(parent, "edit-clear", QStyle::SP_DialogResetButton,
                        QCoreApplication::translate("qv::TfrmComposMsg", "Clear"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TfrmComposMsg::TfrmComposMsg(Session* session, const ComposeStart& start, QWidget* parent)
    : QDialog(parent), m_session(session), m_start(start),
      m_draftRowId(start.fromDraft() ? start.draftRowId : 0), m_draftMode(m_draftRowId != 0)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(820, 640);
    SpellCheck::start();

    // Addresses, subject and the send button.
    auto* head = new QWidget(this);
    auto* grid = new QGridLayout(head);
    grid->setContentsMargins(0, 0, 0, 0);
    AdvGlassButton5 = new QPushButton(themed("mail-send", QStyle::SP_ArrowForward), tr("Send"), head);
    AdvGlassButton5->setIconSize(QSize(28, 28));
    AdvGlassButton5->setMinimumSize(72, 72);
    grid->addWidget(AdvGlassButton5, 0, 0, 4, 1, Qt::AlignTop);
    addKeys(this, AdvGlassButton5,
            {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    cbSender = new QComboBox(head);
    cbSender->setEditable(false);
    edtTo = new QLineEdit(head);
    edtCc = new QLineEdit(head);
    edtSubject = new QLineEdit(head);
    AdvGlassButton3 = new QPushButton(tr("To..."), head);
    AdvGlassButton4 = new QPushButton(tr("Cc..."), head);
    AdvGlassButton7 = clearButton(head);
    AdvGlassButton8 = clearButton(head);
    grid->addWidget(new QLabel(tr("Send via:"), head), 0, 1);
    grid->addWidget(cbSender, 0, 2, 1, 2);
    grid->addWidget(AdvGlassButton3, 1, 1);
    grid->addWidget(edtTo, 1, 2);
    grid->addWidget(AdvGlassButton7, 1, 3);
    grid->addWidget(AdvGlassButton4, 2, 1);
    grid->addWidget(edtCc, 2, 2);
    grid->addWidget(AdvGlassButton8, 2, 3);
    grid->addWidget(new QLabel(tr("Subject:"), head), 3, 1);
    grid->addWidget(edtSubject, 3, 2, 1, 2);
    grid->setColumnStretch(2, 1);

    // Attached files.
    auto* files = new QWidget(this);
    auto* filesLayout = new QVBoxLayout(files);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    lbAttachments = new QListWidget(files);
    lbAttachments->setMaximumHeight(96);
    lbAttachments->setItemDelegate(new FileSizeDelegate(lbAttachments));
    lbAttachments->setAccessibleName(tr("Attachments"));
    // An empty list has nothing to act on and would show no focus: it is a stop once it holds a line, and
    // then shows which one.
    auto tabStopWhenFilled = [this] {
        lbAttachments->setFocusPolicy(lbAttachments->count() > 0 ? Qt::StrongFocus : Qt::NoFocus);
    };
    tabStopWhenFilled();
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(lbAttachments->model(), change, this, tabStopWhenFilled);
    connect(lbAttachments->model(), &QAbstractItemModel::modelReset, this, tabStopWhenFilled);
    lbAttachments->installEventFilter(this);
    AdvGlassButton6 =
        new QPushButton(themed("mail-attachment", QStyle::SP_FileLinkIcon), tr("Attach File"), files);
    AdvGlassButton2 = new QPushButton(tr("Remove"), files);
    AdvGlassButton1 = clearButton(files);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(AdvGlassButton6);
    fileButtons->addWidget(AdvGlassButton2);
    fileButtons->addWidget(AdvGlassButton1);
    fileButtons->addStretch(1);
    filesLayout->addWidget(lbAttachments);
    filesLayout->addLayout(fileButtons);

    auto* top = new QHBoxLayout;
    top->addWidget(head, 3);
    top->addWidget(files, 2);

    pnFormat = new QWidget(this);
    buildFormatBar(pnFormat);

    AdvOfficePager1 = new QTabWidget(this);
    AdvOfficePager1->setTabPosition(QTabWidget::South);
    AdvOfficePager1->setDocumentMode(true);
    AdvOfficePager11 = new QWidget;
    AdvOfficePager12 = new QWidget;
    auto* design = new QVBoxLayout(AdvOfficePager11);
    design->setContentsMargins(0, 0, 0, 0);
    // Received mail is hostile: one that ends the preview's renderer must not take the user's text with it.
    wbEdt = new HtmlView(AdvOfficePager11, true);
    wbEdt->useOwnRenderer();
    wbEdt->start();
    wbEdt->trackEdits(true);
    connect(wbEdt, &HtmlView::rendererEnded, this, &TfrmComposMsg::editorEnded);
    connect(wbEdt, &HtmlView::engineUnavailable, this,
            [this](const QString& text) { m_session->view().showError(text); });
    design->addWidget(wbEdt);
    auto* code = new QVBoxLayout(AdvOfficePager12);
    code->setContentsMargins(0, 0, 0, 0);
    aMemo = new QsciScintilla(AdvOfficePager12);
    aMemo->setAccessibleName(tr("HTML source"));
    auto* lexer = new QsciLexerHTML(aMemo);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lexer->setDefaultFont(fixed);
    lexer->setFont(fixed);
    aMemo->setLexer(lexer);
    aMemo->setWrapMode(QsciScintilla::WrapNone);
    aMemo->setUtf8(true);
    aMemo->setMarginWidth(0, QStringLiteral("00000"));
    aMemo->setMarginLineNumbers(0, true);
    code->addWidget(aMemo);
    AdvOfficePager1->addTab(AdvOfficePager11, tr("Design"));
    AdvOfficePager1->addTab(AdvOfficePager12, tr("Code"));
    memoHtml = new QPlainTextEdit(this);
    memoHtml->hide();
    sbCompose = new QStatusBar(this);
    sbCompose->setSizeGripEnabled(false);

    // Qt's chain in the same order, for what reads it (accessibility tools); the engine's own widget comes
    // once a document is in, at the end of the chain.
    chainTabs(tabStops());
    connect(wbEdt, &HtmlView::documentComplete, this,
            [this] { tabBefore(wbEdt, AdvOfficePager1->tabBar()); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pnFormat);
    layout->addWidget(AdvOfficePager1, 1);
    layout->addWidget(sbCompose);

    auto oneShot = [this](int ms, void (TfrmComposMsg::*handler)()) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, handler);
        return t;
    };
    timerSetFormat = oneShot(1000, &TfrmComposMsg::timerSetFormatTimer);
    timerAppend = oneShot(500, &TfrmComposMsg::timerAppendTimer);
    timerExeDlgAttach = oneShot(200, &TfrmComposMsg::timerExeDlgAttachTimer);
    timerRefreshD = oneShot(50, &TfrmComposMsg::timerRefreshDTimer);
    timerClsTab = oneShot(500, &TfrmComposMsg::timerClsTabTimer);
    // Read only when the text changed: a long reply is not read again while the user does nothing.
    timerKeep = new QTimer(this);
    timerKeep->setInterval(3000);
    connect(timerKeep, &QTimer::timeout, this, &TfrmComposMsg::keepCopy);

    connect(AdvGlassButton5, &QPushButton::clicked, this, &TfrmComposMsg::AdvGlassButton5Click);
    connect(cbSender, &QComboBox::activated, this, &TfrmComposMsg::cbSenderSelect);
    // Every change of To or Cc counts, typed or set by the program.
    connect(edtTo, &QLineEdit::textChanged, this, [this] { MsgModified = true; });
    connect(edtCc, &QLineEdit::textChanged, this, [this] { MsgModified = true; });
    connect(edtTo, &QLineEdit::editingFinished, this, &TfrmComposMsg::showKeySources);
    connect(edtCc, &QLineEdit::editingFinished, this, &TfrmComposMsg::showKeySources);
    connect(AdvGlassButton7, &QToolButton::clicked, edtTo, &QLineEdit::clear);
    connect(AdvGlassButton8, &QToolButton::clicked, edtCc, &QLineEdit::clear);
    connect(AdvGlassButton3, &QPushButton::clicked, this, [this] { pickAddresses(1); });
    connect(AdvGlassButton4, &QPushButton::clicked, this, [this] { pickAddresses(2); });
    connect(AdvGlassButton6, &QPushButton::clicked, this, &TfrmComposMsg::AdvGlassButton6Click);
    connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmComposMsg::AdvGlassButton2Click);
    connect(AdvGlassButton1, &QToolButton::clicked, this, &TfrmComposMsg::AdvGlassButton1Click);
    connect(AdvOfficePager1, &QTabWidget::currentChanged, this, &TfrmComposMsg::AdvOfficePager1Change);
    connect(aMemo, &QsciScintilla::textChanged, this, [this] {
        if (m_filling) return;
        CodeChanged = true;
        m_codeTyped = true;
    });

    // Escape closes from the text too, where the editor would keep the key for itself.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &TfrmComposMsg::close);
    // Enter in a field never sends: no button is a default one.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    edtTo->setFocus();
    // Files dropped anywhere on the window are attached, as Attach File does.
    (new FileDrops(this, [this](const QStringList& files) {
        if (m_session->runs().sending()) return;
        for (const QString& f : files)
            addAttachmentLine(f);
    }))->watch(this);

    FormCreate();
    timerSetFormat->start();
}

TfrmComposMsg::~TfrmComposMsg() = default;

void TfrmComposMsg::buildFormatBar(QWidget* bar)
{
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(2);
    btnBold = barButton(bar, "format-text-bold", QStyle::SP_TitleBarNormalButton, tr("Bold"));
    btnItalic = barButton(bar, "format-text-italic", QStyle::SP_TitleBarNormalButton, tr("Italic"));
    btnUnderline = barButton(bar, "format-text-underline", QStyle::SP_TitleBarNormalButton, tr("Underline"));
    for (QToolButton* b : {btnBold, btnItalic, btnUnderline}) {
        b->setCheckable(true);
        connect(b, &QToolButton::clicked, this, &TfrmComposMsg::toggleClick);
    }
    cbFontName = new QComboBox(bar);
    cbFontName->addItems(composerFonts());
    cbFontSize = new QComboBox(bar);
    cbFontSize->addItems(composerSizes());
    cbFontSize->setCurrentIndex(1);
    connect(cbFontName, &QComboBox::activated, this,
            [this](int i) { formatCommand(QStringLiteral("fontname"), cbFontName->itemText(i)); });
    connect(cbFontSize, &QComboBox::activated, this,
            [this](int i) { formatCommand(QStringLiteral("fontsize"), fontSizeOfListIndex(i)); });

    btnColor = barButton(bar, "format-text-color", QStyle::SP_DialogResetButton, tr("Font Color"));
    btnColor->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnColor);
    auto* palette = new QWidget(menu);
    auto* cells = new QGridLayout(palette);
    cells->setSpacing(2);
    cells->setContentsMargins(4, 4, 4, 4);
    auto* automatic = new QPushButton(tr("Automatic"), palette);
    automatic->setFlat(true);
    cells->addWidget(automatic, 0, 0, 1, 8);
    connect(automatic, &QPushButton::clicked, this, [this, menu] {
        menu->close();
        colorChosen(Qt::black);
    });
    const QStringList& colors = officePalette();
    for (int i = 0; i < colors.size(); ++i) {
        auto* swatch = new QToolButton(palette);
        swatch->setObjectName(colors[i]);
        swatch->setFixedSize(18, 18);
        swatch->setToolTip(colors[i]);
        swatch->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: 1px solid #a0a0a0; }").arg(colors[i]));
        cells->addWidget(swatch, 1 + i / 8, i % 8);
        const QColor color(colors[i]);
        connect(swatch, &QToolButton::clicked, this, [this, menu, color] {
            menu->close();
            colorChosen(color);
        });
    }
    auto* more = new QPushButton(tr("More Colors..."), palette);
    more->setFlat(true);
    cells->addWidget(more, 6, 0, 1, 8);
    connect(more, &QPushButton::clicked, this, [this, menu] {
        menu->close();
        auto* dialog = new QColorDialog(Qt::black, this);
        openDialog(dialog, [this, dialog](int result) {
            if (result == QDialog::Accepted) colorChosen(dialog->selectedColor());
        });
    });
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(palette);
    menu->addAction(action);
    btnColor->setMenu(menu);

    btnJLeft = barButton(bar, "format-justify-left", QStyle::SP_ArrowLeft, tr("Align Left"));
    btnJCenter = barButton(bar, "format-justify-center", QStyle::SP_ArrowUp, tr("Center"));
    btnJRight = barButton(bar, "format-justify-right", QStyle::SP_ArrowRight, tr("Align Right"));
    for (QToolButton* b : {btnJLeft, btnJCenter, btnJRight}) {
        b->setCheckable(true);
        connect(b, &QToolButton::clicked, this, [this, b] { justifyClick(b); });
    }
    // A right-to-left page starts at the right (HtmlView::setDesignMode).
    (layoutDirection() == Qt::RightToLeft ? btnJRight : btnJLeft)->setChecked(true);
    AdvGlowButton4 = barButton(bar, "format-list-unordered", QStyle::SP_FileDialogListView, tr("Bullets"));
    AdvGlowButton1 =
        barButton(bar, "format-list-ordered", QStyle::SP_FileDialogDetailedView, tr("Numbering"));
    AdvGlowButton2 =
        barButton(bar, "newline", QStyle::SP_ToolBarHorizontalExtensionButton, tr("Horizontal Line"));
    AdvGlowButton6 = barButton(bar, "edit-clear-all", QStyle::SP_DialogResetButton, tr("Remove Format"));
    AdvGlowButton5 = barButton(bar, "insert-image", QStyle::SP_FileIcon, tr("Insert Image"), tr("Image..."));
    connect(AdvGlowButton4, &QToolButton::clicked, this,
            [this] { formatCommand(QStringLiteral("InsertUnOrderedList")); });
    connect(AdvGlowButton1, &QToolButton::clicked, this,
            [this] { formatCommand(QStringLiteral("InsertOrderedList")); });
    connect(AdvGlowButton2, &QToolButton::clicked, this,
            [this] { formatCommand(QStringLiteral("InsertHorizontalRule")); });
    connect(AdvGlowButton6, &QToolButton::clicked, this,
            [this] { formatCommand(QStringLiteral("RemoveFormat")); });
    connect(AdvGlowButton5, &QToolButton::clicked, this, &TfrmComposMsg::AdvGlowButton5Click);

    btnSign = barButton(bar, "document-sign", QStyle::SP_DialogApplyButton,
                        tr("Sign this message with your OpenPGP key"), tr("Sign"));
    btnEncrypt = barButton(bar, "document-encrypt", QStyle::SP_DialogSaveButton,
                           tr("Encrypt this message to every recipient's OpenPGP key"), tr("Encrypt"));
    for (QToolButton* b : {btnSign, btnEncrypt}) {
        b->setCheckable(true);
        connect(b, &QToolButton::toggled, this, [this] {
            if (!m_filling) MsgModified = true;
        });
    }
    connect(btnEncrypt, &QToolButton::toggled, this, &TfrmComposMsg::showKeySources);
    addKeys(this, btnSign, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    addKeys(this, btnEncrypt, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)});

    for (QWidget* w : std::initializer_list<QWidget*>{
             btnBold, btnItalic, btnUnderline, cbFontName, cbFontSize, btnColor, btnJLeft, btnJCenter,
             btnJRight, AdvGlowButton4, AdvGlowButton1, AdvGlowButton2, AdvGlowButton6, AdvGlowButton5})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(btnSign);
    row->addWidget(btnEncrypt);
}

void TfrmComposMsg::pickAddresses(int target)
{
    auto* book = new TfrmAdrsBook(m_session, target == 1 ? edtTo : edtCc, this);
    openDialog(book, {});
}

void TfrmComposMsg::setQuotedImagesFolder(const QString& folder)
{
    m_quotedFolder = folder;
    // The document is still empty: base it in that folder so the quote's own pictures show.
    wbEdt->navigateBlank(folder.isEmpty() ? tempFolder() : folder, !folder.isEmpty());
    for (const QString& p : std::as_const(m_pictures))
        wbEdt->allowLocalFile(p);
    wbEdt->setDesignMode(true);
}

void TfrmComposMsg::restorePictures(const QStringList& files)
{
    for (const QString& f : files) {
        if (QFileInfo(f).isDir()) {
            // A quoted message's own pictures.
            m_quotedFolder = f;
            for (const QFileInfo& inside : QDir(f).entryInfoList(QDir::Files))
                wbEdt->allowLocalFile(inside.absoluteFilePath());
            continue;
        }
        if (f.isEmpty() || m_pictures.contains(f)) continue;
        m_pictures << f;
        wbEdt->allowLocalFile(f);
    }
}

void TfrmComposMsg::FormCreate()
{
    // 1
    CloseAllowed = false;
    cbFontName->setCurrentIndex(0);
    // A new message starts without the files of an earlier one.
    m_attachmentFiles.clear();
    m_inlinePictures = 0;
    if (m_draftMode) {
        // 2
        fillFromDraft();
    } else {
        // 3
        wbEdt->navigateBlank(tempFolder(), false);
        wbEdt->setDesignMode(true);
        setWindowTitle(tr("Compose Message"));
    }
    // 4
    MsgModified = false;
    flags = {};
    if (!m_draftMode) fillFromStart();
}

void TfrmComposMsg::fillFromStart()
{
    const ComposeStart& s = m_start;
    if (s.kind == ComposeStart::Kind::New || s.kind == ComposeStart::Kind::Draft) return;
    if (s.encrypt) setEncryptByDefault(true);
    m_inReplyTo = s.inReplyTo;
    m_references = s.references;
    if (s.kind != ComposeStart::Kind::Mailto) {
        // The quote's own pictures may show; what the preview blocked stays blocked.
        setQuotedImagesFolder(s.quotedFolder);
        restorePictures(s.pictures);
    }
    // Set after the window counted itself unchanged: a reply or a link's message asks about a draft on
    // closing.
    edtTo->setText(s.to);
    edtTo->setCursorPosition(int(s.to.size()));
    if (!s.cc.isEmpty()) edtCc->setText(s.cc);
    // A forward's files, each on its own line: the user may remove them before sending.
    for (const QString& f : s.attachments)
        addAttachmentLine(f);
    edtSubject->setText(s.subject);
    if (!s.caption.isEmpty()) setWindowTitle(s.caption);
    if (!s.note.isEmpty()) sbCompose->showMessage(s.note);
    if (!s.bodyHtml.isEmpty()) pendBody(s.bodyHtml);
}

void TfrmComposMsg::fillFromDraft()
{
    Dataset* drafts = m_session->dm().Drafts;
    guarded(m_session->view(), [&] {
        if (!drafts->active() || !drafts->locateRowId(m_draftRowId)) return;
        auto text = [drafts](const char* field) { return drafts->value(QLatin1String(field)).toString(); };
        m_filling = true;
        edtTo->setText(draftFieldText(text("ToEmailAddress")));
        edtCc->setText(text("Cc"));
        edtSubject->setText(draftFieldText(text("Subject")));
        m_filling = false;
        m_inReplyTo = text("InReplyTo");
        m_references = text("MsgRefs");
        // A draft saved without them (older, or another program's) starts from the account's defaults.
        const QVariant sign = drafts->value(QStringLiteral("PgpSign"));
        const QVariant encrypt = drafts->value(QStringLiteral("PgpEncrypt"));
        if (!sign.isNull() && !encrypt.isNull()) m_draftToggles = {sign.toBool(), encrypt.toBool()};
        // The row may come from a data file made elsewhere: only what it could hold of this user's comes
        // back.
        restorePictures(MessageFiles::pictures(text("Pictures"), tempFolder()));
        // Files still there come back with their lines; any other loses its line, and the user is told.
        const MessageFiles::Files files = MessageFiles::attachedFiles(text("AttFiles"));
        for (const QString& f : files.kept)
            addAttachmentLine(f);
        QStringList gone;
        QStringList refused;
        for (const QString& f : files.refused)
            (QFileInfo::exists(f) ? refused : gone) << QFileInfo(f).fileName();
        QStringList notes;
        if (!gone.isEmpty())
            notes << tr("No longer attached (the file is gone): %1").arg(gone.join(QStringLiteral(", ")));
        if (!refused.isEmpty())
            notes << tr("Not attached again (a hidden or another user's file; attach it yourself "
                        "if you mean to): %1")
                         .arg(refused.join(QStringLiteral(", ")));
        if (!notes.isEmpty()) sbCompose->showMessage(notes.join(QStringLiteral(" ")));
        wbEdt->navigateBlank(m_quotedFolder.isEmpty() ? tempFolder() : m_quotedFolder,
                             !m_quotedFolder.isEmpty());
        for (const QString& p : std::as_const(m_pictures))
            wbEdt->allowLocalFile(p);
        setWindowTitle(tr("%1 - Message").arg(text("Subject")));
        pendBody(text("Msg"));
        wbEdt->setDesignMode(true);
    });
}

void TfrmComposMsg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    timerKeep->start();
    if (!event->spontaneous()) FormShow();
}

void TfrmComposMsg::FormShow()
{
    Dataset* accounts = m_session->dm().Account;
    m_filling = true;
    cbSender->clear();
    m_senderRows.clear();
    guarded(m_session->view(), [&] {
        if (!accounts->active() || accounts->isEmpty()) return;
        const qint64 remembered = accounts->currentRowId();
        // Every composer starts from the default sending account (else the current one): a sender picked in
        // an earlier composer belonged to that message only.
        int chosen = -1;
        int current = 0;
        for (accounts->first(); !accounts->eof(); accounts->next()) {
            if (accounts->currentRowId() == remembered) current = int(m_senderRows.size());
            if (chosen < 0 && accounts->value(QStringLiteral("Type"))
                                  .toString()
                                  .startsWith(kDefaultAccountType, Qt::CaseInsensitive))
                chosen = int(m_senderRows.size());
            m_senderRows << accounts->currentRowId();
            cbSender->addItem(accounts->value(QStringLiteral("EmailAddress")).toString());
        }
        if (chosen < 0) chosen = current;
        cbSender->setCurrentIndex(chosen);
        readAccount(accounts, m_senderRows[chosen], m_sender);
        accounts->locateRowId(remembered);
    });
    applySenderDefaults();
    m_filling = false;
}

void TfrmComposMsg::applySenderDefaults()
{
    const pgp::SendChoice c = pgp::composerDefaults(m_sender);
    const bool filling = m_filling;
    m_filling = true; // the account's defaults are no change of the user's
    btnSign->setChecked(m_draftToggles ? m_draftToggles->first : c.sign);
    btnEncrypt->setChecked(m_draftToggles ? m_draftToggles->second : c.encrypt || m_encryptByDefault);
    m_filling = filling;
}

void TfrmComposMsg::setEncryptByDefault(bool on)
{
    m_encryptByDefault = on;
    applySenderDefaults();
}

void TfrmComposMsg::cbSenderSelect(int index)
{
    if (index < 0 || index >= m_senderRows.size()) return;
    // The choice belongs to this message; the current account (MyAcc) keeps receiving as before.
    guarded(m_session->view(), [&] {
        // The Account table's cursor is shared with the windows that list accounts: it stays where it was.
        Dataset* accounts = m_session->dm().Account;
        const qint64 keep = accounts->currentRowId();
        readAccount(accounts, m_senderRows[index], m_sender);
        accounts->locateRowId(keep);
    });
    // Another sender: its own defaults, not the draft's.
    m_draftToggles.reset();
    applySenderDefaults();
    MsgModified = true;
}

// Read row by row: each address button before its field; from the subject on to the text, the editor before
// its tabs below it; then the attached files and the format bar.
QList<QWidget*> TfrmComposMsg::tabStops() const
{
    QList<QWidget*> stops{
        AdvGlassButton5, cbSender, AdvGlassButton3,           edtTo, AdvGlassButton4, edtCc,
        edtSubject,      wbEdt,    AdvOfficePager1->tabBar(), aMemo, lbAttachments,   AdvGlassButton6,
        AdvGlassButton2};
    for (QWidget* w : pnFormat->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        stops << w;
    return stops;
}

bool TfrmComposMsg::focusNextPrevChild(bool next)
{
    // Taken here as well as in Qt's chain: the browser engine brings its own widget (and ones that stand for
    // it) only once a document is in, and those would lead Tab back into the text.
    const QList<QWidget*> stops = tabStops();
    QWidget* focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < stops.size() && focus; ++i)
        if (stops[i] == focus || stops[i]->isAncestorOf(focus)) at = i;
    if (at < 0) return QDialog::focusNextPrevChild(next);
    const qsizetype n = stops.size();
    for (qsizetype step = 1; step < n; ++step) {
        QWidget* w = stops[(at + (next ? step : n - step)) % n];
        if (!w->isVisible() || !w->isEnabled() || (w != wbEdt && !(w->focusPolicy() & Qt::TabFocus)))
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

bool TfrmComposMsg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbAttachments && event->type() == QEvent::FocusIn && lbAttachments->currentRow() < 0 &&
        lbAttachments->count() > 0)
        lbAttachments->setCurrentRow(0);
    return QDialog::eventFilter(watched, event);
}

QString TfrmComposMsg::storedSignature()
{
    QString text;
    guarded(m_session->view(), [&] {
        Dataset* app = m_session->dm().AppData;
        if (!app->active() || app->isEmpty()) return;
        app->first();
        text = app->value(QStringLiteral("Signature")).toString();
    });
    return text;
}

void TfrmComposMsg::timerSetFormatTimer()
{
    timerSetFormat->stop();
    // A reopened draft holds its signature already.
    if (!m_draftMode) {
        if (Settings::addSignature())
            guarded(m_session->view(), [&] {
                Dataset* app = m_session->dm().AppData;
                if (!app->active() || app->isEmpty()) return;
                app->first();
                const QVariant signature = app->value(QStringLiteral("Signature"));
                if (!signature.isNull()) wbEdt->AppendHtml(signatureHtml(signature.toString()));
            });
        // The caret above a quote and the signature, so typing never runs onto them (a command finds none
        // and goes to the end); the font set next is then what is typed there.
        wbEdt->caretToStart();
    }
    wbEdt->execCommand(QStringLiteral("fontname"), QStringLiteral("Arial"));
    wbEdt->execCommand(QStringLiteral("fontsize"), 4);
}

void TfrmComposMsg::timerAppendTimer()
{
    timerAppend->stop();
    wbEdt->AppendHtml(m_pendingHtml);
    wbEdt->setFocus();
    keepCopy();
}

void TfrmComposMsg::keepCopy()
{
    wbEdt->readChangedHtml(this, [this](bool ok, const QString& html) {
        if (ok && !html.isEmpty()) m_keptHtml = html;
    });
}

void TfrmComposMsg::editorEnded()
{
    // Whatever was typed since the last copy is gone with the renderer; closing asks about a draft from now
    // on, the edits that told so having gone too.
    MsgModified = true;
    // What was about to go in is the copy already; it goes in once.
    timerRefreshD->stop();
    timerAppend->stop();
    ++m_editorEnds;
    if (AdvOfficePager1->currentIndex() == 1) {
        // The Code page holds the newest text (a read the end broke off left it empty: the copy then).
        if (aMemo->text().isEmpty() && !m_keptHtml.isEmpty()) {
            m_filling = true;
            aMemo->setText(readableSource(m_keptHtml));
            m_filling = false;
        }
        // Going back to Design loads it into a new editor.
        CodeChanged = true;
        sbCompose->showMessage(tr("The editor stopped; your text stays on the Code page and goes into a new "
                                  "editor when you return to Design."));
        return;
    }
    if (m_editorEnds == 1) {
        reloadDesign(editableBody(m_keptHtml));
        wbEdt->caretToEnd();
        // The user was most likely typing there, at the end; the field the focus fell to is not where the
        // text goes.
        connect(
            wbEdt, &HtmlView::documentComplete, this,
            [this] {
                if (AdvOfficePager1->currentIndex() == 0) wbEdt->setFocus();
            },
            Qt::SingleShotConnection);
        sbCompose->showMessage(
            m_keptHtml.isEmpty()
                ? tr("The editor stopped and was started again; none of the text had been kept yet.")
                : tr("The editor stopped and was started again; the text is back as it was a few seconds "
                     "before."));
        return;
    }
    // Ended again: the text goes where no renderer can take it.
    m_filling = true;
    aMemo->setText(readableSource(m_keptHtml));
    m_filling = false;
    // Going back to Design loads it into a new editor again.
    CodeChanged = true;
    {
        const QSignalBlocker quiet(AdvOfficePager1);
        AdvOfficePager1->setCurrentIndex(1);
    }
    sbCompose->showMessage(
        tr("The editor stopped again; the text is on the Code page as it was a few seconds "
           "before."));
}

void TfrmComposMsg::reloadDesign(const QString& body)
{
    wbEdt->navigateBlank(m_quotedFolder.isEmpty() ? tempFolder() : m_quotedFolder, !m_quotedFolder.isEmpty());
    for (const QString& p : std::as_const(m_pictures))
        wbEdt->allowLocalFile(p);
    wbEdt->setDesignMode(true);
    wbEdt->AppendHtml(body);
}

void TfrmComposMsg::formatCommand(const QString& command, const QVariant& value)
{
    MsgModified = true;
    wbEdt->execCommand(command, value);
    wbEdt->setFocus();
}

void TfrmComposMsg::toggleClick()
{
    MsgModified = true;
    for (const QString& c :
         toggleCommands(btnBold->isChecked(), btnItalic->isChecked(), btnUnderline->isChecked(), flags))
        wbEdt->execCommand(c);
    wbEdt->setFocus();
}

void TfrmComposMsg::justifyClick(QToolButton* button)
{
    button->setChecked(true);
    for (QToolButton* other : {btnJLeft, btnJCenter, btnJRight})
        if (other != button) other->setChecked(false);
    if (button == btnJLeft)
        formatCommand(QStringLiteral("JustifyLeft"), cbFontName->currentText());
    else
        formatCommand(button == btnJCenter ? QStringLiteral("JustifyCenter")
                                           : QStringLiteral("JustifyRight"));
}

void TfrmComposMsg::colorChosen(const QColor& color)
{
    formatCommand(QStringLiteral("foreColor"), ColorToHtml(color));
}

void TfrmComposMsg::openDialog(QDialog* dialog, std::function<void(int)> then)
{
    // While it is open, this window is not released (a dialog that is its child would go with it).
    ++m_dialogs;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, then = std::move(then)](int result) {
        --m_dialogs;
        if (then) then(result);
    });
    dialog->open();
}

void TfrmComposMsg::AdvGlowButton5Click()
{
    QStringList patterns;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    auto* dialog = new QFileDialog(this, tr("Insert Image"), QString(),
                                   tr("Pictures (%1);;All Files (*)").arg(patterns.join(u' ')));
    dialog->setFileMode(QFileDialog::ExistingFile);
    openDialog(dialog, [this, dialog](int result) {
        if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
        const QString path = QFileInfo(dialog->selectedFiles().first()).absoluteFilePath();
        restorePictures({path});
        // Not a change that asks about a draft.
        wbEdt->execCommand(QStringLiteral("InsertImage"),
                           QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        wbEdt->setFocus();
    });
}

void TfrmComposMsg::AdvGlassButton6Click()
{
    timerExeDlgAttach->start();
}

void TfrmComposMsg::timerExeDlgAttachTimer()
{
    timerExeDlgAttach->stop();
    auto* dialog = new QFileDialog(this, tr("Select File"), QString(), tr("All Files (*)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    openDialog(dialog, [this, dialog](int result) {
        if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
        addAttachmentLine(QFileInfo(dialog->selectedFiles().first()).absoluteFilePath());
    });
}

void TfrmComposMsg::addAttachmentLine(const QString& path)
{
    m_attachmentFiles << path;
    auto* line = new QListWidgetItem(attachmentDisplayLine(path));
    const QFileInfo file(path);
    line->setToolTip(
        file.exists() ? path + QStringLiteral(" (%1)").arg(FileSizeDelegate::sizeText(file.size())) : path);
    if (file.exists()) line->setData(FileSizeDelegate::kSizeRole, file.size());
    lbAttachments->addItem(line);
}

void TfrmComposMsg::ShowInlineCount()
{
    const QString text = inlineCountLine(m_inlinePictures);
    if (m_countLine) {
        lbAttachments->item(0)->setText(text);
    } else {
        // Its own first line: no file's line is written over.
        lbAttachments->insertItem(0, text);
        m_countLine = true;
    }
}

void TfrmComposMsg::AdvGlassButton2Click()
{
    if (m_session->runs().sending()) return;
    const int row = lbAttachments->currentRow();
    if (row < 0) return;
    if (m_countLine && row == 0) {
        m_inlinePictures = 0;
        ShowInlineCount();
        return;
    }
    const int file = row - (m_countLine ? 1 : 0);
    if (file >= 0 && file < m_attachmentFiles.size()) m_attachmentFiles.removeAt(file);
    delete lbAttachments->takeItem(row);
}

void TfrmComposMsg::AdvGlassButton1Click()
{
    if (m_session->runs().sending()) return;
    m_inlinePictures = 0;
    m_attachmentFiles.clear();
    lbAttachments->clear();
    m_countLine = false;
    ShowInlineCount();
}

void TfrmComposMsg::AdvOfficePager1Change(int index)
{
    if (index == 1) {
        wbEdt->readDocumentHtml(this, [this](bool ok, const QString& html) {
            m_filling = true;
            aMemo->setText(ok ? readableSource(html) : QString());
            m_filling = false;
            if (!ok) sbCompose->showMessage(tr("The editor did not give its text; the Code page is empty."));
            CodeChanged = false;
        });
    } else if (CodeChanged) {
        // The newest text until the new editor gives its own: a renderer ending before then brings it back.
        m_keptHtml = aMemo->text();
        wbEdt->setDesignMode(false);
        CodeChanged = false;
        wbEdt->navigateBlank(m_quotedFolder.isEmpty() ? tempFolder() : m_quotedFolder,
                             !m_quotedFolder.isEmpty());
        for (const QString& p : std::as_const(m_pictures))
            wbEdt->allowLocalFile(p);
        timerRefreshD->start();
    }
}

void TfrmComposMsg::timerRefreshDTimer()
{
    timerRefreshD->stop();
    wbEdt->setDesignMode(true);
    // The editor's own document has its head already: only the body goes back in.
    pendBody(editableBody(aMemo->text()));
}

void TfrmComposMsg::pendBody(const QString& body)
{
    m_pendingHtml = body;
    // The newest text until the editor gives its own.
    m_keptHtml = body;
    timerAppend->start();
}

void TfrmComposMsg::readMessage(std::function<void(std::optional<ComposedMessage>)> done)
{
    ComposedMessage out;
    out.to = edtTo->text();
    out.cc = edtCc->text();
    out.subject = edtSubject->text();
    out.attachmentFiles = m_attachmentFiles;
    for (int i = 0; i < lbAttachments->count(); ++i)
        out.attachmentLines << lbAttachments->item(i)->text();
    out.insertedPictures = m_pictures;
    out.quotedImagesFolder = m_quotedFolder;
    out.draftRowId = m_draftRowId;
    out.sender = m_sender;
    out.inReplyTo = m_inReplyTo;
    out.references = m_references;
    out.sign = btnSign->isChecked();
    out.encrypt = btnEncrypt->isChecked();
    if (AdvOfficePager1->currentIndex() == 1) {
        // What the Code page shows is what the user means to send, as returning to Design would make it.
        out.html = aMemo->text();
        memoHtml->setPlainText(out.html);
        return done(out);
    }
    wbEdt->readDocumentHtml(this, [this, out, done = std::move(done)](bool ok, const QString& html) mutable {
        if (!ok) {
            sbCompose->showMessage(
                tr("The editor did not give the message's text: nothing was sent or saved. Try again."));
            return done(std::nullopt);
        }
        out.html = html;
        memoHtml->setPlainText(out.html);
        done(out);
    });
}

void TfrmComposMsg::bodyTyped(std::function<void(bool)> done)
{
    if (m_codeTyped) return done(true);
    wbEdt->edited(this, std::move(done));
}

void TfrmComposMsg::counts_as_changed(std::function<void(bool)> done)
{
    if (MsgModified) return done(true);
    bodyTyped(std::move(done));
}

void TfrmComposMsg::AdvGlassButton5Click()
{
    // A second press while the text is read sends nothing more.
    if (m_sendReading) return;
    m_sendReading = true;
    readMessage([this](std::optional<ComposedMessage> message) {
        m_sendReading = false;
        if (!message) return; // the window stays open with the text
        if (!hasNoText(message->html, storedSignature())) return checkRecipientKeys(*message);
        auto* ask = new QMessageBox(QMessageBox::Question, tr("Send Message"),
                                    tr("This message has no text. Send it anyway?"),
                                    QMessageBox::Yes | QMessageBox::No, this);
        ask->setDefaultButton(QMessageBox::No);
        openDialog(ask, [this, read = *message](int answer) {
            if (answer == QMessageBox::Yes) return checkRecipientKeys(read);
            wbEdt->setFocus();
        });
    });
}

QHash<QString, QByteArray> TfrmComposMsg::peerKeys(const QString& to, const QString& cc)
{
    pgp::PeerKeys keys;
    guarded(m_session->view(), [&] {
        if (const auto db = m_session->dm().Account->database())
            keys = Autocrypt::keysFor(*db, pgp::recipientAddresses(to, cc));
    });
    return keys;
}

void TfrmComposMsg::showKeySources()
{
    const QString plain = tr("Encrypt this message to every recipient's OpenPGP key");
    const quint64 check = ++m_keyCheck;
    if (!btnEncrypt->isChecked()) return btnEncrypt->setToolTip(plain);
    const QString to = edtTo->text(), cc = edtCc->text();
    whenDone(this, QtConcurrent::run([to, cc, peers = peerKeys(to, cc)] {
                 return pgp::autocryptNote(pgp::recipientKeys(to, cc, peers));
             }),
             [this, check, plain](const QString& note) {
                 if (check != m_keyCheck) return;
                 btnEncrypt->setToolTip(note.isEmpty() ? plain : plain + u'\n' + note);
                 // Said where it is seen, too: the user did not choose that key.
                 if (!note.isEmpty()) sbCompose->showMessage(note);
             });
}

void TfrmComposMsg::checkRecipientKeys(const ComposedMessage& message)
{
    if (!message.encrypt) return sendMessage(message);
    // The keyring is asked off the window thread; a second Send meanwhile does nothing.
    m_sendReading = true;
    const QString to = message.to, cc = message.cc;
    whenDone(this, QtConcurrent::run([to, cc, peers = peerKeys(to, cc)] {
                 return pgp::recipientKeys(to, cc, peers);
             }),
             [this, message](const pgp::RecipientKeys& keys) {
                 m_sendReading = false;
                 if (keys.missing.isEmpty()) return sendMessage(message);
                 QString text =
                     tr("There is no usable OpenPGP key for: %1. The message cannot be encrypted to them.")
                         .arg(keys.missing.join(QStringLiteral(", ")));
                 const QString note = pgp::autocryptNote(keys);
                 if (!note.isEmpty()) text += u'\n' + note;
                 auto* ask = new QMessageBox(QMessageBox::Question, tr("Send Message"), text,
                                             QMessageBox::NoButton, this);
                 QPushButton* plain = ask->addButton(tr("Send unencrypted"), QMessageBox::AcceptRole);
                 ask->addButton(QMessageBox::Cancel);
                 ask->setDefaultButton(QMessageBox::Cancel);
                 // Only that button sends in the clear: closing the question goes back like Cancel.
                 openDialog(ask, [this, ask, plain, message](int) {
                     if (ask->clickedButton() != plain) return wbEdt->setFocus();
                     ComposedMessage clear = message;
                     clear.encrypt = false;
                     sendMessage(clear);
                 });
             });
}

void TfrmComposMsg::sendMessage(const ComposedMessage& read)
{
    ComposedMessage message = read;
    // Not kept on disk: not sent, and the window stays open with the text.
    if (!m_session->runs().startSend(message)) return;
    // From now on the message is that Drafts row: Back to Email and Save Draft work on it, never a copy.
    m_draftRowId = message.draftRowId;
    emit sendPressed();
    CloseAllowed = true;
    close();
}

void TfrmComposMsg::closeEvent(QCloseEvent* event)
{
    if (CloseAllowed) {
        event->accept();
        return;
    }
    event->ignore();
    // Asked already: the first close decides.
    if (m_closeAsked) return;
    m_closeAsked = true;
    counts_as_changed([this](bool changed) {
        if (!changed) {
            m_closeAsked = false;
            CloseAllowed = true;
            close();
            return;
        }
        openDialog(new TmsgSveDrafts(this), [this](int choice) {
            if (choice == TmsgSveDrafts::KeepWriting) {
                m_closeAsked = false;
                return;
            }
            if (choice != TmsgSveDrafts::SaveDraft) return closeAfterPrompt();
            readMessage([this](std::optional<ComposedMessage> message) {
                bool saved = false;
                if (message)
                    guarded(m_session->view(), [&] {
                        m_draftRowId = saveDraft(m_session->dm(), *message);
                        saved = true;
                    });
                if (saved)
                    closeAfterPrompt();
                else
                    m_closeAsked = false; // nothing written; the window stays open with the text
            });
        });
    });
}

void TfrmComposMsg::closeAfterPrompt()
{
    // The prompt has gone; the composer closes half a second later without asking.
    timerClsTab->start();
}

void TfrmComposMsg::timerClsTabTimer()
{
    m_closeAsked = false;
    CloseAllowed = true;
    close();
}

void TfrmComposMsg::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    timerKeep->stop();
    if (!event->spontaneous()) emit closed();
}

} // namespace qv
