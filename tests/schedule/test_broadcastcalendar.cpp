/*
 * Tests BroadcastCalendar, which decides for each date which weekday it runs as (0 for no
 * broadcast, 1 to 7 for Monday to Sunday) and whether a plan with a given weekday mask and
 * song-list name runs that day. It also tests DayPlans, which turns a plan table into the rows
 * that run on one date. The free tests check DateSpan alone. The fixture tests give each case its
 * own program folder and a TestClock fixed at 2026-03-01 09:00, since the calendar file lives
 * under the play-list folder and its damaged copy is named after the clock. setRules and setSeason
 * write the file as they go, so the file tests read back what they left on disk.
 */
#include "BroadcastCalendar.h"
#include "DayPlans.h"
#include "Gbk.h"
#include "Globals.h"
#include "GridTable.h"
#include "LangText.h"
#include "PlanTable.h"
#include "TestClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Reads an ISO date such as "2026-10-03"; any other text gives an invalid QDate.
QDate date(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// Both ends write into one flag, so the span is marked every-year by whatever parseDate left after
// reading the end. The helper is only given pairs of one kind: dated with dated, month-day with
// month-day.
DateSpan span(const char* from, const char* to)
{
    bool everyYear = false;
    const QDate start = DateSpan::parseDate(QString::fromLatin1(from), &everyYear);
    return DateSpan(start, DateSpan::parseDate(QString::fromLatin1(to), &everyYear), everyYear);
}

// runsAs is the weekday the rule's days run as, numbered as weekdayOn reports them (1 for Monday);
// the default 0 takes the days off the air, which is how a holiday is written.
DayRule rule(const char* name, const char* from, const char* to, int runsAs = 0)
{
    return { QString::fromUtf8(name), span(from, to), runsAs };
}

// Each test gets a program folder of its own, in Chinese.
class CalendarTest : public ::testing::Test
{
protected:
    // setExeDir moves the calendar file and error.txt into the temporary folder; language flag 1
    // makes error messages Chinese, which the damaged-file test checks.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setExeDir(m_dir.path());
        setLanguageFlag(1);
        // This moment also becomes the time stamp of a damaged copy: 2026-03-01 09:00:00 gives
        // ".20260301090000.damaged".
        m_clock.set(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    }

    // The calendar file is GBK text; the play-list folder is made first because a fresh program
    // folder has none.
    static void writeCalendarFile(const QString& text)
    {
        QDir().mkpath(SystemInfomation.PlayListDir);
        QFile file(BroadcastCalendar::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gbk::encode(text));
    }

    // Gives an empty array when the file is missing, so a missing file and an empty one compare
    // alike.
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    // TestClock registers itself as the Clock instance when built and clears it when destroyed, so
    // each test's calendar reads this fixed moment.
    TestClock m_clock;
};

// Fourteen-digit song-list names, the form the [Plans] section takes; seasons are looked up by
// them. kAllYear never gets a season, so it runs on any day the rules and its mask allow.
const QString kSummer = QStringLiteral("20260101080000");
const QString kWinter = QStringLiteral("20260101080001");
const QString kCeremony = QStringLiteral("20260101080002");
const QString kMarch = QStringLiteral("20260101080003");
const QString kAllYear = QStringLiteral("20260101080004");
// One bit per weekday, Monday in bit 0 through Sunday in bit 6: 1|2|4|8|16 = 31 is Monday to
// Friday, 32 is Saturday and 127 is every day.
constexpr quint32 kWeekdays = 1 | 2 | 4 | 8 | 16;
constexpr quint32 kMonday = 1;
} // namespace

