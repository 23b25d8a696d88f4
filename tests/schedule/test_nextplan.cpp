/*
 * Checks how NextPlan picks plans out of a plan table. following gives the first start strictly
 * after a moment. due gives the latest started plan that has not ended. onDay lists one date's
 * occurrences. Tables are built from Row literals by schedule, and moments are times on Monday
 * 2024-01-01, so weekday masks and day offsets can be read straight off the cases. Most lookups
 * pass a calendar with no file; one test saves rules and seasons in a temporary directory and
 * shows that each change, and a reload from the file, alters the result at once.
 */
#include "BroadcastCalendar.h"
#include "Globals.h"
#include "GridTable.h"
#include "NextPlan.h"
#include "PlanTable.h"
#include "TimeText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The texts of one plan row as the table holds them; the order cell defaults to "0" when a case
// leaves it out.
struct Row
{
    const char* name;
    const char* start;
    const char* end;
    // Weekday bits as the cases read them: 1 is Monday, 2 Tuesday, 4 Wednesday and 64 Sunday, so
    // "65" is Monday plus Sunday and "3" is Monday plus Tuesday.
    const char* mask;
    const char* order = "0";
};

GridTable schedule(std::initializer_list<Row> rows)
{
    // The table starts with one row already in it, so the first given Row becomes row 1, which is
    // the number the edit and field tests use.
    GridTable t(PlanTable::ColumnCount, 1);
    for (const Row& r : rows) {
        QStringList cells(PlanTable::ColumnCount);
        cells[PlanTable::ColName] = r.name;
        cells[PlanTable::ColStart] = r.start;
        cells[PlanTable::ColEnd] = r.end;
        cells[PlanTable::ColWeekdays] = r.mask;
        cells[PlanTable::ColOrder] = r.order;
        // The list name is derived as the plan name plus "-list", so the list-name checks can
        // predict it from the name alone.
        cells[PlanTable::ColListName] = QString(r.name) + "-list";
        t.appendRow(cells);
    }
    return t;
}

// 2024-01-01 is a Monday.
QDateTime monday(const char* time)
{
    // Milliseconds are part of the format, which lets the cases place a moment a few milliseconds
    // before or after a start.
    return QDateTime(QDate(2024, 1, 1), QTime::fromString(time, "HH:mm:ss.zzz"));
}

// An installation without a calendar file: every date runs as itself.
const BroadcastCalendar& noCalendar()
{
    static const BroadcastCalendar calendar;
    return calendar;
}
} // namespace

TEST(NextPlan, FollowingIsTheFirstStartAfterTheMoment)
{
    const struct
    {
        const char* what;
        GridTable table;
        QDateTime now;
        const char* expected; // "" = none
        // Whole days from the moment's date to the found start's date; for example 7 when a
        // Monday-only plan has already passed on Monday.
        int daysAhead = 0;
    } cases[] = {
        { "earlier of two", schedule({ { "A", "08:00:00", "09:00:00", "1" }, { "B", "12:00:00", "13:00:00", "1" } }),
            monday("07:00:00.000"), "A" },
        { "row order does not matter",
            schedule({ { "B", "12:00:00", "13:00:00", "1" }, { "A", "08:00:00", "09:00:00", "1" } }),
            monday("07:00:00.000"), "A" },
        { "a start just passed is not next",
            schedule({ { "A", "08:00:00", "09:00:00", "1" }, { "B", "12:00:00", "13:00:00", "1" } }),
            monday("08:00:00.000"), "B" },
        { "tomorrow's plan after today's last", schedule({ { "A", "08:00:00", "09:00:00", "3" } }),
            monday("10:00:00.000"), "A", 1 },
        { "tomorrow by tomorrow's weekday: next week's", schedule({ { "A", "08:00:00", "09:00:00", "1" } }),
            monday("10:00:00.000"), "A", 7 },
        { "other weekday, days ahead", schedule({ { "A", "08:00:00", "09:00:00", "4" } }), monday("07:00:00.000"), "A",
            2 },
        { "Monday and Sunday", schedule({ { "A", "08:00:00", "09:00:00", "65" } }), monday("07:00:00.000"), "A" },
        { "no weekday", schedule({ { "A", "08:00:00", "09:00:00", "0" } }), monday("07:00:00.000"), "" },
        { "mask not a number runs every day", schedule({ { "A", "08:00:00", "09:00:00", "x" } }),
            monday("07:00:00.000"), "A" },
        { "start does not parse",
            schedule({ { "A", "8 o'clock", "09:00:00", "1" }, { "B", "12:00:00", "13:00:00", "1" } }),
            monday("07:00:00.000"), "B" },
        { "end does not parse", schedule({ { "A", "08:00:00", "", "1" }, { "B", "12:00:00", "13:00:00", "1" } }),
            monday("07:00:00.000"), "B" },
        { "short time text", schedule({ { "A", "8:00", "9:00", "1" } }), monday("07:00:00.000"), "A" },
        { "same start: upper row",
            schedule({ { "A", "08:00:00", "09:00:00", "1" }, { "B", "08:00:00", "10:00:00", "1" } }),
            monday("07:00:00.000"), "A" },
    };
    for (const auto& c : cases) {
        const NextPlan next = NextPlan::following(c.table, noCalendar(), c.now);
        EXPECT_EQ(next.name, QString(c.expected)) << c.what;
        // A plan exists exactly when the case expects a non-empty name, so an empty name and "no
        // plan" are checked to agree.
        EXPECT_EQ(next.exists(), *c.expected != 0) << c.what;
        if (next.exists()) {
            // The day offset is checked only for found plans, because a missing plan has no start
            // date to compare.
            EXPECT_EQ(c.now.date().daysTo(next.start.date()), c.daysAhead) << c.what;
        }
    }
}

