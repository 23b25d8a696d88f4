#include "IniText.h"

#include "Gbk.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace initext {
namespace {
struct Line
{
    QByteArray bytes; // including its line end
    QByteArray text() const
    {
        QByteArray t = bytes;
        while (t.endsWith('\n') || t.endsWith('\r'))
            t.chop(1);
        return t.trimmed();
    }
};

QList<Line> splitLines(const QByteArray& content)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        end = end < 0 ? content.size() : end + 1;
        lines.append({content.mid(start, end - start)});
        start = end;
    }
    return lines;
}

std::optional<QString> sectionName(const QByteArray& text)
{
    if (!text.startsWith('['))
        return std::nullopt;
    // The second byte of a GBK character may be the byte of ']' (as in "荾", C7 5D): skip whole characters.
    qsizetype close = -1;
    for (qsizetype i = 1; i < text.size() && close < 0; ++i) {
        const auto byte = uchar(text[i]);
        if (byte == ']')
            close = i;
        else if (byte >= 0x81 && byte <= 0xFE)
            ++i;
    }
    const QByteArray name = close < 0 ? text.mid(1) : text.mid(1, close - 1);
    return gbk::decode(name.trimmed());
}

bool isKeyLine(const QByteArray& text, const QString& key, QByteArray* value)
{
    if (text.startsWith(';'))
        return false;
    const qsizetype eq = text.indexOf('=');
    if (eq < 0)
        return false;
    if (gbk::decode(text.left(eq).trimmed()).compare(key, Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = text.mid(eq + 1).trimmed();
    return true;
}

bool matches(const std::optional<QString>& name, const QString& section)
{
    return name && name->compare(section, Qt::CaseInsensitive) == 0;
}

QByteArray stripQuotes(const QByteArray& value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}
} // namespace

namespace {
// Every key of a file's content under its case-folded section and key name, as read() finds it: the first
// section of a name, the first key of a name in it.
using Index = QHash<QString, QString>;

QString indexKey(const QString& section, const QString& key)
{
    return section.toCaseFolded() + QChar(u'\n') + key.toCaseFolded();
}

Index buildIndex(const QByteArray& content)
{
    Index index;
    QSet<QString> seenSections;
    std::optional<QString> section;
    for (const Line& line : splitLines(content)) {
        const QByteArray text = line.text();
        if (const auto name = sectionName(text)) {
            const QString folded = name->toCaseFolded();
            section = seenSections.contains(folded) ? std::nullopt : std::optional(folded);
            seenSections.insert(folded);
            continue;
        }
        if (!section || text.startsWith(';'))
            continue;
        const qsizetype eq = text.indexOf('=');
        if (eq < 0)
            continue;
        const QString key = *section + QChar(u'\n') + gbk::decode(text.left(eq).trimmed()).toCaseFolded();
        if (!index.contains(key))
            index.insert(key, gbk::decode(stripQuotes(text.mid(eq + 1).trimmed())));
    }
    return index;
}
} // namespace

std::optional<QString> read(const QByteArray& content, const QString& section, const QString& key)
{
    // The caller reads the file anew for every key (an edit by hand counts at the next read); the
    // language texts alone ask for dozens of keys of the same content in a row, so its parse is kept
    // until the content differs.
    thread_local std::optional<QByteArray> indexedContent;
    thread_local Index index;
    if (!indexedContent || *indexedContent != content) {
        index = buildIndex(content);
        indexedContent = content;
    }
    const auto it = index.constFind(indexKey(section, key));
    return it == index.cend() ? std::nullopt : std::optional(*it);
}

QByteArray write(const QByteArray& content, const QString& section, const QString& key, const QString& value)
{
    QList<Line> lines = splitLines(content);
    const QByteArray newLine = gbk::encode(key) + '=' + gbk::encode(value) + "\r\n";
    auto join = [&lines] {
        QByteArray result;
        for (const Line& l : lines)
            result += l.bytes;
        return result;
    };
    auto ensureLineEnd = [&lines](qsizetype index) {
        if (index >= 0 && !lines[index].bytes.endsWith('\n'))
            lines[index].bytes += "\r\n";
    };

    qsizetype sectionLine = -1;
    for (qsizetype i = 0; i < lines.size() && sectionLine < 0; ++i)
        if (matches(sectionName(lines[i].text()), section))
            sectionLine = i;
    if (sectionLine < 0) {
        ensureLineEnd(lines.size() - 1);
        lines.append({'[' + gbk::encode(section) + "]\r\n"});
        lines.append({newLine});
        return join();
    }

    qsizetype insertAfter = sectionLine; // the section's last non-blank line
    for (qsizetype i = sectionLine + 1; i < lines.size(); ++i) {
        const QByteArray text = lines[i].text();
        if (sectionName(text))
            break;
        if (isKeyLine(text, key, nullptr)) {
            lines[i].bytes = newLine;
            return join();
        }
        if (!text.isEmpty())
            insertAfter = i;
    }
    ensureLineEnd(insertAfter);
    lines.insert(insertAfter + 1, {newLine});
    return join();
}
} // namespace initext
