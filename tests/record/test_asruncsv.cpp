#include "AsRunCsv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
            + ",album," + c.field + ",artist,/music/a.mp3,185,finished\r\n";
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
                                   "start,end,plan,album,title,artist,file,seconds,ended\r\n"));
}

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
