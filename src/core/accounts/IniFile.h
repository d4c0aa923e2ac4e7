#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace qv {

// The small INI files the program exchanges (account and contact files): sections, "key=value" lines, values
// as stored (no quoting, no escaping), keys found in any letter case. Read as untrusted input.
class IniFile
{
  public:
    struct Section
    {
        QString name;
        QList<QPair<QString, QString>> entries;
    };

    // Parses text; false (and error says why) for a file too large to be ours or one that is not text.
    bool parse(const QByteArray& bytes, QString* error);

    bool hasSection(const QString& name) const;
    // The value of key in section, compared without regard to case; empty when missing.
    QString value(const QString& section, const QString& key) const;
    const QList<Section>& sections() const { return m_sections; }

    // Text with CRLF line ends.
    static QByteArray write(const QList<Section>& sections);

    static constexpr qsizetype kMaxBytes = 4 * 1024 * 1024;

  private:
    const Section* find(const QString& name) const;
    QList<Section> m_sections;
};

} // namespace qv
