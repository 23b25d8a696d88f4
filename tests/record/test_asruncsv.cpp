#include "AsRunCsv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

namespace {
qint64 at(int day, int hour, int minute, int second)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second)).toMSecsSinceEpoch();
}

AsRunRow song(const QString& title, qint64 start = at(13, 7, 30, 0))
{
    AsRunRow row;
    row.start = start;
    row.end = start + 185400;
    row.plan = QStringLiteral("早间广播");
    row.album = QStringLiteral("album");
    row.title = title;
    row.artist = QStringLiteral("artist");
    row.file = QStringLiteral("/music/a.mp3");
    row.seconds = 185.4;
    row.ended = AsRunEnd::Finished;
    return row;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tenth field as the files write it for a time of the local zone, e.g. "UTC+08:00".
QByteArray offsetField(qint64 msecs)
{
    const int minutes = QDateTime::fromMSecsSinceEpoch(msecs).offsetFromUtc() / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(QChar(minutes < 0 ? u'-' : u'+'))
        .arg(qAbs(minutes) / 60, 2, 10, QChar(u'0'))
        .arg(qAbs(minutes) % 60, 2, 10, QChar(u'0'))
        .toUtf8();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

TEST(AsRunCsv, QuotesOnlyFieldsThatNeedIt)
{
    struct Case
    {
        QString title;
        QByteArray field;
    };
    const Case cases[] = {
        { QStringLiteral("plain"), "plain" },
        { QStringLiteral("月亮代表我的心"), "月亮代表我的心" },
        { QStringLiteral("a, b"), "\"a, b\"" },
        { QStringLiteral("say \"hi\""), "\"say \"\"hi\"\"\"" },
        { QStringLiteral("two\nlines"), "\"two\nlines\"" },
        { QStringLiteral("cr\r\nlf"), "\"cr\r\nlf\"" },
        { QString(), "" },
    };
    for (const Case& c : cases) {
        const QByteArray expected = "2026-12-13 07:30:00,2026-12-13 07:33:05," + QStringLiteral("早间广播").toUtf8()
            + ",album," + c.field + ",artist,/music/a.mp3,185,finished," + offsetField(at(13, 7, 30, 0)) + "\r\n";
        EXPECT_EQ(AsRunCsv::line(song(c.title)), expected) << c.title.toStdString();
    }
}

TEST(AsRunCsv, NewFileGetsMarkAndHeaderOnceAndRowsFollowInOrder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("AsRun");
    QList<AsRunRow> rows { song(QStringLiteral("第一首, \"一\"")) };
    QString error;
    ASSERT_TRUE(AsRunCsv::append(folder, rows, &error)) << error.toStdString();
    EXPECT_TRUE(rows.isEmpty());
    rows = { song(QStringLiteral("第二首\n二"), at(13, 7, 33, 6)) };
    ASSERT_TRUE(AsRunCsv::append(folder, rows, &error));

    const QByteArray content = readAll(QDir(folder).filePath("2026-12-13.csv"));
    EXPECT_EQ(content,
        AsRunCsv::fileStart() + AsRunCsv::line(song(QStringLiteral("第一首, \"一\"")))
            + AsRunCsv::line(song(QStringLiteral("第二首\n二"), at(13, 7, 33, 6))));
    EXPECT_TRUE(content.startsWith("\xEF\xBB\xBF"
                                   "start,end,plan,album,title,artist,file,seconds,ended,utc_offset\r\n"));
}

// Tags come from anyone's files: a title or artist that a spreadsheet would take for a formula is written
// as text, an apostrophe first inside the quoted cell. Numbers stay numbers.
TEST(AsRunCsv, FormulaCellsAreWrittenAsText)
{
    struct Case
    {
        QString text;
        QByteArray field;
    };
    const Case cases[] = {
        { QStringLiteral("=HYPERLINK(\"http://x.example/\",\"hi\")"),
            "\"'=HYPERLINK(\"\"http://x.example/\"\",\"\"hi\"\")\"" },
        { QStringLiteral("+1+cmd|' /C calc'!A0"), "\"'+1+cmd|' /C calc'!A0\"" },
        { QStringLiteral("-2+3"), "\"'-2+3\"" },
        { QStringLiteral("@SUM(A1:A9)"), "\"'@SUM(A1:A9)\"" },
        { QStringLiteral("\t=1+1"), "\"'\t=1+1\"" },
        { QStringLiteral("\r=1+1"), "\"'\r=1+1\"" },
        { QStringLiteral("=月亮, \"代表\""), QStringLiteral("\"'=月亮, \"\"代表\"\"\"").toUtf8() },
        { QStringLiteral("a=b"), "a=b" },
        { QStringLiteral("-12.5"), "-12.5" },
        { QStringLiteral("+3"), "+3" },
    };
    for (const Case& c : cases) {
        AsRunRow row = song(c.text);
        row.artist = c.text;
        EXPECT_TRUE(AsRunCsv::line(row).contains(",album," + c.field + "," + c.field + ",/music/a.mp3,"))
            << c.text.toStdString() << " -> " << AsRunCsv::line(row).toStdString();
        // The record window's exports go through the same quoting.
        EXPECT_EQ(AsRunCsv::row({ c.text }), c.field + "\r\n") << c.text.toStdString();
    }
}

// A day's file begun before the offset column (an update during the day) gets the column in its header
// and an empty field in each earlier row, quoted line breaks left alone, before the new rows follow.
TEST(AsRunCsv, FileWithoutTheOffsetColumnGetsIt)
{
    QTemporaryDir dir;
    const QByteArray before
        = "\xEF\xBB\xBF"
          "start,end,plan,album,title,artist,file,seconds,ended\r\n"
          "2026-12-13 07:00:00,2026-12-13 07:03:00,,,\"two\r\nlines, \"\"q\"\"\",,/m/1.mp3,180,finished\r\n"
          "2026-12-13 07:03:00,2026-12-13 07:04:00,,,one,,/m/2.mp3,60,skipped\r\n";
    writeFile(dir.filePath("2026-12-13.csv"), before);
    QList<AsRunRow> rows { song("new") };
    QString error;
    ASSERT_TRUE(AsRunCsv::append(dir.path(), rows, &error)) << error.toStdString();
    EXPECT_EQ(readAll(dir.filePath("2026-12-13.csv")),
        AsRunCsv::fileStart()
            + "2026-12-13 07:00:00,2026-12-13 07:03:00,,,\"two\r\nlines, \"\"q\"\"\",,/m/1.mp3,180,finished,\r\n"
              "2026-12-13 07:03:00,2026-12-13 07:04:00,,,one,,/m/2.mp3,60,skipped,\r\n"
            + AsRunCsv::line(song("new")));
}

#ifdef Q_OS_LINUX
// The hour repeated when the clocks go back is told apart by the offset; a song that plays across the
// change keeps its start's offset for its end, so that both times of a row read in the one offset.
TEST(AsRunCsv, OffsetTellsTheRepeatedHourApart)
{
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // 2026-10-25: 03:00 summer time becomes 02:00 winter time, 01:00 UTC.
    const qint64 change = QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 minute = 60'000;
    struct Case
    {
        qint64 start, end;
        QByteArray times;
    };
    const Case cases[] = {
        { change - 30 * minute, change - 20 * minute, "2026-10-25 02:30:00,2026-10-25 02:40:00" },
        { change + 30 * minute, change + 40 * minute, "2026-10-25 02:30:00,2026-10-25 02:40:00" },
        { change - 10 * minute, change + 10 * minute, "2026-10-25 02:50:00,2026-10-25 03:10:00" },
    };
    const QByteArray offsets[] = { "UTC+02:00", "UTC+01:00", "UTC+02:00" };
    for (int i = 0; i < 3; ++i) {
        AsRunRow row = song("t", cases[i].start);
        row.end = cases[i].end;
        const QByteArray line = AsRunCsv::line(row);
        EXPECT_TRUE(line.startsWith(cases[i].times + ",")) << line.toStdString();
        EXPECT_TRUE(line.endsWith("," + offsets[i] + "\r\n")) << line.toStdString();
    }
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
}
#endif

TEST(AsRunCsv, SongGoesToTheDayItStarted)
{
    QTemporaryDir dir;
    QList<AsRunRow> rows { song("late", at(13, 23, 58, 0)), song("early", at(14, 0, 1, 0)) };
    QString error;
    ASSERT_TRUE(AsRunCsv::append(dir.path(), rows, &error));
    EXPECT_TRUE(readAll(dir.filePath("2026-12-13.csv")).contains(",late,"));
    EXPECT_FALSE(readAll(dir.filePath("2026-12-13.csv")).contains(",early,"));
    EXPECT_TRUE(readAll(dir.filePath("2026-12-14.csv")).contains(",early,"));
}

TEST(AsRunCsv, UnwritableFileKeepsTheRowsForLater)
{
    QTemporaryDir dir;
    // A folder where the day's file belongs cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkpath("2026-12-13.csv"));
    QList<AsRunRow> rows { song("kept") };
    QString error;
    EXPECT_FALSE(AsRunCsv::append(dir.path(), rows, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(rows.size(), 1);
}