TEST(NextPlan, DueIsTheLatestStartedPlanNotEnded)
{
    // Night starts at 23:00 and ends at 01:00 on Sunday only (mask 64), so its occurrence runs
    // across midnight into Monday.
    const GridTable table = schedule({ { "Long", "08:00:00", "09:00:00", "1" },
        { "Short", "08:30:00", "08:45:00", "1" }, { "Night", "23:00:00", "01:00:00", "64" } });
    const struct
    {
        const char* what;
        // The moment of the previous tick; a default, invalid value lets any started and unended
        // plan count. With a valid value, a start must lie after it and no later than now. For
        // example, a start equal to after (08:00:00.000) is not due again at 08:00:00.030.
        QDateTime after;
        QDateTime now;
        const char* expected;
    } cases[] = {
        { "before any start", {}, monday("07:59:59.999"), "" },
        { "its start second", monday("07:59:59.990"), monday("08:00:00.000"), "Long" },
        { "a late tick", monday("07:59:59.990"), monday("08:00:03.000"), "Long" },
        { "started before the last tick", monday("08:00:00.000"), monday("08:00:00.030"), "" },
        { "the later of two", {}, monday("08:40:00.000"), "Short" },
        { "the earlier once the later ended", {}, monday("08:50:00.000"), "Long" },
        { "not at its end", {}, monday("09:00:00.000"), "" },
        { "yesterday's across midnight (Sunday's)", {}, monday("00:30:00.000"), "Night" },
        { "ended the next day", {}, monday("01:00:00.000"), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextPlan::due(table, noCalendar(), c.after, c.now).name, QString(c.expected)) << c.what;
}

TEST(NextPlan, CarriesTheRowsFields)
{
    // A has order "2", B has order "x", and C runs from 22:00 to 06:00, which crosses midnight.
    const GridTable table = schedule({ { "A", "12:00:00", "13:00:00", "1", "2" },
        { "B", "08:00:00", "09:30:00", "1", "x" }, { "C", "22:00:00", "06:00:00", "1" } });
    const NextPlan b = NextPlan::following(table, noCalendar(), monday("07:00:00.000"));
    // B is the second row appended, so its row number is 2, and it is the first start after 07:00.
    EXPECT_EQ(b.row, 2);
    EXPECT_EQ(b.start, monday("08:00:00.000"));
    EXPECT_EQ(b.end, monday("09:30:00.000"));
    EXPECT_EQ(b.listName, "B-list");
    // The order text "x" is not a number and comes back as 0.
    EXPECT_EQ(b.order, 0);
    // At 09:00 B's start has passed, so the next plan is A, which carries its order text "2" as 2.
    EXPECT_EQ(NextPlan::following(table, noCalendar(), monday("09:00:00.000")).order, 2);
    const NextPlan c = NextPlan::following(table, noCalendar(), monday("20:00:00.000"));
    // C's end is earlier than its start, so the end falls on the next day: Tuesday at 06:00.
    EXPECT_EQ(c.end, QDateTime(QDate(2024, 1, 2), QTime(6, 0)));
}

TEST(NextPlan, WholeSecondsAreTruncated)
{
    const QDateTime start = monday("08:00:00.000");
    // Exactly 11 s before the start gives 11; one millisecond later it is 10.999 s, which gives
    // 10.
    EXPECT_EQ(NextPlan::secondsBetween(monday("07:59:49.000"), start), 11);
    EXPECT_EQ(NextPlan::secondsBetween(monday("07:59:49.001"), start), 10);
    EXPECT_EQ(NextPlan::secondsBetween(monday("07:59:50.000"), start), 10);
    EXPECT_EQ(NextPlan::secondsBetween(monday("07:59:50.001"), start), 9);
    // With the first moment 1999 ms after the start, the result is 1, not -1 or -2.
    EXPECT_EQ(NextPlan::secondsBetween(monday("08:00:01.999"), start), 1);
}

// The occurrences of a day are kept between ticks: an edit of any cell they come from must count at once.
TEST(NextPlan, AnEditedTableIsReadAgain)
{
    GridTable table = schedule({ { "A", "08:00:00", "09:00:00", "1" } });
    const QDate day(2024, 1, 1);
    ASSERT_EQ(NextPlan::onDay(table, noCalendar(), day).size(), 1);
    const struct
    {
        int column;
        const char* text;
    } edits[] = { { PlanTable::ColStart, "08:30:00" }, { PlanTable::ColEnd, "10:00:00" }, { PlanTable::ColName, "B" },
        { PlanTable::ColListName, "B-list" }, { PlanTable::ColOrder, "2" } };
    for (const auto& edit : edits) {
        table.setCell(edit.column, 1, edit.text);
        const QList<NextPlan> plans = NextPlan::onDay(table, noCalendar(), day);
        ASSERT_EQ(plans.size(), 1) << edit.text;
        EXPECT_EQ(plans[0].start, QDateTime(day, QTime(8, 30)));
        // The order reads 2 only on the last edit; until then the order cell still holds "0".
        EXPECT_EQ(plans[0].order, edit.column == PlanTable::ColOrder ? 2 : 0) << edit.text;
    }
    EXPECT_EQ(NextPlan::onDay(table, noCalendar(), day)[0].end, QDateTime(day, QTime(10, 0)));
    EXPECT_EQ(NextPlan::onDay(table, noCalendar(), day)[0].name, "B");
    EXPECT_EQ(NextPlan::onDay(table, noCalendar(), day)[0].listName, "B-list");
    // Mask 2 is Tuesday only, so Monday loses its one plan.
    table.setCell(PlanTable::ColWeekdays, 1, "2");
    EXPECT_TRUE(NextPlan::onDay(table, noCalendar(), day).isEmpty());
    // A row with only start, end and weekdays filled in still counts as a plan for the day.
    table.appendRow();
    table.setCell(PlanTable::ColStart, 2, "11:00:00");
    table.setCell(PlanTable::ColEnd, 2, "12:00:00");
    table.setCell(PlanTable::ColWeekdays, 2, "1");
    EXPECT_EQ(NextPlan::onDay(table, noCalendar(), day).size(), 1);
}

// The next plan as the calendar has it: a holiday's plans are not there, and the search passes over the
// days without broadcast to the first plan after them. What is kept of the days between ticks must follow
// every change of the calendar at once.
TEST(NextPlan, FollowsTheCalendarAndEachOfItsChanges)
{
    QTemporaryDir dir;
    // The calendar keeps its file under the executable directory. Pointing that directory at a
    // fresh temporary one makes the test start with no rules and lets the later reload read back
    // what this test saved.
    setExeDir(dir.path());
    const GridTable table
        = schedule({ { "Bell", "08:00:00", "08:00:30", "31" }, { "Chime", "00:00:05", "00:01:00", "31" } });
    const QDate tuesday(2024, 1, 2);
    BroadcastCalendar calendar;
    // With no rules yet, the first start after Monday 10:00 is Tuesday's chime.
    EXPECT_EQ(NextPlan::following(table, calendar, monday("10:00:00.000")).start, QDateTime(tuesday, QTime(0, 0, 5)));
    ASSERT_EQ(NextPlan::onDay(table, calendar, tuesday).size(), 2);

    // Tuesday to Friday without broadcast: from Monday morning, Monday's bell; after it, next Monday's chime.
    const DayRule holiday { "元旦", DateSpan(tuesday, QDate(2024, 1, 5), false), 0 };
    // The rule spans Tuesday to Friday once (false, where true marks a span that repeats every
    // year). Its weekday 0 marks days without broadcast.
    ASSERT_TRUE(calendar.setRules({ holiday }));
    EXPECT_TRUE(NextPlan::onDay(table, calendar, tuesday).isEmpty());
    EXPECT_EQ(NextPlan::following(table, calendar, monday("07:00:00.000")).name, "Bell");
    EXPECT_EQ(NextPlan::following(table, calendar, monday("10:00:00.000")).start,
        QDateTime(QDate(2024, 1, 8), QTime(0, 0, 5)));
    // due also goes by the calendar: Tuesday's bell would have started ten seconds earlier, but
    // Tuesday has no broadcast.
    EXPECT_FALSE(NextPlan::due(table, calendar, {}, QDateTime(tuesday, QTime(8, 0, 10))).exists());

    // Saturday runs as Monday: its chime comes first.
    ASSERT_TRUE(calendar.setRules({ holiday, { "调休", DateSpan::oneDay(QDate(2024, 1, 6)), 1 } }));
    // The one-day rule gives Saturday Monday's weekday (1), so Saturday's plans are Monday's and
    // its chime is the first start after the holiday.
    EXPECT_EQ(NextPlan::following(table, calendar, monday("10:00:00.000")).start,
        QDateTime(QDate(2024, 1, 6), QTime(0, 0, 5)));
    // The chime limited to a day in March: the next plan is Saturday's bell.
    ASSERT_TRUE(calendar.setSeason("Chime-list", DateSpan::oneDay(QDate(2024, 3, 1))));
    // A season keyed by the list name keeps Chime to March 1, so Saturday's first start is the
    // bell at 08:00.
    EXPECT_EQ(
        NextPlan::following(table, calendar, monday("10:00:00.000")).start, QDateTime(QDate(2024, 1, 6), QTime(8, 0)));

    // A year without broadcast ahead: the plan of one day runs all the same; without it, there is none.
    ASSERT_TRUE(calendar.setRules({ { "停播", DateSpan(tuesday, QDate(2025, 1, 31), false), 0 } }));
    // The new rule replaces the earlier two and stops broadcast from Tuesday to the end of January
    // 2025. Chime's one-day season on March 1 still runs inside that span.
    EXPECT_EQ(NextPlan::following(table, calendar, monday("10:00:00.000")).start,
        QDateTime(QDate(2024, 3, 1), QTime(0, 0, 5)));
    ASSERT_TRUE(calendar.setSeason("Chime-list", DateSpan()));
    // Without the one-day season, no plan is found across more than a year of days without
    // broadcast.
    EXPECT_FALSE(NextPlan::following(table, calendar, monday("10:00:00.000")).exists());
    // The calendar read again from its file is the calendar as saved.
    BroadcastCalendar reloaded;
    // load reads the file written by setRules and setSeason, so the reloaded calendar must give
    // the same empty result.
    ASSERT_TRUE(reloaded.load());
    EXPECT_FALSE(NextPlan::following(table, reloaded, monday("10:00:00.000")).exists());
    // The shared calendar without a file is not touched by any of this and still gives Tuesday's
    // chime.
    EXPECT_EQ(
        NextPlan::following(table, noCalendar(), monday("10:00:00.000")).start, QDateTime(tuesday, QTime(0, 0, 5)));
}

TEST(TimeText, FormatsTwoDigitFieldsAndNothingForAnInvalidTime)
{
    EXPECT_EQ(TimeText::format(QTime(0, 0)), "00:00:00");
    EXPECT_EQ(TimeText::format(QTime(7, 5, 9)), "07:05:09");
    // Milliseconds are dropped from the text rather than rounded, so 23:59:59.999 prints as
    // 23:59:59.
    EXPECT_EQ(TimeText::format(QTime(23, 59, 59, 999)), "23:59:59");
    EXPECT_EQ(TimeText::format(QTime()), "");
    // The formatted text parses back to the same time.
    EXPECT_EQ(TimeText::parse(TimeText::format(QTime(12, 34, 56))), QTime(12, 34, 56));
}
