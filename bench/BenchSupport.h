#pragma once

#include "MainUnit.h"
#include "store/dmUnit.h"
#include "mail/MimeSupport.h"

#include <QTest>
#include <cstdio>

// Opens the data module on the data folder the settings name; false after saying why not.
inline bool openStore(qv::Tdm& dm)
{
    qv::initMime();
    if (dm.DataModuleCreate()) return true;
    std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
    return false;
}

// Shows the main window at a fixed size and waits until it has settled.
inline bool showMainWindow(qv::TfrmMain& w)
{
    w.resize(1100, 700);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return false;
    QTest::qWait(300);
    return true;
}
