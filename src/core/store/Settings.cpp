#include "store/Settings.h"

namespace qv {

namespace {
const QString kDbLocation = QStringLiteral("DBLocation");
const QString kAddSignature = QStringLiteral("AddSignature");
} // namespace

std::unique_ptr<QSettings> Settings::open()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
}

std::optional<QString> Settings::dbLocation()
{
    const auto s = open();
    if (!s->contains(kDbLocation)) return std::nullopt;
    return s->value(kDbLocation).toString();
}

void Settings::setDbLocation(const QString& folder)
{
    const auto s = open();
    s->setValue(kDbLocation, folder);
    s->sync();
}

void Settings::clearDbLocation()
{
    const auto s = open();
    s->remove(kDbLocation);
    s->sync();
}

bool Settings::addSignature()
{
    return open()->value(kAddSignature, false).toBool();
}

void Settings::setAddSignature(bool on)
{
    const auto s = open();
    s->setValue(kAddSignature, on);
    s->sync();
}

} // namespace qv
