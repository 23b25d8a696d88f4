#include "AsRunCsv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSaveFile>

#include <cmath>

namespace {
QByteArray field(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') && !bytes.contains('\n'))
        return bytes;
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

QDate startDay(const AsRunRow& row)
{
    return QDateTime::fromMSecsSinceEpoch(row.start).date();
}
} // namespace

namespace AsRunCsv {
QString fileName(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}

QByteArray fileStart()
{
    return QByteArrayLiteral("\xEF\xBB\xBFstart,end,plan,album,title,artist,file,seconds,ended\r\n");
}

QString localTime(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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
    return { localTime(song.start), localTime(song.end), song.plan, song.album, song.title, song.artist, song.file,
        QString::number(std::llround(song.seconds)), song.ended };
}

QByteArray line(const AsRunRow& song)
{
    return row(fields(song));
}

bool append(const QString& folder, QList<AsRunRow>& rows, QString* error)
{
    QMap<QDate, QByteArray> byDay;
    for (const AsRunRow& row : rows)
        byDay[startDay(row)] += line(row);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it) {
        const QString path = QDir(folder).filePath(fileName(it.key()));
        QByteArray content;
        QFile old(path);
        if (old.exists()) {
            if (!old.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(path), old.errorString());
                return false;
            }
            content = old.readAll();
        }
        if (content.isEmpty())
            content = fileStart();
        content += it.value();
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
            *error = QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
            return false;
        }
        rows.removeIf([day = it.key()](const AsRunRow& row) { return startDay(row) == day; });
    }
    return true;
}
} // namespace AsRunCsv
