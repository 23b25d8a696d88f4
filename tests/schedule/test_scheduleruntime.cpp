#include "BroadcastCalendar.h"
#include "Delay.h"
#include "Globals.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "PlanTable.h"
#include "ScheduleRuntime.h"
#include "ScheduleSwitch.h"
#include "Settings.h"
#include "TestClock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Each switch as the commands it puts on the wire, twice; written at once unless told to hold them back.
class FakeTransmitter : public TransmitterSwitch
{
public:
    struct Sent
    {
        QString command;
        QDateTime at;
    };
    void switchTransmitter(bool on, Written written) override
    {
        const QString command = on ? "$ON" : "$OFF";
        if (holdBack) {
            heldBack.append({ command, written });
            return;
        }
        sent.append({ command, Clock::instance().now() });
        sent.append({ command, Clock::instance().now() });
        if (written)
            written(true);
    }
    QStringList commands() const
    {
        QStringList list;
        for (const Sent& s : sent)
            list << s.command;
        return list;
    }
    QList<Sent> sent;
    bool holdBack = false;
    QList<std::pair<QString, Written>> heldBack;
};

class FakePlayer : public PlanPlayer
{
public:
    void setHoldAdvance(bool hold) override { log << QString("hold %1").arg(hold); }
    void playPlanAlbum(const QString& album, int order) override { log << QString("play %1 %2").arg(album).arg(order); }
    quint32 volume() const override { return m_volume; }
    void setVolume(quint32 volume) override
    {
        m_volume = qMin<quint32>(volume, 255); // the engine's rule: above 255, negatives included, is 255
        volumes << m_volume;
    }
    void stopPlayback() override { log << "stop"; }
    quint32 sliderVolume() const override { return 180; }

    QStringList plays() const { return log.filter("play "); }

    QStringList log;
    QList<quint32> volumes;
    quint32 m_volume = 100;
};

class FakeCountdown : public SwitchOffCountdown
{
public:
    bool proceed() override
    {
        ++shown;
        return answer;
    }
    bool answer = true;
    int shown = 0;
};

// 2024-01-01 is a Monday.
QDateTime at(const char* time, int day = 1)
{
    return QDateTime(QDate(2024, 1, day), QTime::fromString(time, "HH:mm:ss.zzz"));
}
} // namespace

class TestScheduleRuntime : public QObject
{
    Q_OBJECT

private:
    void addPlan(const QString& name, const QString& start, const QString& end, int weekdays = 127, int order = 2)
    {
        QVERIFY(m_table->addPlan({ name, start, end, order, weekdays, "20240101000000" }));
    }
    void tick(const QDateTime& now)
    {
        m_clock.set(now);
        m_runtime->runSteps();
    }
    // Ticks every 30 ms from `from` up to and including `to`.
    void tickThrough(const QDateTime& from, const QDateTime& to)
    {
        for (QDateTime t = from; t <= to; t = t.addMSecs(30))
            tick(t);
    }

    QTemporaryDir m_dir;
    TestClock m_clock;
    std::unique_ptr<PlanTable> m_table;
    std::unique_ptr<BroadcastCalendar> m_calendar;
    FakeTransmitter m_transmitter;
    FakePlayer m_player;
    FakeCountdown m_countdown;
    std::unique_ptr<ScheduleRuntime> m_runtime;
    QList<quint32> m_pauses;

private slots:
    void init()
    {
        setExeDir(m_dir.path());
        setLanguageFlag(1);
        clearShutdownRequest();
        m_table = std::make_unique<PlanTable>();
        m_calendar = std::make_unique<BroadcastCalendar>();
        m_transmitter = FakeTransmitter();
        m_player = {};
        m_countdown = {};
        m_pauses.clear();
        m_runtime = std::make_unique<ScheduleRuntime>(*m_table, *m_calendar, m_transmitter, m_player, m_countdown);
        m_runtime->scheduleSwitch().setOn(true);
        m_runtime->setFadePause([this](quint32 ms) { m_pauses << ms; });
    }

