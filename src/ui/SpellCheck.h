#pragma once

#include <QString>
#include <QStringList>

class QThreadPool;

namespace qv {

// Spell checking as the user types in the composer, with the system's hunspell dictionaries. The browser
// engine reads only its own format, so each dictionary is converted once, on a worker, into the program's
// folder. No dictionary or no converter: spell checking is simply off.
class SpellCheck
{
  public:
    // Before the QApplication: where the engine looks for dictionaries.
    static void prepare();
    // Once a run: converts the dictionaries not converted yet, off the window thread, then turns checking on
    // in the browser engine for the languages found.
    static void start();
    // The languages with a converted dictionary, the user's own first ("en-US").
    static QStringList languages();
    // Tells the browser engine the languages converted so far (none: checking off); false without an engine.
    static bool apply();
    static QString folder();
    // Converts what is missing now, on the calling thread; the languages converted.
    static QStringList convertMissing();
    // Until a conversion start() began has ended.
    static void waitForConversion();

  private:
    static QThreadPool& conversions();
};

} // namespace qv
