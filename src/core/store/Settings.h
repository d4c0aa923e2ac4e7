#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

namespace qv {

// The user's settings store, organisation "Quorvane". Value names are fixed: "DBLocation", "AddSignature",
// "Language".
class Settings
{
  public:
    static std::unique_ptr<QSettings> open();

    static std::optional<QString> dbLocation();
    static void setDbLocation(const QString& folder);
    static void clearDbLocation();
    static bool addSignature();
    static void setAddSignature(bool on);
    // A language code ("de"), or "" for the system's.
    static QString language();
    static void setLanguage(const QString& code);
};

} // namespace qv