    void twoPlansBothStartInEitherRowOrder_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::newRow("08:00 first") << false;
        QTest::newRow("12:00 first") << true;
    }
    void twoPlansBothStartInEitherRowOrder()
    {
        QFETCH(bool, reversed);
        if (reversed)
            addPlan("Noon", "12:00:00", "12:30:00");
        addPlan("Morning", "08:00:00", "08:30:00");
        if (!reversed)
            addPlan("Noon", "12:00:00", "12:30:00");
        tickThrough(at("07:59:58.000"), at("08:00:01.000"));
        tickThrough(at("11:59:58.000"), at("12:00:01.000"));
        QCOMPARE(m_player.plays(), QStringList({ "play *Morning 2", "play *Noon 2" }));
    }

    void aLaterPlanTakesOverAndTheFirstEndIsForgotten()
    {
        addPlan("Long", "08:00:00", "09:00:00");
        addPlan("Short", "08:30:00", "08:45:00");
        tick(at("08:00:00.000"));
        tick(at("08:30:00.000"));
        QCOMPARE(m_player.plays(), QStringList({ "play *Long 2", "play *Short 2" }));
        QCOMPARE(m_runtime->endTimeText(), QString("08:45:00"));
        tick(at("08:45:00.000"));
        QVERIFY(!m_runtime->isPlanPlaying());
        tick(at("09:00:00.000"));
        QCOMPARE(m_player.log.count("stop"), 1);
        QCOMPARE(m_countdown.shown, 1);
    }

    void theWeekdayOfTheClockDecides()
    {
        addPlan("Monday", "08:00:00", "09:00:00", 1);
        tickThrough(at("07:59:49.000", 2), at("08:00:00.500", 2)); // Tuesday
        QVERIFY(m_player.plays().isEmpty());
        QVERIFY(m_transmitter.sent.isEmpty());
        tick(at("08:00:00.000", 8)); // the next Monday
        QCOMPARE(m_player.plays(), QStringList { "play *Monday 2" });
    }

    void aStoppedScheduleNeitherSwitchesOnNorStartsButStillEnds()
    {
        addPlan("A", "08:00:00", "09:00:00");
        addPlan("B", "10:00:00", "11:00:00");
        QSignalSpy memos(m_runtime.get(), &ScheduleRuntime::planMemo);
        tick(at("08:00:00.000"));
        m_runtime->scheduleSwitch().setOn(false);
        tickThrough(at("09:59:49.000"), at("10:00:01.000"));
        QCOMPARE(m_player.plays(), QStringList { "play *A 2" });
        // No "$ON" for B; A, started before the switch was turned off, still ends and switches off.
        QCOMPARE(m_countdown.shown, 1);
        QCOMPARE(m_transmitter.commands(), QStringList({ "$ON", "$ON", "$OFF", "$OFF" }));
        memos.clear();
        tick(at("10:30:00.000"));
        QCOMPARE(memos.count(), 0);
    }

    // A single tick: the first one within the last ten whole seconds switches on, and so does the start
    // when no switch-on ran before it.
    void switchOnFromTenWholeSecondsBefore_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("sends");
        QTest::newRow("11 s") << at("07:59:49.000") << false;
        QTest::newRow("10.5 s") << at("07:59:49.500") << true;
        QTest::newRow("10 s") << at("07:59:50.000") << true;
        QTest::newRow("9.999 s") << at("07:59:50.001") << true;
        QTest::newRow("5 s") << at("07:59:55.000") << true;
        QTest::newRow("start") << at("08:00:00.000") << true;
        QTest::newRow("after the end") << at("09:00:00.000") << false;
    }
    void switchOnFromTenWholeSecondsBefore()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, sends);
        addPlan("A", "08:00:00", "09:00:00");
        tick(now);
        QCOMPARE(m_transmitter.commands(), sends ? QStringList({ "$ON", "$ON" }) : QStringList());
    }

    // Ticks held up past the start second, or a console started inside the plan: the plan starts on the
    // first tick, after the switch-on it missed; a plan already over does not start.
    void aLateTickStartsThePlanAfterSwitchingOn_data()
    {
        QTest::addColumn<QDateTime>("firstTick");
        QTest::addColumn<bool>("starts");
        QTest::newRow("3 s late") << at("08:00:03.000") << true;
        QTest::newRow("console started inside") << at("08:40:00.000") << true;
        QTest::newRow("last second") << at("08:59:59.999") << true;
        QTest::newRow("at the end") << at("09:00:00.000") << false;
    }
    void aLateTickStartsThePlanAfterSwitchingOn()
    {
        QFETCH(QDateTime, firstTick);
        QFETCH(bool, starts);
        addPlan("A", "08:00:00", "09:00:00");
        tick(at("07:00:00.000"));
        tick(firstTick);
        QCOMPARE(m_player.plays(), starts ? QStringList { "play *A 2" } : QStringList());
        QCOMPARE(m_transmitter.commands(), starts ? QStringList({ "$ON", "$ON" }) : QStringList());
        tick(firstTick.addMSecs(30));
        QCOMPARE(m_player.plays().size(), starts ? 1 : 0);
    }

    // The schedule switched on inside a plan starts it, after its switch-on; switched off and on again
    // while it plays, the plan is not started a second time.
    void theScheduleSwitchedOnInsideAPlanStartsIt()
    {
        addPlan("A", "08:00:00", "09:00:00");
        m_runtime->scheduleSwitch().setOn(false);
        tickThrough(at("07:59:49.000"), at("08:00:01.000"));
        QVERIFY(m_player.plays().isEmpty());
        m_runtime->scheduleSwitch().setOn(true);
        tick(at("08:10:00.000"));
        QCOMPARE(m_player.plays(), QStringList { "play *A 2" });
        QCOMPARE(m_transmitter.commands(), QStringList({ "$ON", "$ON" }));
        m_runtime->scheduleSwitch().setOn(false);
        tick(at("08:20:00.000"));
        m_runtime->scheduleSwitch().setOn(true);
        tick(at("08:30:00.000"));
        QCOMPARE(m_player.plays().size(), 1);
        QCOMPARE(m_transmitter.sent.size(), 2);
    }

    // Of two plans in progress when the console starts, the later one is on air; the earlier one does not
    // start after it.
    void theLatestPlanInProgressStarts()
    {
        addPlan("Long", "08:00:00", "09:00:00");
        addPlan("Short", "08:30:00", "08:45:00");
        tick(at("08:40:00.000"));
        tick(at("08:45:00.000"));
        tick(at("08:50:00.000"));
        QCOMPARE(m_player.plays(), QStringList { "play *Short 2" });
    }

    // The next plan's start less than a minute after an end: no countdown and no "$OFF", the next plan's
    // switch-on (already in the first plan when the gap is under 10 s) and start follow.
    void backToBackPlansStayOnAir_data()
    {
        QTest::addColumn<QString>("nextStart");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("commands");
        const QStringList onOn { "$ON", "$ON", "$ON", "$ON" };
        const QStringList onOffOn { "$ON", "$ON", "$OFF", "$OFF", "$ON", "$ON" };
        QTest::newRow("0 s") << "09:00:00" << true << onOn;
        QTest::newRow("5 s") << "09:00:05" << true << onOn;
        QTest::newRow("30 s") << "09:00:30" << true << onOn;
        QTest::newRow("59 s") << "09:00:59" << true << onOn;
        QTest::newRow("60 s") << "09:01:00" << true << onOffOn;
        QTest::newRow("61 s") << "09:01:01" << true << onOffOn;
        QTest::newRow("5 s, schedule stopped") << "09:00:05" << false << QStringList({ "$ON", "$ON", "$OFF", "$OFF" });
    }
    void backToBackPlansStayOnAir()
    {
        QFETCH(QString, nextStart);
        QFETCH(bool, enabled);
        QFETCH(QStringList, commands);
        addPlan("A", "08:00:00", "09:00:00");
        addPlan("B", nextStart, "10:00:00");
        tick(at("07:59:50.000"));
        tick(at("08:00:00.000"));
        m_runtime->scheduleSwitch().setOn(enabled);
        tickThrough(at("08:59:40.000"), at("09:01:10.000"));
        QCOMPARE(m_transmitter.commands(), commands);
        QCOMPARE(m_countdown.shown, commands.contains("$OFF") ? 1 : 0);
        QCOMPARE(m_player.plays(), enabled ? QStringList({ "play *A 2", "play *B 2" }) : QStringList { "play *A 2" });
        QCOMPARE(m_player.log.count("stop"), nextStart == "09:00:00" && enabled ? 0 : 1);
    }

    // What the record is told of each occurrence: B starting in the second A ends takes over, and A ends
    // first; each switch-on once, when both its commands were written.
    void eachOccurrenceIsReportedOnceAndInOrder()
    {
        addPlan("A", "08:00:00", "09:00:00");
        addPlan("B", "09:00:00", "10:00:00");
        QStringList reported;
        auto report = [&reported](const char* what) {
            return [&reported, what](const NextPlan& plan) {
                reported << QString("%1 %2 %3").arg(what, plan.name, plan.start.toString("HH:mm"));
            };
        };
        connect(m_runtime.get(), &ScheduleRuntime::planSwitchedOn, this, report("on"));
        connect(m_runtime.get(), &ScheduleRuntime::planStarted, this, report("start"));
        connect(m_runtime.get(), &ScheduleRuntime::planEnding, this, report("ending"));
        connect(m_runtime.get(), &ScheduleRuntime::planEnded, this, report("ended"));
        tickThrough(at("07:59:49.000"), at("08:00:01.000"));
        tickThrough(at("08:59:49.000"), at("09:00:01.000"));
        tick(at("10:00:00.000"));
        QCOMPARE(reported,
            QStringList({ "on A 08:00", "start A 08:00", "on B 09:00", "ending A 08:00", "ended A 08:00",
                "start B 09:00", "ending B 09:00", "ended B 09:00" }));
    }

    // A switch-on that has not reached the port does not count: the plan is not reported as switched on
    // until it does; one taken back before it went out is asked for again.
    void aSwitchOnCountsOnceWritten()
    {
        addPlan("A", "08:00:00", "09:00:00");
        QSignalSpy switchedOn(m_runtime.get(), &ScheduleRuntime::planSwitchedOn);
        m_transmitter.holdBack = true;
        tickThrough(at("07:59:50.000"), at("07:59:51.000"));
        QCOMPARE(m_transmitter.heldBack.size(), 1);
        QCOMPARE(switchedOn.size(), 0);
        m_transmitter.heldBack.takeFirst().second(false); // the operator switched off meanwhile
        tick(at("07:59:52.000"));
        QCOMPARE(m_transmitter.heldBack.size(), 1);
        tick(at("07:59:53.000"));
        QCOMPARE(m_transmitter.heldBack.size(), 1);
        m_transmitter.heldBack.first().second(true);
        QCOMPARE(switchedOn.size(), 1);
        tick(at("08:00:00.000"));
        QCOMPARE(m_transmitter.heldBack.size(), 1); // the start found its switch-on done
        QCOMPARE(m_player.plays(), QStringList { "play *A 2" });
    }

    // An edit that moves the start of the plan on air within its span makes no second broadcast: no
    // switch-on, no new start, and the occurrence ends at the end it started with.
    void aPlanMovedOnAirIsNoSecondBroadcast()
    {
        addPlan("A", "08:00:00", "09:00:00");
        tickThrough(at("07:59:50.000"), at("08:00:00.000"));
        tick(at("08:10:00.000"));
        QVERIFY(m_table->modifyPlan(1, { "A", "08:20:00", "09:30:00", 2, 127, "20240101000000" }));
        tickThrough(at("08:19:45.000"), at("08:20:05.000"));
        QCOMPARE(m_player.plays(), QStringList { "play *A 2" });
        QCOMPARE(m_transmitter.commands(), QStringList({ "$ON", "$ON" }));
        tick(at("09:00:00.000"));
        QVERIFY(!m_runtime->isPlanPlaying());
        QCOMPARE(m_countdown.shown, 1);
        tick(at("09:10:00.000")); // the moved plan's next day is another matter; today it is over
        QCOMPARE(m_player.plays().size(), 1);
    }

    // The clock set back an hour after two plans ran: neither is switched on or started again.
    void theClockSetBackReplaysNothing()
    {
        addPlan("A", "08:00:00", "08:30:00");
        addPlan("B", "09:00:00", "09:30:00");
        tickThrough(at("07:59:49.000"), at("08:00:01.000"));
        tick(at("08:30:00.000"));
        tickThrough(at("08:59:49.000"), at("09:00:01.000"));
        tick(at("09:30:00.000"));
        tick(at("09:40:00.000"));
        const QStringList before = m_transmitter.commands();
        for (QDateTime t = at("07:40:00.000"); t <= at("09:40:00.000"); t = t.addSecs(1))
            tick(t);
        QCOMPARE(m_transmitter.commands(), before);
        QCOMPARE(m_player.plays(), QStringList({ "play *A 2", "play *B 2" }));
    }

    // A plan whose switch-on second comes before the plan ahead of it has started still gets its switch-on
    // ten seconds before its own start.
    void aPlanCloseBehindGetsItsOwnSwitchOn()
    {
        addPlan("A", "08:00:00", "08:00:04");
        addPlan("B", "08:00:09", "08:01:00");
        tickThrough(at("07:59:40.000"), at("08:00:10.000"));
        QCOMPARE(m_transmitter.commands(), QStringList({ "$ON", "$ON", "$ON", "$ON" }));
        QCOMPARE(m_transmitter.sent[0].at.time().second(), 49); // 10.99 s before
        QCOMPARE(m_transmitter.sent[2].at.time().second(), 58);
        QCOMPARE(m_player.plays(), QStringList({ "play *A 2", "play *B 2" }));
    }

    // A plan whose end is not after its start ends on the next day; a plan early after midnight is
    // switched on the evening before, by the weekday of the day it starts on.
    void plansAcrossMidnight()
    {
        addPlan("Night", "23:30:00", "00:30:00", 1); // Mondays
        addPlan("Early", "00:00:05", "00:10:00", 64); // Sundays
        tick(at("23:30:00.000", 1));
        tick(at("23:59:00.000", 1));
        QVERIFY(m_runtime->isPlanPlaying());
        tick(at("00:29:59.990", 2));
        QVERIFY(m_runtime->isPlanPlaying());
        tick(at("00:30:00.000", 2));
        QVERIFY(!m_runtime->isPlanPlaying());
        QCOMPARE(m_transmitter.commands(), QStringList({ "$ON", "$ON", "$OFF", "$OFF" }));

        m_transmitter = FakeTransmitter();
        tickThrough(at("23:59:50.000", 5), at("23:59:59.990", 5)); // Friday night: no Early on Saturday
        tickThrough(at("00:00:00.000", 6), at("00:00:06.000", 6));
        QVERIFY(m_transmitter.sent.isEmpty());
        tickThrough(at("23:59:54.000", 6), at("23:59:59.990", 6)); // Saturday night, before Sunday's Early
        QCOMPARE(m_transmitter.commands(), QStringList({ "$ON", "$ON" }));
        QCOMPARE(m_player.plays().size(), 1);
        tickThrough(at("00:00:00.000", 7), at("00:00:06.000", 7));
        QCOMPARE(m_player.plays().last(), QString("play *Early 2"));
        QCOMPARE(m_transmitter.commands().size(), 2);
    }

    // A holiday entered on the morning itself counts at the next tick: no switch-on, no start. The
    // announcement passes over the days without broadcast and names the first plan after them, with its
    // date while it is later than tomorrow.
    void aRuleCountsAtTheNextTickAndTheAnnouncementPassesItsDays()
    {
        addPlan("A", "08:00:00", "09:00:00", 31); // Monday to Friday
        QSignalSpy memos(m_runtime.get(), &ScheduleRuntime::planMemo);
        tick(at("07:00:00.000"));
        QCOMPARE(memos.takeLast().at(0).toString(), QString("下一个播放计划：08:00:00 A"));
        QVERIFY(m_calendar->setRules({ { "元旦", DateSpan(QDate(2024, 1, 1), QDate(2024, 1, 3), false), 0 } }));
        tick(at("07:00:00.030"));
        QCOMPARE(memos.takeLast().at(0).toString(), QString("下一个播放计划：2024-01-04 08:00:00 A"));
        tickThrough(at("07:59:49.000"), at("08:00:01.000"));
        QVERIFY(m_transmitter.sent.isEmpty());
        QVERIFY(m_player.plays().isEmpty());
        tick(at("20:00:00.000", 2));
        QCOMPARE(memos.takeLast().at(0).toString(), QString("下一个播放计划：2024-01-04 08:00:00 A"));
        tick(at("20:00:00.000", 3));
        QCOMPARE(memos.takeLast().at(0).toString(), QString("下一个播放计划：08:00:00 A"));
        tickThrough(at("07:59:49.000", 4), at("08:00:01.000", 4));
        QCOMPARE(m_transmitter.commands(), QStringList({ "$ON", "$ON" }));
        QCOMPARE(m_player.plays(), QStringList { "play *A 2" });
    }

    // A plan on air when a day without broadcast begins at midnight runs to its end, which switches off;
    // the holiday's early plan neither takes over nor keeps the transmitter on.
    void aPlanOnAirIntoAHolidayEndsAndSwitchesOff()
    {
        addPlan("Night", "23:30:00", "00:30:00", 1); // Mondays
        addPlan("Early", "00:00:05", "00:10:00", 2); // Tuesdays
        addPlan("Late", "01:00:00", "01:10:00", 2); // Tuesdays
        QVERIFY(m_calendar->setRules({ { "假日", DateSpan::oneDay(QDate(2024, 1, 2)), 0 } }));
        tick(at("23:29:50.000", 1));
        tickThrough(at("23:30:00.000", 1), at("23:30:00.100", 1));
        tickThrough(at("23:59:50.000", 1), at("00:00:10.000", 2));
        QCOMPARE(m_player.plays(), QStringList { "play *Night 2" });
        QCOMPARE(m_runtime->endTimeText(), QString("00:30:00"));
        tickThrough(at("00:29:59.000", 2), at("00:30:01.000", 2));
        QVERIFY(!m_runtime->isPlanPlaying());
        QCOMPARE(m_countdown.shown, 1);
        QCOMPARE(m_transmitter.commands(), QStringList({ "$ON", "$ON", "$OFF", "$OFF" }));
        tickThrough(at("00:59:49.000", 2), at("01:00:01.000", 2));
        QCOMPARE(m_player.plays().size(), 1);
        QCOMPARE(m_transmitter.commands().size(), 4);
    }

    void theSwitchOnRunsOncePerOccurrence()
    {
        addPlan("A", "08:00:00", "09:00:00");
        tickThrough(at("07:59:48.000"), at("07:59:59.000"));
        QCOMPARE(m_transmitter.commands(), QStringList({ "$ON", "$ON" }));
        tick(at("07:59:50.000", 2)); // the next day
        QCOMPARE(m_transmitter.commands().size(), 4);
    }

    void theStartRunsOncePerOccurrence()
    {
        addPlan("A", "08:00:00", "09:00:00");
        tickThrough(at("08:00:00.000"), at("08:00:01.990"));
        QCOMPARE(m_player.log, QStringList({ "hold 0", "play *A 2" }));
        QVERIFY(m_runtime->isPlanPlaying());
        tick(at("08:00:00.000", 2)); // the next day is another occurrence
        QCOMPARE(m_player.plays().size(), 2);
    }

    void theFadeStepsDownToZeroAndTheSliderVolumeReturns_data()
    {
        QTest::addColumn<quint32>("volume");
        QTest::addColumn<QList<quint32>>("steps");
        QTest::newRow("100") << 100u << QList<quint32>({ 90, 80, 70, 60, 50, 40, 30, 20, 10, 0 });
        // Step 26 (25.5 to even): the tenth step would go below 0 and, unclamped, jump to 255.
        QTest::newRow("255") << 255u << QList<quint32>({ 229, 203, 177, 151, 125, 99, 73, 47, 21, 0 });
        QTest::newRow("25, step 2") << 25u << QList<quint32>({ 23, 21, 19, 17, 15, 13, 11, 9, 7, 5 });
        QTest::newRow("4, step 0") << 4u << QList<quint32>(10, 4);
    }
    void theFadeStepsDownToZeroAndTheSliderVolumeReturns()
    {
        QFETCH(quint32, volume);
        QFETCH(QList<quint32>, steps);
        addPlan("A", "08:00:00", "09:00:00");
        tick(at("08:00:00.000"));
        m_player.m_volume = volume;
        m_player.log.clear();
        tick(at("09:00:00.000"));
        QCOMPARE(m_player.volumes, steps + QList<quint32> { 180 });
        QCOMPARE(m_pauses, QList<quint32>(10, 50));
        QCOMPARE(m_player.log, QStringList({ "hold 1", "stop" }));
        QCOMPARE(m_runtime->endTimeText(), QString());
    }

    void aPlanEndsOnTheFirstTickAfterItsEndSecond()
    {
        addPlan("A", "08:00:00", "09:00:00");
        tick(at("08:00:00.000"));
        tick(at("08:59:59.990"));
        QVERIFY(m_runtime->isPlanPlaying());
        tick(at("09:00:03.000")); // the ticks were held up through the end second
        QVERIFY(!m_runtime->isPlanPlaying());
        QCOMPARE(m_countdown.shown, 1);
    }

    void theCountdownDecidesOnSwitchingOff_data()
    {
        QTest::addColumn<bool>("proceed");
        QTest::newRow("cancelled") << false;
        QTest::newRow("ran out") << true;
    }
    void theCountdownDecidesOnSwitchingOff()
    {
        QFETCH(bool, proceed);
        addPlan("A", "08:00:00", "09:00:00");
        tick(at("08:00:00.000"));
        m_transmitter = FakeTransmitter();
        m_countdown.answer = proceed;
        tick(at("09:00:00.000"));
        QCOMPARE(m_transmitter.commands(), proceed ? QStringList({ "$OFF", "$OFF" }) : QStringList());
    }

    void theStatusLineAnnouncesThenShowsTheEnd()
    {
        addPlan("A", "08:00:00", "09:00:00");
        QSignalSpy memos(m_runtime.get(), &ScheduleRuntime::planMemo);
        tick(at("07:00:00.000"));
        QCOMPARE(memos.takeFirst().at(0).toString(), QString("下一个播放计划：08:00:00 A"));
        tick(at("08:00:00.000"));
        // The start tick still announces (the plan was not playing yet), then shows the end.
        QCOMPARE(memos.takeFirst().at(0).toString(), QString("下一个播放计划：08:00:00 A"));
        QCOMPARE(memos.takeFirst().at(0).toString(), QString("停止播放时间：09:00:00"));
        tick(at("08:00:01.000"));
        QCOMPARE(memos.count(), 1);
        QCOMPARE(memos.takeFirst().at(0).toString(), QString("停止播放时间：09:00:00"));
    }

    void aDeletedPlanStillEnds()
    {
        addPlan("A", "08:00:00", "09:00:00");
        tick(at("08:00:00.000"));
        setMessageBoxHandler([](MessageKind, const QString&) { return true; });
        QVERIFY(m_table->deletePlan(1, PlanTable::DeleteCommand::DeleteKey));
        setMessageBoxHandler({});
        tick(at("09:00:00.000"));
        QCOMPARE(m_countdown.shown, 1);
    }

    void theSwitchSurvivesARestart()
    {
        ScheduleSwitch scheduleSwitch;
        QVERIFY(!scheduleSwitch.load()); // no Setting.ini: stopped
        QCOMPARE(scheduleSwitch.caption(), QString("启动计划"));
        scheduleSwitch.toggle();
        QVERIFY(scheduleSwitch.isOn());
        QCOMPARE(ReadSetting({}, "SONG", "Start", ""), QString("1"));
        QCOMPARE(scheduleSwitch.caption(), QString("停止计划"));
        scheduleSwitch.setOn(false);
        QVERIFY(scheduleSwitch.load());
        scheduleSwitch.toggle();
        scheduleSwitch.setOn(true);
        QVERIFY(!scheduleSwitch.load());
        QCOMPARE(ReadSetting({}, "SONG", "Start", ""), QString("0"));
        QVERIFY(WriteSetting({}, "SONG", "Start", "yes"));
        QVERIFY(!scheduleSwitch.load());
    }
};

QTEST_GUILESS_MAIN(TestScheduleRuntime)
#include "test_scheduleruntime.moc"
