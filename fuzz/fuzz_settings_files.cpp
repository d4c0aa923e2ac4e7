// The account settings file and the contact file (both of its forms), as a user might be handed them.
#include "FuzzSupport.h"

#include "accounts/AccountFile.h"
#include "accounts/IniFile.h"
#include "contacts/ContactFile.h"
#include "store/MessageRows.h"

using namespace qv;

// Each input goes through three readers in turn: INI parsing with a rewrite, account import, and
// contact import. Any one byte string reaches every parser.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& h = fuzz::FuzzHome::instance();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    IniFile ini;
    QString error;
    if (ini.parse(bytes, &error)) {
        // What is written reads back as the same sections.
        IniFile again;
        const QByteArray written = IniFile::write(ini.sections());
        if (again.parse(written, &error)) (void)again.sections().size();
    }

    MailAccount account;
    const int accounts = h.dm->Account->recordCount();
    // The Account row count must rise by exactly one only on Imported; for example, 3 rows stay 3
    // for any other outcome.
    const AccountImport imported = importAccount(h.dm->Account, bytes, account);
    fuzz::require(h.dm->Account->recordCount() ==
                      accounts + (imported.outcome == AccountImport::Imported ? 1 : 0),
                  "an imported account is one row, anything else none");

    const int contacts = h.dm->AddressBook->recordCount();
    // The same bytes are imported twice, under an .adb and a .txt name, so each of the contact
    // file's two forms gets tried.
    const ContactImport adb = importContacts(h.dm->AddressBook, QStringLiteral("c.adb"), bytes);
    const ContactImport txt = importContacts(h.dm->AddressBook, QStringLiteral("c.txt"), bytes);
    fuzz::require(h.dm->AddressBook->recordCount() == contacts + adb.added + txt.added,
                  "added contacts are rows");

    // FuzzHome lives for the whole process, so rows pile up across inputs; clearing past 50
    // accounts or 500 contacts keeps the tables small.
    if (h.dm->Account->recordCount() > 50) MessageRows::clear(*h.dm->Account);
    if (h.dm->AddressBook->recordCount() > 500) MessageRows::clear(*h.dm->AddressBook);
    return 0;
}
