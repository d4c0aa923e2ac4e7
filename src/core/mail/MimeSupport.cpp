#include "mail/MimeSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace qv {

void initMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

QByteArray decodedContent(GMimePart* part)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content) return {};
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, out.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data), int(bytes->len));
}

int writeDecodedContent(GMimePart* part, int fd)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content) return 0;
    // GMime's own file stream over our descriptor, which stays ours to close.
    GPtr<GMimeStream> out(g_mime_stream_fs_new(fd));
    g_mime_stream_fs_set_owner(GMIME_STREAM_FS(out.get()), FALSE);
    errno = 0;
    if (g_mime_data_wrapper_write_to_stream(content, out.get()) < 0 || g_mime_stream_flush(out.get()) < 0)
        return errno ? errno : EIO;
    return 0;
}

QString textFromBytes(const QByteArray& bytes, const char* declaredCharset)
{
    if (declaredCharset && *declaredCharset) {
        const char* charset = g_mime_charset_iconv_name(declaredCharset);
        // Most mail is UTF-8 or ASCII: checked and read by Qt, not copied through iconv byte by byte. A
        // leading BOM goes, as before; invalid bytes go to the fallback below, as iconv's error
        // does.
        if (qstricmp(charset, "UTF-8") == 0) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString text = utf8(bytes);
            if (!utf8.hasError()) return text;
        } else if (qstricmp(charset, "US-ASCII") == 0 &&
                   std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; })) {
            return QString::fromLatin1(bytes);
        }
        gsize written = 0;
        GError* error = nullptr;
        GString_ converted(
            g_convert(bytes.constData(), gssize(bytes.size()), "UTF-8", charset, nullptr, &written, &error));
        if (converted && !error) return QString::fromUtf8(converted.get(), qsizetype(written));
        if (error) g_error_free(error);
    } else if (g_utf8_validate(bytes.constData(), gssize(bytes.size()), nullptr)) {
        return QString::fromUtf8(bytes);
    }
    // Mislabelled or unlabelled 8-bit text: let GMime try its fallback charsets.
    GString_ guessed(g_mime_utils_decode_8bit(nullptr, bytes.constData(), size_t(bytes.size())));
    return guessed ? QString::fromUtf8(guessed.get()) : QString::fromLatin1(bytes);
}

QString cleanText(const QString& text)
{
    auto kept = [](char16_t u) {
        return u >= 0xA0 || (u >= 0x20 && u < 0x7F) || u == u'\t' || u == u'\n' || u == u'\r';
    };
    const auto* const begin = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = begin + text.size();
    const char16_t* p = begin;
    while (p != end && kept(*p))
        ++p;
    // Nearly all text is clean: it is handed back as it is, shared, not copied a character at a time.
    if (p == end) return text;
    QString out;
    out.reserve(text.size());
    const char16_t* run = begin;
    for (; p != end; ++p) {
        if (kept(*p)) continue;
        out.append(QStringView(run, p));
        run = p + 1;
        // NUL and the other C0 controls never reach a row or the screen; C1 are bytes a fallback charset
        // could not make sense of.
        if (*p >= 0x80) out += QChar(QChar::ReplacementCharacter);
    }
    out.append(QStringView(run, end));
    return out;
}

QString decodedText(GMimePart* part)
{
    const QByteArray bytes = decodedContent(part);
    GMimeContentType* type = g_mime_object_get_content_type(GMIME_OBJECT(part));
    const char* charset = type ? g_mime_content_type_get_parameter(type, "charset") : nullptr;
    return textFromBytes(bytes, charset);
}

