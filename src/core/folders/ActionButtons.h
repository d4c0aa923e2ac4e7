#pragma once

namespace qv {

// Which of the message commands a folder page offers. The main window and the message window both
// follow it.
struct ActionButtons
{
    bool reply = false;
    bool replyAll = false;
    bool forward = false;
    bool del = false;
    bool spam = false;
    bool notSpam = false;
    bool spamAddress = false;
    bool trustedAddress = false;
    bool print = false;   // Print and Print Preview
    bool restore = false; // back to the folder the message was deleted from (Trash)

    bool operator==(const ActionButtons&) const = default;
};

// The rule by folder page (0 Inbox .. 4 Trash) and the page's row count: an empty page offers nothing. The
// results page has no rule of its own (the buttons keep what they show).
ActionButtons actionButtonsFor(int page, int rowCount);
// The buttons on a row of an opened server folder: the Inbox's, but Spam Address.
ActionButtons openedMailboxButtons();

} // namespace qv
