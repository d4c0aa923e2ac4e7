#include "MainToolbar.h"

#include "WindowParts.h"

namespace qv {

void MainToolbar::buildToolbar(QWidget* w)
{
    tbPager = new QTabWidget(w);
    tbPager->setDocumentMode(true);
    tbPager->setMaximumHeight(120);
    AdvToolBarButton1 =
        toolButton(w, QStringLiteral("Export..."), "document-export", QStyle::SP_DialogSaveButton);
    AdvToolBarButton4 =
        toolButton(w, QStringLiteral("Import..."), "document-import", QStyle::SP_DialogOpenButton);
    AdvToolBarButton5 = toolButton(w, QStringLiteral("Address Book"), "x-office-address-book",
                                   QStyle::SP_FileDialogContentsView);
    toolBtnAccSettings = toolButton(w, QStringLiteral("Accounts..."), "system-users", QStyle::SP_DirHomeIcon);
    AdvToolBarButton2 =
        toolButton(w, QStringLiteral("Options..."), "configure", QStyle::SP_FileDialogDetailedView);
    btnSndRecv = toolButton(w, QStringLiteral("Send/Receive"), "mail-send-receive", QStyle::SP_BrowserReload);
    btnF = toolButton(w, QStringLiteral("Forward"), "mail-forward", QStyle::SP_ArrowForward,
                      QStringLiteral("Ctrl + F"));
    btnR = toolButton(w, QStringLiteral("Reply"), "mail-reply-sender", QStyle::SP_ArrowBack,
                      QStringLiteral("Ctrl + R"));
    btnR2A = toolButton(w, QStringLiteral("Reply to All"), "mail-reply-all", QStyle::SP_ArrowBack,
                        QStringLiteral("Alt + R"));
    btnDelete = toolButton(w, QStringLiteral("Delete"), "edit-delete", QStyle::SP_TrashIcon,
                           QStringLiteral("Ctrl + D"));
    btnRestore = toolButton(w, QStringLiteral("Restore"), "edit-undo", QStyle::SP_ArrowBack,
                            QStringLiteral("Back to the folder it was deleted from"));
    btnPrintP = toolButton(w, QStringLiteral("Preview"), "document-print-preview",
                           QStyle::SP_FileDialogInfoView, QStringLiteral("Print Preview"));
    btnPrint = toolButton(w, QStringLiteral("Print"), "document-print", QStyle::SP_DialogSaveButton,
                          QStringLiteral("Print"));
    btnCMsg = toolButton(w, QStringLiteral("New..."), "mail-message-new", QStyle::SP_FileIcon,
                         QStringLiteral("New Mail Message (Ctrl + N)"));
    btnNSpam = toolButton(w, QStringLiteral("Not Spam"), "mail-mark-notjunk", QStyle::SP_DialogYesButton);
    btnSpam = toolButton(w, QStringLiteral("Spam"), "mail-mark-junk", QStyle::SP_DialogNoButton);
    btnSpamAdrs = toolButton(w, QStringLiteral("Spam Address"), "im-ban-user", QStyle::SP_MessageBoxCritical);
    btnNoSpamAdrs = toolButton(w, QStringLiteral("Trusted Address"), "im-user", QStyle::SP_DialogApplyButton);
    btnZoom = toolButton(w, QStringLiteral("100%"), "zoom-original", QStyle::SP_TitleBarNormalButton);
    btnZoomIn = toolButton(w, QStringLiteral("Zoon In"), "zoom-in", QStyle::SP_ArrowUp);
    btnZoomOut = toolButton(w, QStringLiteral("Zoom Out"), "zoom-out", QStyle::SP_ArrowDown,
                            QStringLiteral("Ctrl + +"));
    btnZoomIn->setProperty("tag", 2);
    btnZoomOut->setProperty("tag", 1);
    for (QToolButton* b : {btnF, btnR, btnR2A, btnDelete, btnRestore, btnPrintP, btnPrint, btnNSpam, btnSpam,
                           btnSpamAdrs, btnNoSpamAdrs})
        b->setEnabled(false);

    tbPager->addTab(ribbonPage({{QStringLiteral("Email"), {AdvToolBarButton1, AdvToolBarButton4}},
                                {QStringLiteral("General"),
                                 {AdvToolBarButton5, toolBtnAccSettings, AdvToolBarButton2, btnSndRecv}}}),
                    QStringLiteral("Home"));
    tbPager->addTab(ribbonPage({{QStringLiteral("Tools"),
                                 {btnF, btnR, btnR2A, btnDelete, btnRestore, btnPrintP, btnPrint, btnCMsg}},
                                {QStringLiteral("Detect"), {btnNSpam, btnSpam, btnSpamAdrs, btnNoSpamAdrs}}}),
                    QStringLiteral("Actions"));
    tbPager->addTab(ribbonPage({{QStringLiteral("Zoom"), {btnZoom, btnZoomIn, btnZoomOut}}}),
                    QStringLiteral("View"));

    auto clickIfEnabled = [](QToolButton* b) {
        return [b] {
            if (b->isEnabled()) b->click();
        };
    };
    CtrlR1 =
        hiddenAction(w, QStringLiteral("CtrlR1"), QKeySequence(Qt::CTRL | Qt::Key_R), clickIfEnabled(btnR));
    CtrlF1 =
        hiddenAction(w, QStringLiteral("CtrlF1"), QKeySequence(Qt::CTRL | Qt::Key_F), clickIfEnabled(btnF));
    AltA1 =
        hiddenAction(w, QStringLiteral("AltA1"), QKeySequence(Qt::ALT | Qt::Key_A), clickIfEnabled(btnR2A));
    // The button's hint names Alt + R.
    AltA1->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_A), QKeySequence(Qt::ALT | Qt::Key_R)});
    CtrlD1 = hiddenAction(w, QStringLiteral("CtrlD1"), QKeySequence(Qt::CTRL | Qt::Key_D),
                          clickIfEnabled(btnDelete));
    CtrlN1 = hiddenAction(w, QStringLiteral("CtrlN1"), QKeySequence(Qt::CTRL | Qt::Key_N),
                          clickIfEnabled(btnCMsg));
    // The keys desktop mail programs share, beside the ones above.
    addKeys(w, btnSndRecv, {QKeySequence(Qt::Key_F5)});
    addKeys(w, btnPrint, {QKeySequence(Qt::CTRL | Qt::Key_P)});
    addKeys(w, btnR2A, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)});
    // Delete is the window's own key (it acts on the list that has the focus).
    nameKeys(btnDelete, {QKeySequence(Qt::Key_Delete)});
}

void MainToolbar::applyActionButtons(const ActionButtons& b) const
{
    ActionButtonRow{btnR,        btnR2A,        btnF,     btnDelete, btnSpam,   btnNSpam,
                    btnSpamAdrs, btnNoSpamAdrs, btnPrint, btnPrintP, btnRestore}
        .apply(b);
}

} // namespace qv