TEST(DateSpan, HoldsItsDays)
{
    // A dated span holds only its own year. A month-day span holds every year, and when it ends
    // before it starts it runs through New Year, so 10-01..04-30 holds 2027-01-01 but not
    // 2027-09-30. 02-29..02-29 holds only in a leap year, yet 02-20..02-29 still holds 2027-02-28.
    const struct
    {
        const char* from;
        const char* to;
        const char* day;
        bool held;
    } cases[] = {
        { "2026-10-01", "2026-10-07", "2026-10-01", true }, { "2026-10-01", "2026-10-07", "2026-10-07", true },
        { "2026-10-01", "2026-10-07", "2026-10-08", false },
        { "2026-10-01", "2026-10-07", "2027-10-03", false }, // dated: that year only
        { "10-01", "10-07", "2031-10-03", true },
        { "10-01", "04-30", "2026-12-31", true }, // every year across New Year
        { "10-01", "04-30", "2027-01-01", true }, { "10-01", "04-30", "2027-04-30", true },
        { "10-01", "04-30", "2027-05-01", false }, { "10-01", "04-30", "2027-09-30", false },
        { "02-29", "02-29", "2028-02-29", true }, // leap year
        { "02-29", "02-29", "2027-02-28", false }, // common year: no such day
        { "02-29", "02-29", "2027-03-01", false }, { "02-20", "02-29", "2027-02-28", true },
        { "2026-12-30", "2027-01-02", "2027-01-01", true }, // dated across New Year
    };
    for (const auto& c : cases)
        EXPECT_EQ(span(c.from, c.to).contains(date(c.day)), c.held) << c.from << ".." << c.to << " on " << c.day;
}

TEST(DateSpan, ReadsOnlyWellFormedDates)
{
    bool everyYear = false;
    EXPECT_EQ(DateSpan::parseDate("2026-02-28", &everyYear), QDate(2026, 2, 28));
    EXPECT_FALSE(everyYear);
    EXPECT_EQ(DateSpan::parseDate("02-29", &everyYear).day(), 29);
    EXPECT_TRUE(everyYear);
    // Only four-digit years and two-digit months and days are read, with nothing before or after,
    // and the day must exist. "2026-02-29" fails, while "02-29" gives day 29 because it stands for
    // every year.
    for (const char* bad : { "2026-02-29", "13-01", "2026-1-05", "26-01-05", "10-1", "10-01x", "", "2026-10-01-02",
             "+2026-10-01", "10--1" })
        EXPECT_FALSE(DateSpan::parseDate(QString::fromLatin1(bad), &everyYear).isValid()) << bad;
    // A dated span ending before it starts is invalid, while a month-day one wraps round, so
    // 12-31..01-01 counts 2 days.
    EXPECT_FALSE(span("2026-10-07", "2026-10-01").isValid()); // a dated span ends after it starts
    EXPECT_TRUE(span("10-07", "10-01").isValid()); // every year it runs round
    EXPECT_EQ(span("12-31", "01-01").dayCount(), 2);
    // text() joins the two ends with "..", and a one-day span prints its single date.
    EXPECT_EQ(span("10-01", "10-07").text(), "10-01..10-07");
    EXPECT_EQ(DateSpan::oneDay(QDate(2026, 6, 15)).text(), "2026-06-15");
}

