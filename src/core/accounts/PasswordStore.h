#pragma once

#include <QString>
#include <optional>

namespace qv {

// Account passwords live in the desktop's keyring (Secret Service), never in the data file; each is keyed by
// its account (see accountKey()). Without a keyring they are kept in memory for this run only.
class PasswordStore
{
  public:
    enum class Result { Stored, InMemoryOnly };

    static Result save(const QString& account, const QString& password);
    // The account's password, or nothing when none is stored.
    static std::optional<QString> read(const QString& account);
    static void remove(const QString& account);
    // Whether a keyring answers now (tried once, quickly, per call).
    static bool keyringAvailable();
};

} // namespace qv
