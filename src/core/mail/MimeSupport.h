#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")
#include <memory>

namespace qv {

// Owning pointers for GLib objects and strings.
struct GObjectUnref
{
    void operator()(void* p) const
    {
        if (p) g_object_unref(p);
    }
};
template <class T> using GPtr = std::unique_ptr<T, GObjectUnref>;
struct GFree
{
    void operator()(void* p) const { g_free(p); }
};
using GString_ = std::unique_ptr<char, GFree>;

// Once per process, before the first message is parsed; the first call must come from the main thread.
void initMime();

// Text fit to store and show: invalid bytes a charset fallback turned into C1 controls become U+FFFD; NUL and
// the other C0 controls but tab and line ends are dropped.
QString cleanText(const QString& text);

// A part's content with its transfer encoding undone.
QByteArray decodedContent(GMimePart* part);
// A text part's content as text: the declared charset, strictly; else GMime's 8-bit guess; never invalid
// UTF-8.
QString decodedText(GMimePart* part);
// Bytes of unknown or doubtful charset as text.
QString textFromBytes(const QByteArray& bytes, const char* declaredCharset);

// A header value as written (folded, undecoded) with every RFC 2047 encoded word rewritten as a well-formed
// UTF-8 one, for GMime to decode: unpadded base64 is read whole, and a word whose bytes its charset cannot
// read (Latin-1 labelled UTF-8, an unknown charset) is read word by word as UTF-8, else Windows-1252/Latin-1.
QByteArray repairEncodedWords(const QByteArray& value);

// A file name from mail, made safe to create inside one folder: the last path component only, no control or
// direction-override characters, no leading dots, bounded length. Never empty.
QString safeFileName(const QString& name, const QString& fallback = QStringLiteral("attachment"));

// Creates a new file in folder under name (adding " (2)", " (3)" ... before the extension when taken), never
// replacing anything, private to the user, not executable. Returns its path, or an empty string on failure.
// The content is written in full before the name appears. errorNumber gets the errno of a failure.
QString writeNewFile(const QString& folder, const QString& name, const QByteArray& bytes,
                     QString* error = nullptr, int* errorNumber = nullptr);
// The same with the content written by write into the open file descriptor it gets; write returns 0, or the
// errno of its failure. Large content goes straight from where it is to the file.
QString writeNewFile(const QString& folder, const QString& name, const std::function<int(int fd)>& write,
                     QString* error = nullptr, int* errorNumber = nullptr);
// Writes the decoded content of part into fd, a piece at a time; 0 or the errno of the failure.
int writeDecodedContent(GMimePart* part, int fd);

// What an interrupted writeNewFile may leave behind (hidden; a saved name never begins with a dot).
inline const QString kPartialPrefix = QStringLiteral(".qv-partial-");
// Removes such leftovers from folder; only while no file is being written there.
void removePartialFiles(const QString& folder);

} // namespace qv