// Trace: 2026-10-10 is a Saturday that the dated rule runs as 4, so mask kWeekdays, which has the
// Thursday bit 8, runs and mask 32 does not. Where rules overlap, the one with fewer days wins, as
// the one-day 2027-02-14 does inside the winter break. On equal days the dated rule beats the
// every-year one.
TEST_F(CalendarTest, AnswersWhichWeekdayADateRunsAsAndWhichPlansRun)
{
    BroadcastCalendar calendar;
    ASSERT_TRUE(calendar.setRules({
        rule("国庆节", "10-01", "10-07"),
        rule("调休上班", "2026-10-10", "2026-10-10", 4), // a Saturday that runs as Thursday
        rule("寒假", "2027-01-20", "2027-02-20"),
        rule("春节补班", "2027-02-14", "2027-02-14", 1), // a Sunday in the winter break, as Monday
        rule("劳动节", "05-01", "05-01"),
        rule("校庆", "2026-05-01", "2026-05-01", 1), // dated beats every year on equal days
        rule("闰日", "02-29", "02-29"),
    }));
    ASSERT_TRUE(calendar.setSeason(kSummer, span("05-01", "09-30")));
    ASSERT_TRUE(calendar.setSeason(kWinter, span("10-01", "04-30")));
    ASSERT_TRUE(calendar.setSeason(kCeremony, DateSpan::oneDay(QDate(2026, 6, 15))));
    ASSERT_TRUE(calendar.setSeason(kMarch, span("2026-03-01", "2026-03-31")));

    const struct
    {
        const char* day;
        int weekday; // 0 = no broadcast
        const QString& plan;
        quint32 mask;
        bool runs;
    } cases[] = {
        { "2026-10-01", 0, kAllYear, 127, false }, // holiday, every year
        { "2031-10-07", 0, kAllYear, 127, false },
        { "2026-10-08", 4, kAllYear, kWeekdays, true }, // the Thursday after
        { "2026-10-10", 4, kAllYear, kWeekdays, true }, // swapped Saturday runs Thursday's plans
        { "2026-10-10", 4, kAllYear, 32, false }, // and not Saturday's
        { "2026-10-10", 4, kWinter, kWeekdays, true }, // runs as, inside a plan's season
        { "2026-10-10", 4, kSummer, kWeekdays, false }, // runs as, outside a plan's season
        { "2027-01-27", 0, kAllYear, 127, false }, // in the dated winter break
        { "2027-02-14", 1, kAllYear, kMonday, true }, // a single date over the range
        { "2027-02-21", 7, kAllYear, 127, true }, // the day after the break
        { "2026-05-01", 1, kAllYear, kMonday, true }, // dated rule over the every-year one
        { "2027-05-01", 0, kSummer, 127, false }, // the every-year one, the next year
        { "2028-02-29", 0, kAllYear, 127, false }, // 02-29 in a leap year
        { "2027-03-01", 1, kAllYear, kMonday, true }, // and nothing in a common year
        { "2026-04-30", 4, kWinter, kWeekdays, true }, // winter's last day
        { "2026-05-04", 1, kWinter, kWeekdays, false },
        { "2026-05-04", 1, kSummer, kWeekdays, true }, // summer's first working day
        { "2026-09-30", 3, kSummer, kWeekdays, true },
        { "2026-12-31", 4, kWinter, kWeekdays, true }, // winter across New Year
        { "2027-01-04", 1, kWinter, kWeekdays, true },
        { "2026-06-15", 1, kCeremony, 0, true }, // a one-off day, whatever its weekdays
        { "2026-06-22", 1, kCeremony, 127, false }, // and on no other
        { "2026-10-01", 0, kCeremony, 127, false },
        { "2026-03-02", 1, kMarch, kMonday, true }, // a dated season
        { "2027-03-01", 1, kMarch, kMonday, false },
    };
    for (const auto& c : cases) {
        const QDate day = date(c.day);
        // A plan runs when its mask holds the weekday the date runs as and the date lies in its
        // season. A one-day season needs no mask, so kCeremony runs on 2026-06-15 with mask 0.
        EXPECT_EQ(calendar.weekdayOn(day), c.weekday) << c.day;
        EXPECT_EQ(calendar.runsOn(c.plan, c.mask, day), c.runs) << c.day << " " << c.plan.toStdString();
    }
}

// 2026-10-03 is off for the holiday, yet the plan whose season is that single day runs with a mask
// naming only Monday, while kAllYear with every bit set does not.
TEST_F(CalendarTest, AOneOffPlanRunsOnAHolidayAndOnAnyWeekday)
{
    BroadcastCalendar calendar;
    ASSERT_TRUE(calendar.setRules({ rule("国庆节", "10-01", "10-07") }));
    ASSERT_TRUE(calendar.setSeason(kCeremony, DateSpan::oneDay(QDate(2026, 10, 3))));
    EXPECT_TRUE(calendar.runsOn(kCeremony, kMonday, QDate(2026, 10, 3)));
    EXPECT_FALSE(calendar.runsOn(kAllYear, 127, QDate(2026, 10, 3)));
}

