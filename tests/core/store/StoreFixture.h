#pragma once

#include "store/Settings.h"
#include "store/dmUnit.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace qv::test {

// A data module on fresh data files in a folder of its own.
struct Store
{
    QTemporaryDir dir;
    std::unique_ptr<Tdm> dm;

    Store()
    {
        Settings::setDbLocation(dir.path());
        dm = std::make_unique<Tdm>();
        if (!dm->DataModuleCreate()) qFatal("data module failed: %s", qPrintable(dm->lastError()));
    }
};

// Appends a message row the way the receive path does: Number = count + 1.
inline void addMessage(Dataset* folder, const QString& from, const QString& subject, bool selected = false)
{
    const int count = folder->recordCount();
    folder->insert();
    folder->setValue(QStringLiteral("Number"), count + 1);
    folder->setValue(QStringLiteral("FromEmailAddress"), from);
    folder->setValue(QStringLiteral("Subject"), subject);
    folder->setValue(QStringLiteral("Msg"), QStringLiteral("<p>body of %1</p>").arg(subject));
    folder->setValue(QStringLiteral("Select"), selected);
    folder->setValue(QStringLiteral("ImgIndex"), 0);
    folder->post();
}

} // namespace qv::test
