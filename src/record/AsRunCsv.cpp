#include "AsRunCsv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace {
const char* const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// A spreadsheet takes a cell that begins with one of these for a formula, and runs it when the file is
// opened (=HYPERLINK(...) in a song's tag). A plain number is no formula worth guarding.
bool readsAsFormula(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starts.contains(text[0]) && !number.match(text).hasMatch();
}

QByteArray field(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // A leading apostrophe inside the quoted cell makes a spreadsheet show the text as it is.
    const bool formula = readsAsFormula(text);
    if (!formula && !bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') && !bytes.contains('\n'))
        return bytes;
    bytes.replace('"', "\"\"");
    return '"' + (formula ? '\'' + bytes : bytes) + '"';
}

QString offsetText(int offsetSeconds)
{
    const int minutes = qAbs(offsetSeconds) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(QChar(offsetSeconds < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

// The header row of the files before the offset column.
const QByteArray kNineColumnStart
    = QByteArrayLiteral("\xEF\xBB\xBFstart,end,plan,album,title,artist,file,seconds,ended\r\n");

// A file begun before the offset column (the console updated during the day) gets it: the new header, and
// an empty last field in each of its rows, so that every row has the header's columns.
QByteArray withOffsetColumn(const QByteArray& content)
{
    if (!content.startsWith(kNineColumnStart))
        return content;
    QByteArray out = AsRunCsv::fileStart();
    bool quoted = false;
    for (qsizetype i = kNineColumnStart.size(); i < content.size(); ++i) {
        const char c = content[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '\r' && !quoted && content.mid(i + 1, 1) == "\n")
            out += ',';
        out += c;
    }
    return out;
}

QDate startDay(const AsRunRow& row)
{
    return QDateTime::fromMSecsSinceEpoch(row.start).date();
}

// The rows' lines, by the day of the file they go to.
QMap<QDate, QByteArray> byDay(const QList<AsRunRow>& rows)
{
    QMap<QDate, QByteArray> lines;
    for (const AsRunRow& row : rows)
        lines[startDay(row)] += AsRunCsv::line(row);
    return lines;
}

// Adds the lines to the file at path, made with the header when missing. The file is replaced as a whole,
// so that a crash leaves it with or without the new rows, never half a row.
bool appendTo(const QString& path, const QByteArray& lines, QString* error)
{
    QByteArray content;
    if (QFile old(path); old.exists()) {
        // Read and closed before the new file replaces it: Windows refuses to replace a file held open.
        if (!old.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(path), old.errorString());
            return false;
        }
        content = old.readAll();
    }
    content = content.isEmpty() ? AsRunCsv::fileStart() : withOffsetColumn(content);
    content += lines;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}
} // namespace

namespace AsRunCsv {
QString fileName(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}

QByteArray fileStart()
{
    return QByteArrayLiteral("\xEF\xBB\xBFstart,end,plan,album,title,artist,file,seconds,ended,utc_offset\r\n");
}

QString localTime(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QString::fromLatin1(kTimeFormat));
}

QByteArray row(const QStringList& fields)
{
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += field(fields[i]);
    }
    return out + "\r\n";
}

QStringList fields(const AsRunRow& song)
{
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(song.start);
    const int offset = start.offsetFromUtc();
    // The end in the start's offset, also when the clocks changed during the song: the row's two times
    // then read in the one offset its last field names.
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(song.end, Qt::OffsetFromUTC, offset);
    const QString format = QString::fromLatin1(kTimeFormat);
    return { start.toString(format), end.toString(format), song.plan, song.album, song.title, song.artist, song.file,
        QString::number(std::llround(song.seconds)), song.ended, offsetText(offset) };
}

QByteArray line(const AsRunRow& song)
{
    return row(fields(song));
}

bool append(const QString& folder, QList<AsRunRow>& rows, QString* error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QMap<QDate, QByteArray> lines = byDay(rows);
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        if (!appendTo(QDir(folder).filePath(fileName(it.key())), it.value(), error))
            return false;
        rows.removeIf([day = it.key()](const AsRunRow& row) { return startDay(row) == day; });
    }
    return true;
}

QStringList keepPending(const QString& folder, const QList<AsRunRow>& rows, const QString& stamp)
{
    QStringList report;
    QDir().mkpath(folder);
    const QMap<QDate, QByteArray> lines = byDay(rows);
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const QString wanted = QDir::toNativeSeparators(QDir(folder).filePath(fileName(it.key())));
        const QString pending = QDir(folder).filePath(it.key().toString(QStringLiteral("yyyy-MM-dd"))
            + QStringLiteral("-pending-") + stamp + QStringLiteral(".csv"));
        QString error;
        if (appendTo(pending, it.value(), &error)) {
            report << QStringLiteral("As-run rows not written to %1 at close: kept in %2")
                          .arg(wanted, QDir::toNativeSeparators(pending));
        } else {
            report << QStringLiteral("As-run rows of %1 lost at close: %2").arg(wanted, error);
        }
    }
    return report;
}
} // namespace AsRunCsv
