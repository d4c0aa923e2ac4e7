#include "folders/ActionButtons.h"

namespace qv {

ActionButtons actionButtonsFor(int page, int rowCount)
{
    if (rowCount <= 0) return {};
    switch (page) {
    //                 R     R2A    F      Del   Spam   NSpam  SpamA  NoSpamA Print Restore
    case 0:
        return {true, true, true, true, true, false, true, false, true, false}; // Inbox
    case 1:
        return {false, false, false, true, false, false, false, false, true, false}; // Drafts
    case 2:
        return {false, false, true, true, false, false, false, false, true, false}; // Sent
    case 3:
        return {true, true, true, true, false, true, false, true, true, false}; // Spam
    case 4:
        return {true, true, true, true, true, false, true, false, true, true}; // Trash
    default:
        return {};
    }
}

ActionButtons openedMailboxButtons()
{
    // As the Inbox, but Spam Address: that list's rule files the Inbox's mail, not a server folder's.
    ActionButtons buttons = actionButtonsFor(0, 1);
    buttons.spamAddress = false;
    return buttons;
}

} // namespace qv
