// What the broadcast calendar costs the schedule: 500 plans and 200 day rules, 100 plans with seasons or one
// day. The schedule asks at every 30 ms tick which plans run yesterday, today and tomorrow; the calendar's
// answers for every plan of a day, on a day asked before and on a new one; the plans of a day with their
// start and end moments; and the schedule's steps of a tick with the calendar: the next-plan search alone,
// the runtime's and the file check's steps on a day asked before (every tick but the first of a day), on the
// first tick of a day, and on the day before a summer vacation, when the next plan is two months ahead (the
// first tick of that evening, and the others).
#include "BroadcastCalendar.h"
#include "Clock.h"
#include "DayPlans.h"
#include "Globals.h"
#include "GridFile.h"
#include "GridTable.h"
#include "NextPlan.h"
#include "PlanTable.h"
#include "PreflightCheck.h"
#include "ScheduleRuntime.h"

#include <QCoreApplication>
#include <QDir>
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

// The runtime's two searches of a tick, the plan due and the next one, with the calendar's days kept.
void BM_NextPlanSearchOfTheTick(benchmark::State& state)
{
    Fixture& f = fixture();
    QDateTime now(QDate(2026, 10, 3), QTime(9, 0));
    for (auto _ : state) {
        const QDateTime last = now;
        now = now.addMSecs(30);
        benchmark::DoNotOptimize(NextPlan::due(f.table, f.calendar, last, now));
        benchmark::DoNotOptimize(NextPlan::following(f.table, f.calendar, now));
    }
}
BENCHMARK(BM_NextPlanSearchOfTheTick)->Unit(benchmark::kMicrosecond);

class BenchClock : public Clock
{
public:
    BenchClock() { Clock::setInstance(this); }
    ~BenchClock() override { Clock::setInstance(nullptr); }
    QDateTime now() const override { return m_now; }
    quint32 tickCount() const override { return 0; }
    QDateTime m_now;
};

// The console's side of the schedule: nothing happens on air in the hours measured.
class QuietConsole : public TransmitterSwitch, public PlanPlayer, public SwitchOffCountdown
{
public:
    void switchTransmitter(bool, Written written) override
    {
        if (written)
            written(true);
    }
    void setHoldAdvance(bool) override { }
    void playPlanAlbum(const QString&, int) override { }
    quint32 volume() const override { return 0; }
    void setVolume(quint32) override { }
    void stopPlayback() override { }
    quint32 sliderVolume() const override { return 0; }
    bool proceed() override { return true; }
};

// The schedule's steps of the main tick as the console runs them: the runtime's and the file check's, with
// the plans in a PlanTable read from its file and the calendar of the fixture.
struct ScheduleSteps
{
    ScheduleSteps()
    {
        QDir().mkpath(SystemInfomation.PlayListDir);
        GridFile::save(PlanTable::filePath(), fixture().table);
        table.load();
        runtime.scheduleSwitch().setOn(true);
    }
    void tick(const QDateTime& now)
    {
        clock.m_now = now;
        runtime.runSteps();
        preflight.step();
    }

    BenchClock clock;
    PlanTable table;
    QuietConsole console;
    ScheduleRuntime runtime { table, fixture().calendar, console, console, console };
    ScheduleSwitch& scheduleSwitch = runtime.scheduleSwitch();
    PreflightCheck preflight { table, fixture().calendar, scheduleSwitch,
        [](const QString&) { return PlanFileFault::None; } };
};

// A tick between plans (they run from 06:00 to 22:00), the days kept: the figure for every tick but the
// first of a day.
void BM_ScheduleTickWithTheCalendar(benchmark::State& state)
{
    ScheduleSteps steps;
    QDateTime now(QDate(2026, 10, 9), QTime(2, 0));
    for (auto _ : state) {
        now = now.addMSecs(30);
        steps.tick(now);
    }
}
BENCHMARK(BM_ScheduleTickWithTheCalendar)->Unit(benchmark::kMicrosecond);

// The first tick of a day: yesterday's, today's and tomorrow's plans made afresh.
void BM_ScheduleTickOnANewDay(benchmark::State& state)
{
    ScheduleSteps steps;
    QDateTime now(QDate(2026, 1, 1), QTime(2, 0));
    for (auto _ : state) {
        now = now.addDays(1);
        steps.tick(now);
    }
}
BENCHMARK(BM_ScheduleTickOnANewDay)->Unit(benchmark::kMicrosecond);

// The evening before a two-month vacation without broadcast and the evening of its first day, in turn: the
// next plan is looked for past the vacation at each call (the look-ahead is kept for one date only), some
// 60 days of the calendar's answers and the plans of the day after.
void BM_NextPlanPastAVacation(benchmark::State& state)
{
    Fixture& f = fixture();
    BroadcastCalendar vacation;
    vacation.setRules({ { QStringLiteral("暑假"), DateSpan(QDate(2026, 7, 1), QDate(2026, 8, 31), false), 0 } });
    const QDateTime evenings[]
        = { QDateTime(QDate(2026, 6, 30), QTime(23, 0)), QDateTime(QDate(2026, 7, 1), QTime(23, 0)) };
    int turn = 0;
    for (auto _ : state) {
        const NextPlan next = NextPlan::following(f.table, vacation, evenings[turn ^= 1]);
        if (next.start.date() != QDate(2026, 9, 1))
            state.SkipWithError("not past the vacation");
    }
}
BENCHMARK(BM_NextPlanPastAVacation)->Unit(benchmark::kMicrosecond);

// The runtime's two searches of a tick on the evening before the vacation, as every tick but the first of
// that evening makes them: the plan after the vacation is kept.
void BM_NextPlanSearchOfTheTickBeforeAVacation(benchmark::State& state)
{
    Fixture& f = fixture();
    BroadcastCalendar vacation;
    vacation.setRules({ { QStringLiteral("暑假"), DateSpan(QDate(2026, 7, 1), QDate(2026, 8, 31), false), 0 } });
    QDateTime now(QDate(2026, 6, 30), QTime(23, 0));
    for (auto _ : state) {
        const QDateTime last = now;
        now = now.addMSecs(30);
        benchmark::DoNotOptimize(NextPlan::due(f.table, vacation, last, now));
        if (NextPlan::following(f.table, vacation, now).start.date() != QDate(2026, 9, 1))
            state.SkipWithError("not past the vacation");
    }
}
BENCHMARK(BM_NextPlanSearchOfTheTickBeforeAVacation)->Unit(benchmark::kMicrosecond);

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