namespace {

// Bytes in charset, strictly; a null string when they are not valid in it or it is unknown.
QString convertStrictly(const QByteArray& bytes, const QByteArray& charset)
{
    if (charset.compare("utf-8", Qt::CaseInsensitive) == 0 ||
        charset.compare("utf8", Qt::CaseInsensitive) == 0) {
        if (!g_utf8_validate(bytes.constData(), gssize(bytes.size()), nullptr)) return {};
        return QString::fromUtf8(bytes);
    }
    gsize written = 0;
    GError* error = nullptr;
    GString_ converted(g_convert(bytes.constData(), gssize(bytes.size()), "UTF-8",
                                 g_mime_charset_iconv_name(charset.constData()), nullptr, &written, &error));
    if (error) {
        g_error_free(error);
        return {};
    }
    return converted ? QString::fromUtf8(converted.get(), qsizetype(written)) : QString();
}

QString convertWithFallback(const QByteArray& bytes, const QByteArray& charset)
{
    for (const QByteArray& c : {charset, QByteArray("UTF-8"), QByteArray("WINDOWS-1252")}) {
        const QString text = convertStrictly(bytes, c);
        if (!text.isNull()) return text;
    }
    return QString::fromLatin1(bytes);
}

struct EncodedWord
{
    qsizetype start, end; // in the header value
    QByteArray charset;
    QByteArray bytes;
};

QByteArray decodeQ(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            out += ' ';
        } else if (c == '=' && i + 2 < text.size() && std::isxdigit(uchar(text[i + 1])) &&
                   std::isxdigit(uchar(text[i + 2]))) {
            out += char(QByteArray::fromHex(text.mid(i + 1, 2)).at(0));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QByteArray repairEncodedWords(const QByteArray& value)
{
    static const QRegularExpression word(QStringLiteral("=\\?([^?\\s]+)\\?([bBqQ])\\?([^?\\s]*)\\?="));
    // Latin-1 keeps byte offsets and bytes as they are.
    const QString text = QString::fromLatin1(value);
    QList<EncodedWord> words;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QByteArray charset = m.captured(1).toLatin1();
        charset.truncate(charset.indexOf('*') < 0 ? charset.size()
                                                  : charset.indexOf('*')); // RFC 2231 language
        const QByteArray payload = m.captured(3).toLatin1();
        const bool base64 = m.captured(2).compare(QLatin1String("b"), Qt::CaseInsensitive) == 0;
        words.append({m.capturedStart(), m.capturedEnd(), charset,
                      base64 ? QByteArray::fromBase64(payload) : decodeQ(payload)});
    }
    if (words.isEmpty()) return value;

    const auto adjacent = [&](qsizetype k) {
        return value.mid(words[k - 1].end, words[k].start - words[k - 1].end).trimmed().isEmpty();
    };
    QByteArray out;
    qsizetype done = 0;
    for (qsizetype i = 0; i < words.size();) {
        // Words with only white space between them are one text, written back as one word: GMime joins the
        // payloads of adjacent words before decoding, which loses what follows a padded one.
        QString decoded;
        qsizetype j = i;
        do {
            // Adjacent words of one charset are decoded together: some writers split a character between two.
            qsizetype k = j + 1;
            QByteArray bytes = words[j].bytes;
            while (k < words.size() && adjacent(k) &&
                   words[k].charset.compare(words[j].charset, Qt::CaseInsensitive) == 0)
                bytes += words[k++].bytes;
            const QString run = convertStrictly(bytes, words[j].charset);
            if (!run.isNull()) {
                decoded += run;
            } else {
                for (qsizetype w = j; w < k; ++w)
                    decoded += convertWithFallback(words[w].bytes, words[j].charset);
            }
            j = k;
        } while (j < words.size() && adjacent(j));
        out += value.mid(done, words[i].start - done);
        out += "=?UTF-8?B?" + decoded.toUtf8().toBase64() + "?=";
        done = words[j - 1].end;
        i = j;
    }
    out += value.mid(done);
    return out;
}

namespace {

bool isUnsafeChar(char32_t c)
{
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return true;
    // Direction marks and overrides can disguise "txt.exe" as "exe.txt".
    if (c == 0x200E || c == 0x200F || c == 0x061C) return true;
    if (c >= 0x202A && c <= 0x202E) return true;
    if (c >= 0x2066 && c <= 0x2069) return true;
    if (c == 0xFEFF) return true;
    return false;
}

constexpr int kMaxNameBytes = 180;

} // namespace

QString safeFileName(const QString& name, const QString& fallback)
{
    QString base = name;
    // Both separators: names written on other systems use backslashes.
    const qsizetype cut = qMax(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'));
    if (cut >= 0) base = base.mid(cut + 1);
    QString clean;
    for (char32_t c : base.toUcs4()) {
        if (isUnsafeChar(c)) continue;
        if (c == U':') c = U'_';
        clean += QString::fromUcs4(&c, 1);
    }
    // A row lists its attachment names joined by ", ": a name holding that pair could not be found again.
    while (clean.contains(QStringLiteral(", ")))
        clean.replace(QStringLiteral(", "), QStringLiteral(","));
    clean = clean.trimmed();
    while (clean.startsWith(u'.') || clean.startsWith(u' '))
        clean.remove(0, 1);
    while (clean.endsWith(u'.') || clean.endsWith(u' '))
        clean.chop(1);
    if (clean.isEmpty()) return fallback;
    if (clean.toUtf8().size() > kMaxNameBytes) {
        // Keep a short extension, shorten the stem.
        const qsizetype dot = clean.lastIndexOf(u'.');
        const QString ext = (dot > 0 && clean.size() - dot <= 12) ? clean.mid(dot) : QString();
        QString stem = clean.left(clean.size() - ext.size());
        while (!stem.isEmpty() && (stem + ext).toUtf8().size() > kMaxNameBytes)
            stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
        clean = stem + ext;
    }
    return clean;
}

QString writeNewFile(const QString& folder, const QString& name, const QByteArray& bytes, QString* error,
                     int* errorNumber)
{
    return writeNewFile(
        folder, name,
        [&bytes](int fd) {
            qsizetype done = 0;
            while (done < bytes.size()) {
                const ssize_t w = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                if (w < 0) {
                    if (errno == EINTR) continue;
                    return errno;
                }
                done += w;
            }
            return 0;
        },
        error, errorNumber);
}

QString writeNewFile(const QString& folder, const QString& name, const std::function<int(int fd)>& write,
                     QString* error, int* errorNumber)
{
    auto fail = [error, errorNumber](int err) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(err));
        if (errorNumber) *errorNumber = err;
        return QString();
    };
    // Written whole under a hidden partial name first, then linked into place: a crash mid-write never leaves
    // a cut-off file under the name the user sees, and an existing file is never replaced.
    const QString partial = QDir(folder).filePath(QStringLiteral("%1%2-%3")
                                                      .arg(kPartialPrefix)
                                                      .arg(::getpid())
                                                      .arg(QRandomGenerator::global()->generate64(), 0, 16));
    const QByteArray partialName = QFile::encodeName(partial);
    const int fd =
        ::open(partialName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fail(errno);
    if (const int err = write(fd)) {
        ::close(fd);
        ::unlink(partialName.constData());
        return fail(err);
    }
    // Some file systems report a full disk only when the file is closed.
    if (::close(fd) != 0 && errno != EINTR) {
        const int err = errno;
        ::unlink(partialName.constData());
        return fail(err);
    }
    const auto removePartial = qScopeGuard([&partialName] { ::unlink(partialName.constData()); });

    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    bool linksWork = true;
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
        const QString path = QDir(folder).filePath(candidate);
        if (linksWork) {
            if (::link(partialName.constData(), QFile::encodeName(path).constData()) == 0) return path;
            if (errno == EEXIST) continue;
            // A folder on a file system without links (a FAT stick, some network shares): the name is still
            // only ever taken new, the content copied in after.
            if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return fail(errno);
            linksWork = false;
        }
        const int out = ::open(QFile::encodeName(path).constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (out < 0) {
            if (errno == EEXIST) continue;
            return fail(errno);
        }
        const int in = ::open(partialName.constData(), O_RDONLY | O_CLOEXEC);
        int err = in < 0 ? errno : 0;
        char buffer[64 * 1024];
        for (ssize_t r = 0; !err && (r = ::read(in, buffer, sizeof buffer)) != 0;) {
            if (r < 0) {
                if (errno != EINTR) err = errno;
                continue;
            }
            for (ssize_t done = 0; !err && done < r;) {
                const ssize_t w = ::write(out, buffer + done, size_t(r - done));
                if (w >= 0)
                    done += w;
                else if (errno != EINTR)
                    err = errno;
            }
        }
        if (in >= 0) ::close(in);
        if (::close(out) != 0 && !err && errno != EINTR) err = errno;
        if (!err) return path;
        ::unlink(QFile::encodeName(path).constData());
        return fail(err);
    }
    if (error) *error = QCoreApplication::translate("MimeSupport", "too many files with this name");
    if (errorNumber) *errorNumber = EEXIST;
    return {};
}

void removePartialFiles(const QString& folder)
{
    const QStringList stale =
        QDir(folder).entryList({kPartialPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : stale)
        QFile::remove(QDir(folder).filePath(f));
}

} // namespace qv
