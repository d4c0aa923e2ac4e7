#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

namespace qv::test {

// A message as another program reads it: Python's e-mail package, each text part decoded strictly with the
// charset its header declares (a part that does not decode so is an error, with Python's words).
struct PythonReading
{
    QString error;         // empty when the message was read
    QJsonObject headers;   // lower-case name to the decoded value
    QJsonArray textParts;  // {type, charset, text}, in tree order
    QJsonArray otherParts; // {type, filename, disposition, bytes (decoded size)}, in tree order
    QJsonArray defects;    // what the parser found wrong in the structure, each as Python names it
};

inline PythonReading readWithPython(const QByteArray& mime)
{
    static const char* const script = R"(
import email, email.policy, json, sys
m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
parts, others, defects = [], [], []
for p in m.walk():
    defects += [type(d).__name__ for d in p.defects]
    if p.get_content_maintype() == 'multipart':
        continue
    if p.get_content_maintype() != 'text':
        others.append({'type': p.get_content_type(), 'filename': p.get_filename() or '',
                       'disposition': p.get_content_disposition() or '',
                       'bytes': len(p.get_payload(decode=True) or b'')})
        continue
    charset = p.get_content_charset() or 'us-ascii'
    parts.append({'type': p.get_content_type(), 'charset': charset,
                  'text': p.get_payload(decode=True).decode(charset, 'strict')})
print(json.dumps({'headers': {k.lower(): str(v) for k, v in m.items()}, 'parts': parts,
                  'others': others, 'defects': defects}))
)";
    PythonReading r;
    QTemporaryFile file;
    if (!file.open() || file.write(mime) != mime.size() || !file.flush()) {
        r.error = QStringLiteral("cannot write the message for Python");
        return r;
    }
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), file.fileName()});
    if (!python.waitForFinished(-1) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        r.error = QStringLiteral("python3: ") + QString::fromUtf8(python.readAllStandardError()) +
                  python.errorString();
        return r;
    }
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    r.headers = o.value(QStringLiteral("headers")).toObject();
    r.textParts = o.value(QStringLiteral("parts")).toArray();
    r.otherParts = o.value(QStringLiteral("others")).toArray();
    r.defects = o.value(QStringLiteral("defects")).toArray();
    return r;
}

} // namespace qv::test