TEST_F(CalendarTest, OverlappingRulesAreListedDecidingRuleFirst)
{
    BroadcastCalendar calendar;
    ASSERT_TRUE(calendar.setRules({
        rule("暑假", "07-10", "08-31"),
        rule("开学典礼", "2026-08-31", "2026-08-31", 1),
        rule("返校周", "2026-08-28", "2026-09-03", 5),
        rule("返校日", "08-31", "08-31", 2),
    }));
    // rulesOn orders every rule covering the date with the deciding one first: fewest days, then
    // dated before every-year on a tie. On 2026-08-31 that gives the one-day dated rule 1, the
    // one-day every-year rule 3, the seven-day rule 2 and then the long break 0.
    EXPECT_EQ(calendar.rulesOn(QDate(2026, 8, 31)), QList<int>({ 1, 3, 2, 0 }));
    EXPECT_EQ(calendar.ruleOn(QDate(2026, 8, 31)), 1);
    // In 2027 the dated rules no longer apply, so the every-year 08-31 rule decides. On 08-29 the
    // seven-day rule beats the break, and a date no rule covers gives -1.
    EXPECT_EQ(calendar.ruleOn(QDate(2027, 8, 31)), 3);
    EXPECT_EQ(calendar.ruleOn(QDate(2026, 8, 29)), 2);
    EXPECT_EQ(calendar.ruleOn(QDate(2026, 9, 10)), -1);
    // A change is answered at once, not from what was asked before it.
    ASSERT_TRUE(calendar.setRules({ rule("暑假", "07-10", "08-31") }));
    // With only the break left, 08-31 falls to it and runs as 0, no broadcast.
    EXPECT_EQ(calendar.ruleOn(QDate(2026, 8, 31)), 0);
    EXPECT_EQ(calendar.weekdayOn(QDate(2026, 8, 31)), 0);
}

TEST_F(CalendarTest, FileRoundTripIsReadableText)
{
    BroadcastCalendar calendar;
    // The second name holds a comma and still reads back equal, so the reader takes everything
    // after the third field as the name.
    const QList<DayRule> rules
        = { rule("国庆节", "10-01", "10-07"), rule("调休上班, 补 10-10", "2026-10-10", "2026-10-10", 6) };
    ASSERT_TRUE(calendar.setRules(rules));
    ASSERT_TRUE(calendar.setSeason(kWinter, span("10-01", "04-30")));
    ASSERT_TRUE(calendar.setSeason(kCeremony, DateSpan::oneDay(QDate(2026, 6, 15))));

    // A [Days] line is from, to, kind ("off" for 0, else the English weekday name) and name. A
    // [Plans] line is list name, from and to. Lines end in CRLF.
    const QString text = gbk::decode(fileBytes(BroadcastCalendar::filePath()));
    EXPECT_TRUE(
        text.contains("[Days]\r\n10-01,10-07,off,国庆节\r\n2026-10-10,2026-10-10,Saturday,调休上班, 补 10-10\r\n"
                      "[Plans]\r\n20260101080001,10-01,04-30\r\n20260101080002,2026-06-15,2026-06-15\r\n"))
        << text.toStdString();

    // A fresh calendar loads the saved file and compares equal rule by rule; a plan never given a
    // season has an invalid span.
    BroadcastCalendar loaded;
    EXPECT_TRUE(loaded.load());
    EXPECT_FALSE(loaded.isDamaged());
    EXPECT_EQ(loaded.rules(), rules);
    EXPECT_EQ(loaded.season(kWinter), span("10-01", "04-30"));
    EXPECT_EQ(loaded.season(kCeremony), DateSpan::oneDay(QDate(2026, 6, 15)));
    EXPECT_FALSE(loaded.season(kSummer).isValid());

    // Removing a plan's days and saving again drops its line.
    ASSERT_TRUE(loaded.setSeason(kCeremony, DateSpan()));
    EXPECT_FALSE(gbk::decode(fileBytes(BroadcastCalendar::filePath())).contains(kCeremony));
}

