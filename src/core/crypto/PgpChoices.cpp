/*
 * Bridges the account settings, the composer and the keyring lookup for OpenPGP mail. Account
 * choices pass through normalized on both read and write, so a stored or shown choice never asks
 * to sign or encrypt without a key. The recipient helpers read addresses through OutgoingMessage
 * and keys through encryptionKeys, matching what the send job uses, and autocryptNote words what
 * came from Autocrypt.
 */
#include "crypto/PgpChoices.h"

#include "mail/OutgoingMessage.h"
#include "store/Dataset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace qv::pgp {

AccountChoice normalized(AccountChoice choice)
{
    choice.key = choice.key.trimmed();
    // A key that is only whitespace counts as none, and both toggles are then cleared.
    if (choice.key.isEmpty()) choice.sign = choice.encrypt = false;
    return choice;
}

AccountChoice readAccountChoice(const Dataset* Account)
{
    AccountChoice c;
    c.key = Account->value(QStringLiteral("PgpKey")).toString();
    // A null or missing column converts to 0, so it reads as off.
    c.sign = Account->value(QStringLiteral("PgpSign")).toInt() != 0;
    c.encrypt = Account->value(QStringLiteral("PgpEncrypt")).toInt() != 0;
    return normalized(c);
}

void writeAccountChoice(Dataset* Account, const AccountChoice& choice)
{
    const AccountChoice c = normalized(choice);
    // No key is stored as NULL rather than an empty string.
    Account->setValue(QStringLiteral("PgpKey"), c.key.isEmpty() ? QVariant() : QVariant(c.key));
    Account->setValue(QStringLiteral("PgpSign"), c.sign ? 1 : 0);
    Account->setValue(QStringLiteral("PgpEncrypt"), c.encrypt ? 1 : 0);
}

QString keyLabel(const KeyInfo& key)
{
    // created is seconds since the epoch; only its date is shown, in the user's locale.
    const QString made =
        QLocale().toString(QDateTime::fromSecsSinceEpoch(key.created).date(), QLocale::ShortFormat);
    return QCoreApplication::translate("PgpChoices", "%1 %2 (made %3)")
        .arg(key.fingerprint.right(16), key.userId, made);
}

SendChoice composerDefaults(const MailAccount& account)
{
    // Each account default holds only when the account names a key.
    const bool keyed = !account.PgpKey.trimmed().isEmpty();
    return SendChoice{keyed && account.PgpSignByDefault, keyed && account.PgpEncryptWhenAble};
}

QStringList recipientAddresses(const QString& to, const QString& cc)
{
    // A scratch message, so To and Cc are split exactly as the sender splits them.
    OutgoingMessage m;
    m.ToAddr = to;
    m.CcAddr = cc;
    return m.recipientAddresses();
}

RecipientKeys recipientKeys(const QString& to, const QString& cc, const PeerKeys& peers)
{
    const QStringList addresses = recipientAddresses(to, cc);
    // No recipients means no keyring session is opened and the result is empty.
    if (addresses.isEmpty()) return {};
    return encryptionKeys(addresses, peers);
}

QString autocryptNote(const RecipientKeys& keys)
{
    if (keys.fromAutocrypt.isEmpty()) return {};
    QStringList named;
    for (const PeerKey& p : keys.fromAutocrypt)
        named << QStringLiteral("%1 (%2)").arg(p.address, p.fingerprint.right(16));
    return QCoreApplication::translate("PgpChoices", "Key found through Autocrypt, not in your keyring: %1")
        .arg(named.join(QStringLiteral(", ")));
}

} // namespace qv::pgp
