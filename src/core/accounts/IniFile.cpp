/*
 * Reads and writes the small INI texts. parse replaces m_sections with the file's sections in file
 * order. find is a case-insensitive linear search that returns the first section with a matching
 * name, and hasSection and value are built on it, so with duplicate section or key names the first
 * one wins. write serializes a given list on its own and does not touch m_sections.
 */
#include "accounts/IniFile.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace qv {

bool IniFile::parse(const QByteArray& bytes, QString* error)
{
    // The sections are cleared first, so a failed parse leaves nothing from an earlier one.
    m_sections.clear();
    if (bytes.size() > kMaxBytes) {
        if (error)
            *error = QCoreApplication::translate("IniFile", "the file is larger than such a file can be");
        return false;
    }
    // A NUL byte marks the file as binary.
    if (bytes.contains('\0')) {
        if (error) *error = QCoreApplication::translate("IniFile", "the file is not a text file");
        return false;
    }
    // UTF-8 when it is, else the 8-bit text older files were written in.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // The Latin-1 fallback decodes any bytes, so decoding itself never fails.
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    // The byte-order mark is dropped after decoding, whichever decoder was used.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        const QString trimmed = line.trimmed();
        // Comments are recognized only as whole lines, so a ';' after a value stays part of that
        // value.
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')) continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            m_sections.append({trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            continue;
        }
        // The '=' is searched in the untrimmed line. A line without one, or one that starts with
        // '=', is skipped, and so is any key line before the first section.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || m_sections.isEmpty()) continue;
        // Only the key is trimmed; the value keeps its spaces, so " a = b " gives the key "a" and
        // the value " b ".
        m_sections.last().entries.append({line.left(eq).trimmed(), line.mid(eq + 1)});
    }
    return true;
}

const IniFile::Section* IniFile::find(const QString& name) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

bool IniFile::hasSection(const QString& name) const
{
    return find(name) != nullptr;
}

QString IniFile::value(const QString& section, const QString& key) const
{
    const Section* s = find(section);
    if (!s) return {};
    for (const auto& [k, v] : s->entries)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
    return {};
}

QByteArray IniFile::write(const QList<Section>& sections)
{
    QByteArray out;
    for (const Section& s : sections) {
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const auto& [k, v] : s.entries) {
            // A line break would start a line of its own: a value is one line.
            QString value = v;
            // Each CR and each LF becomes one space, so "a\r\nb" is written as "a  b".
            value.replace(u'\r', u' ').replace(u'\n', u' ');
            out += k.toUtf8() + '=' + value.toUtf8() + "\r\n";
        }
    }
    return out;
}

} // namespace qv
