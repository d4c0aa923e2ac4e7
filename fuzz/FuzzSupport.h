#pragma once

#include "mail/MimeSupport.h"
#include "store/Settings.h"
#include "store/dmUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qv::fuzz {

// One process-wide data module on fresh files in a private folder; HOME points there too, so the settings,
// "downloads" and "temp" of a fuzz run never touch the user's.
struct FuzzHome
{
    QTemporaryDir home;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<Tdm> dm;

    FuzzHome()
    {
        const QByteArray h = QFile::encodeName(home.path());
        qputenv("HOME", h);
        qputenv("XDG_DATA_HOME", h + "/data");
        qputenv("XDG_CONFIG_HOME", h + "/config");
        qputenv("XDG_CACHE_HOME", h + "/cache");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        initMime();
        Settings::setDbLocation(home.path());
        dm = std::make_unique<Tdm>();
        if (!dm->DataModuleCreate()) {
            std::fprintf(stderr, "data module failed: %s\n", qPrintable(dm->lastError()));
            std::abort();
        }
    }

    static FuzzHome& instance()
    {
        static FuzzHome h;
        return h;
    }
};

// Aborts (a finding) when a rule the harness checks does not hold.
inline void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

} // namespace qv::fuzz
