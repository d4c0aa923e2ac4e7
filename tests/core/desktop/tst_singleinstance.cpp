// The one-instance socket: where it lives and whom a start trusts with its link.
#include "TestMain.h"
#include "desktop/SingleInstance.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qv;

namespace {

// Used as both the user and group id of a folder or process that must belong to someone else; the
// tests that use it run only as root, since chown and setresuid to another id need it.
const uid_t kNobody = 65534;

// True only when the path itself is a directory (lstat does not follow a symbolic link, so a link
// to a private folder fails), is owned by the effective user and grants no group or other bits:
// 0700 passes, 0750 or 0777 fails.
bool privateToUs(const QString& folder)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

} // namespace

// scratch lives as long as the test object and holds the folders the data rows create under their
// row's name.
class TestSingleInstance : public QObject
{
    Q_OBJECT
    QTemporaryDir scratch;

  private slots:
    // Runs once before every test, so each SingleInstance below is made under this application
    // name.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Quorvane")); }
    void socket_livesInAFolderPrivateToTheUser_data();
    void socket_livesInAFolderPrivateToTheUser();
    void squatter_ofAnotherUser_isNotTrusted();
};

void TestSingleInstance::socket_livesInAFolderPrivateToTheUser_data()
{
    QTest::addColumn<QString>("runtime"); // what XDG_RUNTIME_DIR names ("unset": not set)
    QTest::addColumn<bool>("used");       // whether that folder is the one used
    QTest::newRow("unset") << QStringLiteral("unset") << false;
    QTest::newRow("a missing folder") << QStringLiteral("missing") << false;
    // A real path used as is, unlike the four names below, which become folders under scratch; the
    // row expects the socket to go elsewhere.
    QTest::newRow("the shared temporary folder") << QDir::tempPath() << false;
    QTest::newRow("a folder open to others") << QStringLiteral("open") << false;
    QTest::newRow("another user's folder") << QStringLiteral("foreign") << false;
    QTest::newRow("the user's own") << QStringLiteral("own") << true;
}

// Without a proper runtime folder the socket goes to a folder of the user's own (0700, owned by them), never
// to a name others could take first.
void TestSingleInstance::socket_livesInAFolderPrivateToTheUser()
{
    QFETCH(QString, runtime);
    QFETCH(bool, used);
    QString folder = runtime;
    // Only these names turn into folders under scratch; "unset" and the temporary path pass
    // through unchanged, and "missing" gets a path but no folder.
    if (runtime == QLatin1String("missing") || runtime == QLatin1String("open") ||
        runtime == QLatin1String("foreign") || runtime == QLatin1String("own")) {
        folder = scratch.filePath(runtime);
        if (runtime != QLatin1String("missing")) QVERIFY(QDir().mkpath(folder));
        if (runtime == QLatin1String("open"))
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        if (runtime == QLatin1String("own"))
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        if (runtime == QLatin1String("foreign")) {
            // A normal user cannot give a folder away, so this row is skipped rather than failed.
            if (::geteuid() != 0) QSKIP("needs root to give a folder to another user");
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
            QVERIFY(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) == 0);
        }
    }
    // Set before SingleInstance is constructed, so the socket name it reports reflects this row's
    // environment.
    if (runtime == QLatin1String("unset"))
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    SingleInstance instance;
    const QString where = QFileInfo(instance.socketName()).path();
    QVERIFY2(!instance.socketName().isEmpty(), "no socket");
    // Whichever folder is picked must pass privateToUs, including the fallback used when the
    // runtime folder is refused.
    QVERIFY2(privateToUs(where), qPrintable(where));
    QCOMPARE(QDir(where) == QDir(folder), used);
    // Otherwise a folder in the user's own data folder.
    if (!used)
        QVERIFY2(
            where.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/'),
            qPrintable(where));
}

// Another user who listens on the socket's name first (answering "ok" to everything) gets no link, and the
// start does not take its answer for a hand-over.
void TestSingleInstance::squatter_ofAnotherUser_isNotTrusted()
{
    if (::geteuid() != 0) QSKIP("needs root to listen as another user");
    // With no runtime folder the socket goes to the fallback folder in the user's data folder, as
    // the test above checks.
    qunsetenv("XDG_RUNTIME_DIR");
    SingleInstance instance;
    const QByteArray name = QFile::encodeName(instance.socketName());
    QVERIFY(!name.isEmpty());
    // bind fails on a path that already exists, so any old socket file is removed first.
    QFile::remove(instance.socketName());
    // ready lets the parent wait until the child listens, so handOver cannot run before the
    // listener exists; heard carries back whatever the child read.
    int ready[2];
    int heard[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(heard) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Bound where the program looks for it, then listening as another user.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) ::_exit(2);
        // The group is dropped before the user: once root's user id is given up, setresgid would
        // no longer be allowed. Each failing step exits with its own code.
        if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0)
            ::_exit(3);
        if (::listen(fd, 4) != 0) ::_exit(4);
        (void)!::write(ready[1], "r", 1);
        for (;;) {
            const int c = ::accept(fd, nullptr, nullptr);
            if (c < 0) ::_exit(5);
            pollfd p{c, POLLIN, 0};
            char buf[512];
            // Waits up to a second for the client to speak and passes on at most one read of 512
            // bytes, then answers "ok" whatever was sent.
            if (::poll(&p, 1, 1000) > 0) {
                const ssize_t n = ::read(c, buf, sizeof(buf));
                if (n > 0) (void)!::write(heard[1], buf, size_t(n));
            }
            (void)!::write(c, "ok\n", 3);
            ::close(c);
        }
    }
    ::close(ready[1]);
    ::close(heard[1]);
    // If the child exits before writing, its end of ready closes and read returns 0, so the
    // compare fails instead of blocking.
    char r = 0;
    QCOMPARE(::read(ready[0], &r, 1), ssize_t(1));
    const bool handedOver = instance.handOver(QStringLiteral("mailto:boss@x.example?body=secret"), 2000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Reading heard to its end stops only because the child is dead and the parent closed its own
    // write end.
    QByteArray got;
    char buf[512];
    for (ssize_t n; (n = ::read(heard[0], buf, sizeof(buf))) > 0;)
        got.append(buf, n);
    ::close(ready[0]);
    ::close(heard[0]);
    QFile::remove(instance.socketName());
    QVERIFY(!handedOver);
    QVERIFY2(!got.contains("secret"), got.constData());
}

QV_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
