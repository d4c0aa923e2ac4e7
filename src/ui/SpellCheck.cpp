/*
 * Converts the system's hunspell dictionaries into the browser engine's .bdic files in the
 * program's dictionaries folder, and tells the engine which languages to check. prepare() points
 * the engine's dictionary variable at that folder. start() runs once: it applies the .bdic files
 * already there, then runs convertMissing() on a pool of its own. When that ends, it applies again
 * if anything new was converted. languages() prefers the user's interface languages and falls back
 * to every converted dictionary.
 */
#include "SpellCheck.h"

#include "WebEngine.h"
#include "WebEngineLoader.h"
#include "runs/Worker.h"
#include "store/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QThreadPool>

namespace qv {

namespace {

QString hunspellFolder()
{
    // An empty or unset variable falls back to the system folder.
    const QString own = qEnvironmentVariable("QV_HUNSPELL_DIR");
    return own.isEmpty() ? QStringLiteral("/usr/share/hunspell") : own;
}

QString converter()
{
    // Looked for among Qt's library executables; when it is not executable there, convertMissing()
    // converts nothing.
    return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
           QStringLiteral("/qwebengine_convert_dict");
}

// "en_US.dic" is the engine's "en-US".
QString languageOf(const QFileInfo& dic)
{
    // Only underscores change, and case is kept, so languages() can match the names against the
    // locale's tags.
    return dic.completeBaseName().replace(u'_', u'-');
}

} // namespace

// A pool of its own: the global one is waited for by painting, and by the application's end.
QThreadPool& SpellCheck::conversions()
{
    // Made on first use and kept until the program ends.
    static QThreadPool pool;
    return pool;
}

void SpellCheck::waitForConversion()
{
    conversions().waitForDone();
}

QString SpellCheck::folder()
{
    return programFolder() + QStringLiteral("/dictionaries");
}

void SpellCheck::prepare()
{
    // A value already in the environment wins; ours is set only when the variable is unset.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DICTIONARIES_PATH"))
        qputenv("QTWEBENGINE_DICTIONARIES_PATH", QFile::encodeName(folder()));
}

QStringList SpellCheck::convertMissing()
{
    QStringList done;
    const QString tool = converter();
    if (!QFileInfo(tool).isExecutable()) return done;
    const QDir source(hunspellFolder());
    const QFileInfoList dics = source.entryInfoList({QStringLiteral("*.dic")}, QDir::Files | QDir::Readable);
    if (dics.isEmpty() || !QDir().mkpath(folder())) return done;
    for (const QFileInfo& dic : dics) {
        // A .dic is converted only when its .aff of the same base name lies beside it.
        if (!QFileInfo::exists(dic.path() + u'/' + dic.completeBaseName() + QStringLiteral(".aff"))) continue;
        const QString language = languageOf(dic);
        const QString target = folder() + u'/' + language + QStringLiteral(".bdic");
        const QFileInfo have(target);
        // Skipped when the .bdic is at least as new as the .dic, so an updated system dictionary
        // is converted again.
        if (have.exists() && have.lastModified() >= dic.lastModified()) continue;
        // Written beside and renamed: the engine never reads half a dictionary.
        const QString part = target + QStringLiteral(".part");
        QFile::remove(part);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, {dic.absoluteFilePath(), part});
        // Success needs all of these: the converter ends within 60 s, exits normally with code 0,
        // and writes a non-empty file. A timeout leaves the process running, hence the kill below.
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit &&
                        p.exitCode() == 0 && QFileInfo(part).size() > 0;
        if (!ok) {
            p.kill();
            QFile::remove(part);
            continue;
        }
        // QFile::rename does not overwrite, so the old dictionary goes first; a failed rename
        // leaves the language out of the list.
        QFile::remove(target);
        if (QFile::rename(part, target)) done << language;
    }
    return done;
}

QStringList SpellCheck::languages()
{
    QStringList have;
    for (const QFileInfo& f : QDir(folder()).entryInfoList({QStringLiteral("*.bdic")}, QDir::Files))
        have << f.completeBaseName();
    if (have.isEmpty()) return have;
    // The user's languages that have a dictionary, in the user's order; else every one there is.
    QStringList chosen;
    // Matching is exact apart from case. With uiLanguages ["de-AT", "en-US"] and files en-US and
    // fr-FR, only en-US is chosen; with just "de" nothing matches, so both are returned.
    for (const QString& ui : QLocale().uiLanguages()) {
        for (const QString& h : have)
            if (!chosen.contains(h) && (h.compare(ui, Qt::CaseInsensitive) == 0)) chosen << h;
    }
    return chosen.isEmpty() ? have : chosen;
}

bool SpellCheck::apply()
{
    WebEngine* engine = WebEngineLoader::engine();
    if (!engine) return false;
    engine->setSpellCheckLanguages(languages());
    return true;
}

void SpellCheck::start()
{
    // Set before apply(), so a run without an engine never tries again.
    static bool started = false;
    if (started) return;
    started = true;
    if (!apply()) return;
    // Only files are touched there; the engine hears of the result on the window thread.
    whenDone(QCoreApplication::instance(), QtConcurrent::run(&conversions(), &SpellCheck::convertMissing),
             [](const QStringList& done) {
                 // An empty list keeps the languages applied at start.
                 if (!done.isEmpty()) apply();
             });
}

} // namespace qv
