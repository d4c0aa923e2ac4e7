#include "mail/MailboxName.h"

#include <optional>

namespace qv {

namespace {

int base64Value(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z') return u - 'A';
    if (u >= 'a' && u <= 'z') return u - 'a' + 26;
    if (u >= '0' && u <= '9') return u - '0' + 52;
    if (u == '+') return 62;
    if (u == ',') return 63;
    return -1;
}

// The UTF-16 of one shifted run (the letters between '&' and '-'); none when the run is malformed.
std::optional<QString> decodeRun(QStringView run)
{
    QString out;
    quint32 bits = 0;
    int count = 0;
    for (const QChar c : run) {
        const int v = base64Value(c);
        if (v < 0) return std::nullopt;
        bits = (bits << 6) | quint32(v);
        count += 6;
        if (count >= 16) {
            count -= 16;
            out += QChar(char16_t((bits >> count) & 0xFFFF));
        }
    }
    // Leftover bits are padding: fewer than six, all zero.
    if (count >= 6 || (bits & ((1u << count) - 1)) != 0) return std::nullopt;
    // A run that could have been written as plain ASCII (or is empty) is not the one spelling of its name.
    if (out.isEmpty()) return std::nullopt;
    for (const QChar c : out)
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7e) return std::nullopt;
    // Nor may it hide what follows or turn it round: control characters and the bidirectional controls.
    for (const QChar c : out)
        if (c.category() == QChar::Other_Control || (c.unicode() >= 0x202a && c.unicode() <= 0x202e) ||
            (c.unicode() >= 0x2066 && c.unicode() <= 0x2069) || c.unicode() == 0x200e ||
            c.unicode() == 0x200f)
            return std::nullopt;
    // Surrogates only in pairs.
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isHighSurrogate()) {
            if (i + 1 >= out.size() || !out[i + 1].isLowSurrogate()) return std::nullopt;
            ++i;
        } else if (out[i].isLowSurrogate()) {
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

QString decodeMailboxName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return name;
        if (c != u'&') {
            out += c;
            continue;
        }
        const qsizetype end = name.indexOf(u'-', i + 1);
        if (end < 0) return name;
        if (end == i + 1) {
            out += u'&';
        } else {
            const auto run = decodeRun(QStringView(name).mid(i + 1, end - i - 1));
            if (!run) return name;
            out += *run;
        }
        i = end;
    }
    return out;
}

} // namespace qv
