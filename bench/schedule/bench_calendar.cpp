// What the broadcast calendar costs the schedule: 500 plans and 200 day rules, 100 plans with seasons or one
// day. The schedule asks at every 30 ms tick which plans run today and tomorrow; the calendar's answers for
// every plan of a day, on a day asked before (every tick but the first of a day) and on a new one, beside the
// next-plan search the tick already makes, and the plans of a day with their start and end moments.
#include "BroadcastCalendar.h"
#include "DayPlans.h"
#include "Globals.h"
#include "GridTable.h"
#include "NextPlan.h"
#include "PlanTable.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int kPlans = 500;
constexpr int kRules = 200;

QString listName(int plan)
{
    return QStringLiteral("2026%1").arg(plan, 10, 10, QLatin1Char('0'));
}

GridTable plans()
{
    GridTable table(PlanTable::ColumnCount, 1);
    for (int plan = 0; plan < kPlans; ++plan) {
        QStringList cells(PlanTable::ColumnCount);
        const int start = 6 * 3600 + plan * 97 % (16 * 3600);
        cells[PlanTable::ColName] = QStringLiteral("Plan %1").arg(plan);
        cells[PlanTable::ColStart] = QTime(0, 0).addSecs(start).toString(QStringLiteral("HH:mm:ss"));
        cells[PlanTable::ColEnd] = QTime(0, 0).addSecs(start + 600).toString(QStringLiteral("HH:mm:ss"));
        cells[PlanTable::ColWeekdays] = QString::number(plan % 3 == 0 ? 127 : 31);
        cells[PlanTable::ColListName] = listName(plan);
        table.appendRow(cells);
    }
    return table;
}

// Every-year ranges, dated ranges over ten years, single holidays and swapped days, in a mixed order.
QList<DayRule> rules()
{
    QList<DayRule> made;
    const QDate first(2026, 1, 1);
    for (int rule = 0; rule < kRules; ++rule) {
        const QDate from = first.addDays(rule * 17 % 3650);
        switch (rule % 4) {
        case 0:
            made.append({ QStringLiteral("Every year %1").arg(rule), DateSpan(from, from.addDays(6), true), 0 });
            break;
        case 1:
            made.append({ QStringLiteral("Break %1").arg(rule), DateSpan(from, from.addDays(20), false), 0 });
            break;
        case 2:
            made.append({ QStringLiteral("Holiday %1").arg(rule), DateSpan::oneDay(from), 0 });
            break;
        default:
            made.append({ QStringLiteral("Swapped %1").arg(rule), DateSpan::oneDay(from), 1 });
        }
    }
    return made;
}

struct Fixture
{
    Fixture()
    {
        setExeDir(folder.path());
        calendar.setRules(rules());
        for (int plan = 0; plan < kPlans; plan += 5) {
            const DateSpan season = plan % 10 == 0 ? DateSpan(QDate(2000, 5, 1), QDate(2000, 9, 30), true)
                                                   : DateSpan::oneDay(QDate(2026, 6, 1).addDays(plan));
            calendar.setSeason(listName(plan), season);
        }
    }

    // The calendar's answers alone: the plans' names and masks as the schedule keeps them.
    int runningOn(QDate day) const
    {
        int running = 0;
        for (const auto& [name, mask] : planKeys)
            running += calendar.runsOn(name, mask, day);
        return running;
    }

    QTemporaryDir folder;
    GridTable table = plans();
    BroadcastCalendar calendar;
    QList<std::pair<QString, quint32>> planKeys = [this] {
        QList<std::pair<QString, quint32>> keys;
        for (int row = 1; row < table.rowCount(); ++row)
            keys.append({ table.cell(PlanTable::ColListName, row), table.cell(PlanTable::ColWeekdays, row).toUInt() });
        return keys;
    }();
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

void BM_AnswersForEveryPlanOnADayAskedBefore(benchmark::State& state)
{
    Fixture& f = fixture();
    const QDate day(2026, 10, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.runningOn(day));
}
BENCHMARK(BM_AnswersForEveryPlanOnADayAskedBefore)->Unit(benchmark::kMicrosecond);

void BM_AnswersForEveryPlanOnANewDay(benchmark::State& state)
{
    Fixture& f = fixture();
    QDate day(2026, 1, 1);
    for (auto _ : state) {
        day = day.addDays(1);
        benchmark::DoNotOptimize(f.runningOn(day));
    }
}
BENCHMARK(BM_AnswersForEveryPlanOnANewDay)->Unit(benchmark::kMicrosecond);

// The tick's search as it is, without the calendar: the floor that the calendar's answers add to.
void BM_NextPlanSearchOfTheTick(benchmark::State& state)
{
    Fixture& f = fixture();
    QDateTime now(QDate(2026, 10, 3), QTime(9, 0));
    for (auto _ : state) {
        now = now.addMSecs(30);
        benchmark::DoNotOptimize(NextPlan::following(f.table, now));
    }
}
BENCHMARK(BM_NextPlanSearchOfTheTick)->Unit(benchmark::kMicrosecond);

// Once a day, or after an edit: the day's occurrences made afresh (local date-times included).
void BM_PlansOfADay(benchmark::State& state)
{
    Fixture& f = fixture();
    QDate day(2026, 1, 1);
    for (auto _ : state) {
        day = day.addDays(1);
        benchmark::DoNotOptimize(DayPlans::of(f.table, f.calendar, day));
    }
}
BENCHMARK(BM_PlansOfADay)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
