/*
 * Builds the main window's ribbon: a document-mode tab pager with Home, Actions and View pages
 * whose groups hold the buttons made here, plus hidden key actions that press those buttons. The
 * message buttons start disabled. Later, applyActionButtons hands them, in a fixed order, to
 * ActionButtonRow, which applies the state computed for the folder in view. Each key action checks
 * its button's enabled state at the moment the key is pressed, so keys follow whatever that call
 * last set.
 */
#include "MainToolbar.h"

#include "WindowParts.h"

namespace qv {

void MainToolbar::buildToolbar(QWidget* w)
{
    tbPager = new QTabWidget(w);
    tbPager->setDocumentMode(true);
    tbPager->setMaximumHeight(120);
    // Each button gets its text, a themed icon name and a style icon; some also get a last text,
    // such as a key name or a longer description.
    AdvToolBarButton1 = toolButton(w, tr("Export..."), "document-export", QStyle::SP_DialogSaveButton);
    AdvToolBarButton4 = toolButton(w, tr("Import..."), "document-import", QStyle::SP_DialogOpenButton);
    AdvToolBarButton5 =
        toolButton(w, tr("Address Book"), "x-office-address-book", QStyle::SP_FileDialogContentsView);
    toolBtnAccSettings = toolButton(w, tr("Accounts..."), "system-users", QStyle::SP_DirHomeIcon);
    AdvToolBarButton2 = toolButton(w, tr("Options..."), "configure", QStyle::SP_FileDialogDetailedView);
    btnSndRecv = toolButton(w, tr("Send/Receive"), "mail-send-receive", QStyle::SP_BrowserReload);
    btnF = toolButton(w, tr("Forward"), "mail-forward", QStyle::SP_ArrowForward, tr("Ctrl + F"));
    btnR = toolButton(w, tr("Reply"), "mail-reply-sender", QStyle::SP_ArrowBack, tr("Ctrl + R"));
    btnR2A = toolButton(w, tr("Reply to All"), "mail-reply-all", QStyle::SP_ArrowBack, tr("Alt + R"));
    btnDelete = toolButton(w, tr("Delete"), "edit-delete", QStyle::SP_TrashIcon, tr("Ctrl + D"));
    btnRestore = toolButton(w, tr("Restore"), "edit-undo", QStyle::SP_ArrowBack,
                            tr("Back to the folder it was deleted from"));
    btnPrintP = toolButton(w, tr("Preview"), "document-print-preview", QStyle::SP_FileDialogInfoView,
                           tr("Print Preview"));
    btnPrint = toolButton(w, tr("Print"), "document-print", QStyle::SP_DialogSaveButton, tr("Print"));
    btnCMsg = toolButton(w, tr("New..."), "mail-message-new", QStyle::SP_FileIcon,
                         tr("New Mail Message (Ctrl + N)"));
    btnNSpam = toolButton(w, tr("Not Spam"), "mail-mark-notjunk", QStyle::SP_DialogYesButton);
    btnSpam = toolButton(w, tr("Spam"), "mail-mark-junk", QStyle::SP_DialogNoButton);
    btnSpamAdrs = toolButton(w, tr("Spam Address"), "im-ban-user", QStyle::SP_MessageBoxCritical);
    btnNoSpamAdrs = toolButton(w, tr("Trusted Address"), "im-user", QStyle::SP_DialogApplyButton);
    btnZoom = toolButton(w, QStringLiteral("100%"), "zoom-original", QStyle::SP_TitleBarNormalButton);
    btnZoomIn = toolButton(w, tr("Zoon In"), "zoom-in", QStyle::SP_ArrowUp);
    btnZoomOut = toolButton(w, tr("Zoom Out"), "zoom-out", QStyle::SP_ArrowDown, tr("Ctrl + +"));
    // The zoom handler reads this tag: 1 steps out, any other value steps in.
    btnZoomIn->setProperty("tag", 2);
    btnZoomOut->setProperty("tag", 1);
    // Off until applyActionButtons turns them on for a folder with rows; New..., the Home buttons
    // and the zoom buttons stay usable throughout.
    for (QToolButton* b : {btnF, btnR, btnR2A, btnDelete, btnRestore, btnPrintP, btnPrint, btnNSpam, btnSpam,
                           btnSpamAdrs, btnNoSpamAdrs})
        b->setEnabled(false);

    // Each pair is a group title and its buttons; adding the pages in this order makes Home tab 0,
    // Actions 1 and View 2.
    tbPager->addTab(
        ribbonPage({{tr("Email"), {AdvToolBarButton1, AdvToolBarButton4}},
                    {tr("General"), {AdvToolBarButton5, toolBtnAccSettings, AdvToolBarButton2, btnSndRecv}}}),
        tr("Home"));
    tbPager->addTab(
        ribbonPage({{tr("Tools"), {btnF, btnR, btnR2A, btnDelete, btnRestore, btnPrintP, btnPrint, btnCMsg}},
                    {tr("Detect"), {btnNSpam, btnSpam, btnSpamAdrs, btnNoSpamAdrs}}}),
        tr("Actions"));
    tbPager->addTab(ribbonPage({{tr("Zoom"), {btnZoom, btnZoomIn, btnZoomOut}}}), tr("View"));

    // Checks the button when the key is pressed, not when the action is made, so a key on a
    // disabled button does nothing.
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
    // The braces fill ActionButtonRow's fields in their declared order, so this list must keep
    // that order; swapping two buttons would give each the other's state.
    ActionButtonRow{btnR,        btnR2A,        btnF,     btnDelete, btnSpam,   btnNSpam,
                    btnSpamAdrs, btnNoSpamAdrs, btnPrint, btnPrintP, btnRestore}
        .apply(b);
}

} // namespace qv