TEST_F(CalendarTest, HandWrittenFileReadsWithCommentsLetterCaseAndBlankLines)
{
    // The reader skips ';' lines and blank lines, takes section names and kinds in any letter
    // case, trims spaces round each field including the name, and accepts bare LF line ends.
    // "monday" becomes runsAs 1.
    writeCalendarFile("; holidays\n\n[days]\n  10-01 , 10-07 , OFF , 国庆节 \n2026-09-27,2026-09-27,monday,调休\n"
                      "[PLANS]\n20260101080000, 05-01 ,09-30\n");
    BroadcastCalendar calendar;
    ASSERT_TRUE(calendar.load());
    ASSERT_EQ(calendar.rules().size(), 2);
    EXPECT_EQ(calendar.rules()[0], rule("国庆节", "10-01", "10-07"));
    EXPECT_EQ(calendar.rules()[1].runsAs, 1);
    EXPECT_EQ(calendar.season(kSummer), span("05-01", "09-30"));
}

// 2026-10-01 runs as itself, a Thursday (4), so mask 8 runs and mask 1 does not. Loading with no
// file succeeds and creates none.
TEST_F(CalendarTest, WithoutAFileEveryDayRunsAsItselfAndNothingIsWritten)
{
    BroadcastCalendar calendar;
    EXPECT_TRUE(calendar.load());
    EXPECT_FALSE(calendar.isDamaged());
    EXPECT_EQ(calendar.weekdayOn(QDate(2026, 10, 1)), 4);
    EXPECT_TRUE(calendar.runsOn(kAllYear, 8, QDate(2026, 10, 1)));
    EXPECT_FALSE(calendar.runsOn(kAllYear, 1, QDate(2026, 10, 1)));
    EXPECT_FALSE(QFile::exists(BroadcastCalendar::filePath()));
}

TEST_F(CalendarTest, DamagedFileIsReportedIgnoredAndMovedAsideOnlyWhenSavedAgain)
{
    const char* damaged[] = {
        "[Days]\n10-01,10-32,off,国庆节\n", // no such date
        "[Days]\n10-01,2026-10-07,off,国庆节\n", // ends of two kinds
        "[Days]\n2026-10-07,2026-10-01,off,国庆节\n", // ends before it starts
        "[Days]\n10-01,10-07,holiday,国庆节\n", // no such kind
        "[Days]\n10-01,10-07,off\n", // too few fields
        "10-01,10-07,off,国庆节\n", // outside a section
        "[Days]\n10-01,10-07,off,国庆节\n[Weeks]\n", // no such section
        "[Plans]\n2026010108000,05-01,09-30\n", // no song-list name
        "[Plans]\n20260101080000,05-01,09-30\n20260101080000,10-01,04-30\n", // twice
        "[Plans]\n20260101080000,05-01,09-30,x\n",
    };
    for (const char* text : damaged) {
        // A valid [Days] section follows each kind of damage, so an empty rule list shows that one
        // bad line rejects the whole file.
        writeCalendarFile(QString::fromUtf8(text) + "[Days]\n05-01,05-01,off,劳动节\n");
        // error.txt is removed first so what it holds comes from this load alone.
        QFile::remove(SystemInfomation.ExeDir + "error.txt");
        BroadcastCalendar calendar;
        QString error;
        EXPECT_FALSE(calendar.load(&error)) << text;
        EXPECT_TRUE(calendar.isDamaged());
        EXPECT_TRUE(error.startsWith("日历文件第")) << error.toStdString();
        EXPECT_TRUE(calendar.rules().isEmpty()) << text; // nothing of it is used
        // 2026-05-01 is a Friday; with the trailing labour-day rule dropped it runs as 5, not 0.
        EXPECT_EQ(calendar.weekdayOn(QDate(2026, 5, 1)), 5);
        EXPECT_TRUE(gbk::decode(fileBytes(SystemInfomation.ExeDir + "error.txt")).contains(error));
        EXPECT_EQ(gbk::decode(fileBytes(BroadcastCalendar::filePath())),
            QString::fromUtf8(text) + "[Days]\n05-01,05-01,off,劳动节\n"); // untouched
    }

    // Saved again: the damaged file is kept beside the new one.
    writeCalendarFile("[Days]\n10-01,10-32,off,国庆节\n");
    BroadcastCalendar calendar;
    EXPECT_FALSE(calendar.load());
    const QString aside = calendar.damagedCopyPath();
    EXPECT_EQ(aside, BroadcastCalendar::filePath() + ".20260301090000.damaged");
    // Setting rules on a damaged calendar writes the new file, moves the old bytes aside unchanged
    // and clears the damaged flag.
    ASSERT_TRUE(calendar.setRules({ rule("国庆节", "10-01", "10-07") }));
    EXPECT_FALSE(calendar.isDamaged());
    EXPECT_EQ(fileBytes(aside), gbk::encode("[Days]\n10-01,10-32,off,国庆节\n"));
    BroadcastCalendar reloaded;
    EXPECT_TRUE(reloaded.load());
    EXPECT_EQ(reloaded.rules().size(), 1);
}

