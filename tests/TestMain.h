#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace qv::test {

// Points HOME and the XDG folders at a private temporary folder, so settings and data files of a
// test never touch the user's own.
inline QTemporaryDir& isolateHome()
{
    static QTemporaryDir home;
    const QByteArray h = QFile::encodeName(home.path());
    qputenv("HOME", h);
    qputenv("XDG_DATA_HOME", h + "/data");
    qputenv("XDG_CONFIG_HOME", h + "/config");
    qputenv("XDG_CACHE_HOME", h + "/cache");
    return home;
}

} // namespace qv::test

#define QV_TEST_MAIN(TestClass)                                                                              \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        qv::test::isolateHome();                                                                             \
        QCoreApplication app(argc, argv);                                                                    \
        TestClass tc;                                                                                        \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

// Window tests only: core tests cannot even see the window layer.
#if __has_include("EngineSetup.h")
#include "EngineSetup.h"
#include "SpellCheck.h"

// For window tests: a QApplication (offscreen under ctest), with the browser engine set up as the program
// does.
#define QV_GUI_TEST_MAIN(TestClass)                                                                          \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        qv::test::isolateHome();                                                                             \
        qv::prepareBrowserEngine();                                                                          \
        qv::SpellCheck::prepare();                                                                           \
        QApplication app(argc, argv);                                                                        \
        TestClass tc;                                                                                        \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
#endif
