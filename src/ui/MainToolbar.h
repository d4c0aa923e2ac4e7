#pragma once

#include "folders/ActionButtons.h"

#include <QAction>
#include <QCoreApplication>
#include <QTabWidget>
#include <QToolButton>

namespace qv {

// The main window's ribbon: its three pages and the buttons on them.
struct MainToolbar
{
    Q_DECLARE_TR_FUNCTIONS(MainToolbar)

  public:
    QTabWidget* tbPager = nullptr;
    QToolButton* AdvToolBarButton1 = nullptr; // Export...
    QToolButton* AdvToolBarButton4 = nullptr; // Import...
    QToolButton* AdvToolBarButton5 = nullptr; // Address Book
    QToolButton* toolBtnAccSettings = nullptr;
    QToolButton* AdvToolBarButton2 = nullptr; // Options...
    QToolButton* btnSndRecv = nullptr;
    QToolButton* btnF = nullptr;
    QToolButton* btnR = nullptr;
    QToolButton* btnR2A = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnRestore = nullptr; // Trash's message back where it came from
    QToolButton* btnPrintP = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnCMsg = nullptr;
    QToolButton* btnNSpam = nullptr;
    QToolButton* btnSpam = nullptr;
    QToolButton* btnSpamAdrs = nullptr;
    QToolButton* btnNoSpamAdrs = nullptr;
    QToolButton* btnZoom = nullptr;
    QToolButton* btnZoomIn = nullptr;
    QToolButton* btnZoomOut = nullptr;

    // The keys of the buttons: each clicks its button while that is enabled.
    QAction* CtrlR1 = nullptr;
    QAction* CtrlF1 = nullptr;
    QAction* AltA1 = nullptr;
    QAction* CtrlD1 = nullptr;
    QAction* CtrlN1 = nullptr;

    // Makes the pager, the buttons and their keys in window; the message buttons start off (no page is
    // shown).
    void buildToolbar(QWidget* window);
    // The ten message buttons as the one rule has them.
    void applyActionButtons(const ActionButtons& b) const;
};

} // namespace qv