TEST_F(CalendarTest, DayPlansAreTheTablesRowsTheCalendarLetRun)
{
    // The table starts with one row, so the five plans appended take rows 1 to 5, which
    // NextPlan.row reports.
    GridTable table(PlanTable::ColumnCount, 1);
    auto add = [&table](const char* name, const char* start, const char* end, const char* mask, const QString& list) {
        QStringList cells(PlanTable::ColumnCount);
        cells[PlanTable::ColName] = name;
        cells[PlanTable::ColStart] = start;
        cells[PlanTable::ColEnd] = end;
        cells[PlanTable::ColWeekdays] = mask;
        cells[PlanTable::ColListName] = list;
        table.appendRow(cells);
    };
    add("早操", "07:30:00", "07:50:00", "31", kAllYear); // Monday to Friday
    add("夏季午休", "12:30:00", "12:35:00", "31", kSummer);
    add("冬季午休", "12:00:00", "12:05:00", "31", kWinter);
    add("典礼", "09:00:00", "10:00:00", "127", kCeremony);
    // kMarch has no season in this test, so the night plan is held back only by rules; its end
    // lies before its start, so it ends on the next day.
    add("夜班", "23:30:00", "00:30:00", "x", kMarch); // a mask that is no number: every day

    // 2026-09-27 is a Sunday run as Monday, and 2026-10-02 is both a holiday and the ceremony's
    // one day.
    BroadcastCalendar calendar;
    ASSERT_TRUE(calendar.setRules({ rule("国庆节", "10-01", "10-07"), rule("调休", "2026-09-27", "2026-09-27", 1) }));
    ASSERT_TRUE(calendar.setSeason(kSummer, span("05-01", "09-30")));
    ASSERT_TRUE(calendar.setSeason(kWinter, span("10-01", "04-30")));
    ASSERT_TRUE(calendar.setSeason(kCeremony, DateSpan::oneDay(QDate(2026, 10, 2))));

    auto names = [&](const QDate& day) {
        QStringList found;
        for (const NextPlan& plan : DayPlans::of(table, calendar, day))
            found << plan.name;
        return found.join(u' ');
    };
    // On the holiday even the every-day night plan stays off, and only the one-off day runs.
    EXPECT_EQ(names(QDate(2026, 9, 27)), "早操 夏季午休 夜班"); // a Sunday that runs as Monday
    EXPECT_EQ(names(QDate(2026, 9, 26)), "夜班"); // Saturday
    EXPECT_EQ(names(QDate(2026, 10, 2)), "典礼"); // a holiday: only the one-off day
    EXPECT_EQ(names(QDate(2026, 10, 8)), "早操 冬季午休 夜班");

    const QList<NextPlan> night = DayPlans::of(table, calendar, QDate(2026, 9, 26));
    ASSERT_EQ(night.size(), 1);
    EXPECT_EQ(night[0].row, 5);
    // The night plan runs from 23:30 on 26 September to 00:30 on the 27th.
    EXPECT_EQ(night[0].start, QDateTime(QDate(2026, 9, 26), QTime(23, 30)));
    EXPECT_EQ(night[0].end, QDateTime(QDate(2026, 9, 27), QTime(0, 30)));
    EXPECT_EQ(night[0].listName, kMarch);
}
