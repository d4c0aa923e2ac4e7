// Hostile HTML through the image-source reader and the inline-image embedding of a message to send.
#include "FuzzSupport.h"

#include "compose/InlineImages.h"
#include "text/HtmlParse.h"

#include <QFile>

using namespace qv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& h = fuzz::FuzzHome::instance();
    static const QString picture = [&h] {
        const QString path = h.home.filePath(QStringLiteral("picture.png"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("\x89PNG\r\n\x1a\n", 8));
        return path;
    }();
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QStringList sources = ListImageSources(html);
    (void)htmlToPlainText(html);

    LocalImages allowed;
    allowed.files << picture;
    OutgoingMessage message;
    const QString body = EmbedInlineImages(html, allowed, message).value;
    // The body to send names no local file, whatever the sources were written as.
    for (const QString& src : ListImageSources(body)) {
        const QString s = src.trimmed().toLower();
        fuzz::require(!s.startsWith(QStringLiteral("file:")) && !s.startsWith(u'/'),
                      "a local path left in a sent body");
    }
    (void)sources;
    return 0;
}
