#include "GridTable.h"
#include "NextPlan.h"
#include "PlanTable.h"

#include <gtest/gtest.h>

namespace {
struct Row
{
    const char* name;
    const char* start;
    const char* end;
    const char* mask;
    const char* order = "0";
};

GridTable schedule(std::initializer_list<Row> rows)
{
    GridTable t(PlanTable::ColumnCount, 1);
    for (const Row& r : rows) {
        QStringList cells(PlanTable::ColumnCount);
        cells[PlanTable::ColName] = r.name;
        cells[PlanTable::ColStart] = r.start;
        cells[PlanTable::ColEnd] = r.end;
        cells[PlanTable::ColWeekdays] = r.mask;
        cells[PlanTable::ColOrder] = r.order;
        cells[PlanTable::ColListName] = QString(r.name) + "-list";
        t.appendRow(cells);
    }
    return t;
}

// 2024-01-01 is a Monday.
QDateTime monday(const char* time)
{
    return QDateTime(QDate(2024, 1, 1), QTime::fromString(time, "HH:mm:ss.zzz"));
}
} // namespace

TEST(NextPlan, ChoosesTheNearestEligibleRow)
{
    const struct
    {
        const char* what;
        GridTable table;
        QDateTime now;
        const char* expected; // "" = none
    } cases[] = {
        { "earlier of two", schedule({ { "A", "08:00:00", "09:00:00", "1" }, { "B", "12:00:00", "13:00:00", "1" } }),
            monday("07:00:00.000"), "A" },
        { "row order does not matter",
            schedule({ { "B", "12:00:00", "13:00:00", "1" }, { "A", "08:00:00", "09:00:00", "1" } }),
            monday("07:00:00.000"), "A" },
        { "past start by less than 2 s",
            schedule({ { "A", "08:00:00", "09:00:00", "1" }, { "B", "12:00:00", "13:00:00", "1" } }),
            monday("08:00:01.999"), "A" },
        { "past start by 2 s", schedule({ { "A", "08:00:00", "09:00:00", "1" }, { "B", "12:00:00", "13:00:00", "1" } }),
            monday("08:00:02.000"), "B" },
        { "all started", schedule({ { "A", "08:00:00", "09:00:00", "1" } }), monday("10:00:00.000"), "" },
        { "other weekday", schedule({ { "A", "08:00:00", "09:00:00", "2" } }), monday("07:00:00.000"), "" },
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
        const NextPlan next = NextPlan::find(c.table, c.now);
        EXPECT_EQ(next.name, QString(c.expected)) << c.what;
        EXPECT_EQ(next.exists(), *c.expected != 0) << c.what;
    }
}

TEST(NextPlan, CarriesTheRowsFields)
{
    const GridTable table
        = schedule({ { "A", "12:00:00", "13:00:00", "1", "2" }, { "B", "08:00:00", "09:30:00", "1", "x" } });
    const NextPlan b = NextPlan::find(table, monday("07:00:00.000"));
    EXPECT_EQ(b.row, 2);
    EXPECT_EQ(b.start, monday("08:00:00.000"));
    EXPECT_EQ(b.end, monday("09:30:00.000"));
    EXPECT_EQ(b.listName, "B-list");
    EXPECT_EQ(b.order, 0);
    EXPECT_EQ(NextPlan::find(table, monday("09:00:00.000")).order, 2);
}

TEST(NextPlan, WholeSecondsAreTruncated)
{
    const QDateTime start = monday("08:00:00.000");
    EXPECT_EQ(NextPlan::secondsBetween(monday("07:59:49.000"), start), 11);
    EXPECT_EQ(NextPlan::secondsBetween(monday("07:59:49.001"), start), 10);
    EXPECT_EQ(NextPlan::secondsBetween(monday("07:59:50.000"), start), 10);
    EXPECT_EQ(NextPlan::secondsBetween(monday("07:59:50.001"), start), 9);
    EXPECT_EQ(NextPlan::secondsBetween(monday("08:00:01.999"), start), 1);
}
