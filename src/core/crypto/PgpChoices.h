#pragma once

#include "crypto/PgpKeys.h"
#include "crypto/PgpSend.h"

#include <QString>
#include <QStringList>

namespace qv {

class Dataset;

namespace pgp {

// An account's OpenPGP settings as the Accounts row keeps them (PgpKey, PgpSign, PgpEncrypt).
struct AccountChoice
{
    QString key; // fingerprint; empty: none
    bool sign = false;
    bool encrypt = false;
};

// Without a key neither default can hold: the composer would start with toggles that only fail.
AccountChoice normalized(AccountChoice choice);

// The three columns of Account's current row.
AccountChoice readAccountChoice(const Dataset* Account);
// Writes them into Account's row being edited or inserted (normalized); the caller posts.
void writeAccountChoice(Dataset* Account, const AccountChoice& choice);

// How a key is named in a list: the long key id (the fingerprint's last 16 digits), its user id and the day
// it was made.
QString keyLabel(const KeyInfo& key);

// The composer's Sign and Encrypt toggles for a message from account, before the user touches them.
SendChoice composerDefaults(const MailAccount& account);

// The recipients' addresses of To and Cc, read as the send job reads them.
QStringList recipientAddresses(const QString& to, const QString& cc);
// Their keys as the send job finds them: the keyring's, else the Autocrypt key peers holds; and who has none.
RecipientKeys recipientKeys(const QString& to, const QString& cc, const PeerKeys& peers);
// One line naming the recipients whose keys came from Autocrypt (not the keyring); empty when none did.
QString autocryptNote(const RecipientKeys& keys);

} // namespace pgp
} // namespace qv
