// Writes generated messages as .eml files: "bench_mailgen DIR COUNT BODY_KB ATTACH_EVERY ATTACH_KB".
// Every ATTACH_EVERY-th message (0: none) carries a binary attachment of ATTACH_KB kilobytes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // Exactly five arguments must follow the program name; anything else prints the usage and ends
    // with 2.
    if (a.size() != 6) {
        std::fprintf(stderr, "usage: bench_mailgen DIR COUNT BODY_KB ATTACH_EVERY ATTACH_KB\n");
        return 2;
    }
    const QString dir = a[1];
    // toInt gives 0 for text that is not a number, so a bad COUNT writes no files and still ends
    // with 0.
    const int count = a[2].toInt();
    const int bodyKb = a[3].toInt();
    const int every = a[4].toInt();
    const int attachKb = a[5].toInt();
    QDir().mkpath(dir);
    // A fixed seed makes the same arguments always produce the same bodies and attachment bytes.
    QRandomGenerator rng(7);
    static const char* const words[] = {"meeting", "invoice",  "report", "tomorrow", "project",
                                        "update",  "please",   "review", "attached", "thanks",
                                        "regards", "schedule", "budget", "team"};
    for (int i = 1; i <= count; ++i) {
        QByteArray text;
        // Words are added until the body reaches at least BODY_KB kilobytes, so it can run one
        // word and separator over; BODY_KB 0 leaves it empty.
        while (text.size() < bodyKb * 1024) {
            text += words[rng.bounded(14)];
            // About one word in twelve ends a sentence and a line.
            text += (rng.bounded(12) == 0) ? ".\r\n" : " ";
        }
        // With ATTACH_EVERY 3, messages 3, 6, 9 and so on carry the attachment.
        const bool attach = every > 0 && i % every == 0;
        // The display name repeats every 97 messages while the address stays unique per message.
        QByteArray msg = "From: Sender " + QByteArray::number(i % 97) + " <sender" + QByteArray::number(i) +
                         "@example.com>\r\nTo: test@quorvane.test\r\nSubject: Generated message " +
                         QByteArray::number(i) +
                         "\r\nDate: Mon, 07 Dec 2026 10:00:00 +0000\r\nMessage-ID: <gen" +
                         QByteArray::number(i) + "@bench>\r\nMIME-Version: 1.0\r\n";
        if (attach) {
            QByteArray blob(attachKb * 1024, Qt::Uninitialized);
            for (auto& c : blob)
                c = char(rng.bounded(256));
            QByteArray b64 = blob.toBase64();
            QByteArray wrapped;
            // Base64 lines are 76 characters, each ending in CRLF: 1 KB gives 1368 characters, so
            // 18 lines.
            for (qsizetype p = 0; p < b64.size(); p += 76)
                wrapped += b64.mid(p, 76) + "\r\n";
            msg += "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain; "
                   "charset=utf-8\r\n\r\n" +
                   text + "\r\n--b\r\nContent-Type: application/octet-stream; name=\"data" +
                   QByteArray::number(i) + ".bin\"\r\nContent-Disposition: attachment; filename=\"data" +
                   QByteArray::number(i) + ".bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + wrapped +
                   "--b--\r\n";
        } else {
            msg += "Content-Type: text/plain; charset=utf-8\r\n\r\n" + text + "\r\n";
        }
        // Numbers are padded to five digits, e.g. msg00001.eml, so the files sort in order.
        QFile f(QDir(dir).filePath(QStringLiteral("msg%1.eml").arg(i, 5, 10, QLatin1Char('0'))));
        // A file that cannot be opened ends the run with 1; files already written stay.
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(msg);
    }
    return 0;
}
