/*
 * Drives TransmitterLog, PlanWatch and AsRunTracker through scripted call sequences, then reads
 * History.db back with HistoryReader and compares event texts, telemetry counts and as-run rows.
 * Before each test, init gives a fresh temporary folder and HistoryStore and sets language flag 1,
 * which the expected Chinese texts assume. It also installs a StepClock as the Clock instance, so
 * timestamps and ticks move only when a test moves them. Each test flushes the store before it
 * opens the reader.
 */
#include "AsRunTracker.h"
#include "Clock.h"
#include "Globals.h"
#include "HistoryReader.h"
#include "HistoryStore.h"
#include "LangText.h"
#include "PlanWatch.h"
#include "TransmitterLog.h"
#include "TransmitterStatus.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Clock whose answers are its public fields, so a test can set the wall time directly or move the
// wall time and the tick together with advance.
class StepClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    quint32 tickCount() const override { return m_tick; }
    // Time passing: the wall clock and the tick move together.
    void advance(int seconds)
    {
        m_now = m_now.addSecs(seconds);
        // The tick counts milliseconds and wraps modulo 2^32. From 0xFFFF0000 there are 65,536 ms
        // to go, which the advances of the as-run tests pass between them.
        m_tick += quint32(seconds) * 1000;
    }
    QDateTime m_now { QDate(2026, 12, 14), QTime(7, 29, 0) };
    quint32 m_tick = 0xFFFF0000u; // wraps during the tests
};

// Builds the row a tracker gets for a song. The file follows from the title, so song("A") plays
// /m/A.mp3, as the expected rows state.
AsRunRow song(const QString& title)
{
    AsRunRow row;
    row.plan = "早间";
    row.title = title;
    row.file = "/m/" + title + ".mp3";
    return row;
}
} // namespace

class TestRecordLogs : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test, so each test starts with an empty folder and History.db holds only
    // what that test wrote.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        setExeDir(m_dir->path());
        setLanguageFlag(1);
        Clock::setInstance(&m_clock);
        m_store = std::make_unique<HistoryStore>(m_dir->path());
    }
    // Drops the store before the next init replaces the folder, and leaves the global clock no
    // longer pointing at m_clock.
    void cleanup()
    {
        m_store.reset();
        Clock::setInstance(nullptr);
    }

    void transmitterLogRecordsRepliesAlarmsLinkAndAcknowledgements()
    {
        TransmitterLog log(*m_store);
        TTransmitterStatus status;
        // Each reply comes 930 ms after the last on the wall clock and reports status as it stands
        // at that moment.
        auto reply = [&] {
            m_clock.m_now = m_clock.m_now.addMSecs(930);
            log.statusReceived(status);
        };
        // Polled and answered: the link is recorded as answering, and the reply gives the first of
        // three telemetry rows.
        log.polled();
        reply();
        // The next reply carries alarm code 1, which is expected as the over-temperature alarm
        // event.
        status.AlarmCode = 1;
        log.polled();
        reply();
        // Together with the two polls below, these make kPollsToLoss + 1 unanswered polls, yet the
        // loss appears only once in the expected events.
        for (int i = 0; i < TransmitterLog::kPollsToLoss - 1; ++i)
            log.polled();
        log.replyChunk("$FREQ=098.5\r"); // not an acknowledgement
        log.polled();
        log.polled();
        // With the alarm cleared, the next reply both restores the link and ends the alarm, in
        // that order.
        status.AlarmCode = 0;
        reply();
        // The same command sent twice is expected as one sent event, with the #ON reply as its
        // confirmation.
        log.commandSent("$ON");
        log.commandSent("$ON");
        log.replyChunk("#ON\r");
        // Replies come back several to a chunk. The expected texts show the values as sent, so
        // 098.500 reads as 98.5 MHz and 250 as 25.0 W. $MESS=? gets no reply here and leaves no
        // event.
        const QStringList commands { "$FREQ=098.500", "$POWER=250", "$MODE=1", "$PR=1", "$PAR3=0011", "$PS3=FM-A",
            "$MESS=?" };
        for (const QString& command : commands)
            log.commandSent(command);
        log.replyChunk("#FREQ=OK\r#POWER=OK\r");
        log.replyChunk("#MODE=1\r#PR=1\r#PAR3=OK\r");
        log.replyChunk("#PS3=OK\r");
        m_store->flush();

        HistoryReader db(m_dir->filePath("History.db"));
        // One telemetry row per statusReceived call, and three replies were given.
        QCOMPARE(db.count("telemetry"), 3);
        QCOMPARE(db.events(),
            (QStringList { "link: 发射机应答", "alarm: 设备温度过高", "link: 发射机无应答（连续5次查询）",
                "link: 发射机应答", "alarm: 报警解除：设备工作正常", "transmitter: 已发送开机命令",
                "transmitter: 发射机确认已开机", "settings: 频率已设置：98.5 MHz", "settings: 功率已设置：25.0 W",
                "settings: 立体声模式已设置：MIX", "settings: 预加重已设置：75 μs", "settings: 方案已应用：3",
                "settings: 识别ID已修改：3-FM-A" }));
    }

    // The plans as the runtime reports each occurrence. A plan that starts in the second another ends takes
    // over: the first ends, the second is on air and is not taken for skipped; a plan whose start goes by
    // without it is.
    void planWatchRecordsStartEndAndSkippedPlans()
    {
        PlanWatch watch(*m_store);
        auto at = [](int h, int m, int s) { return QDateTime(QDate(2026, 12, 14), QTime(h, m, s)); };
        // Eleven seconds before its start, so nothing is recorded.
        watch.step("早间", at(7, 30, 0), at(7, 29, 49));
        watch.switchedOn("早间");
        watch.started("早间", at(7, 30, 0));
        // A step in the start second of the plan that has just started records nothing more and
        // makes that plan current.
        watch.step("早间", at(7, 30, 0), at(7, 30, 0));
        QCOMPARE(watch.currentPlan(), QString("早间"));
        watch.step("广播操", at(8, 0, 0), at(7, 30, 3));
        watch.switchedOn("广播操");
        // Ending while 广播操 is switched on ends 早间, so its end falls between the switch-on and the
        // start of 广播操.
        watch.ended();
        watch.started("广播操", at(8, 0, 0));
        watch.step("广播操", at(8, 0, 0), at(8, 0, 0));
        QCOMPARE(watch.currentPlan(), QString("广播操"));
        watch.step("午间", at(12, 0, 0), at(8, 0, 0));
        // Ends 广播操 and leaves no current plan.
        watch.ended();
        QCOMPARE(watch.currentPlan(), QString());
        watch.ended(); // nothing on air: nothing to end
        // The schedule is off at noon: the plan goes by.
        watch.step("午间", at(12, 0, 0), at(12, 0, 1));
        // 晚间 still lies ahead, and 午间 is not recorded as skipped a second time.
        watch.step("晚间", at(18, 0, 0), at(12, 0, 3));
        m_store->flush();

        HistoryReader db(m_dir->filePath("History.db"));
        QCOMPARE(db.events(),
            (QStringList { "plan: 计划开机：早间", "plan: 计划开始：早间", "plan: 计划开机：广播操",
                "plan: 计划结束：早间", "plan: 计划开始：广播操", "plan: 计划结束：广播操",
                "plan: 计划未播出：午间" }));
    }

    void aLostPortIsAnEventAndTheNextReplyAnswersAgain()
    {
        TransmitterLog log(*m_store);
        TTransmitterStatus status;
        log.statusReceived(status);
        // The lost port is recorded with its name, and the next status counts as an answer again,
        // although no poll went unanswered.
        log.portLost("/dev/ttyUSB0");
        log.statusReceived(status);
        m_store->flush();
        HistoryReader db(m_dir->filePath("History.db"));
        QCOMPARE(db.events(), (QStringList { "link: 发射机应答", "link: 串口断开：/dev/ttyUSB0", "link: 发射机应答" }));
    }

    void asRunTrackerCountsPlayingTimeAndHowEachSongEnded()
    {
        AsRunTracker tracker(*m_store);
        // Moves the wall clock and the tick together, so in this test the seconds agree with the
        // timestamps.
        auto advance = [this](int seconds) { m_clock.advance(seconds); };
        // Read at the start because m_clock carries on from earlier tests; starts are read back
        // relative to it, in whole seconds.
        const qint64 t0 = HistoryStore::now();
        tracker.started(song("A"));
        advance(20);
        tracker.step(false, false); // paused
        advance(10);
        // Playing again: A counts 20 + 10 = 30 s, although its row spans 40 s.
        tracker.step(true, false);
        advance(10);
        tracker.finished();
        tracker.started(song("B"));
        advance(5);
        // Starting C while B is open ends B as skipped, with its 5 s.
        tracker.started(song("C"));
        advance(5);
        // With true, the open song C ends as skipped at 50 s before the failed row is written. The
        // failed row has no title, no length and an event. Compare
        // aFailedOpenThatLeftTheSongPlayingDoesNotEndIt.
        tracker.failed("/m/D.mp3", "早间", true);
        tracker.started(song("E"));
        advance(3);
        // This ends E as stopped with 3 s, which leaves nothing for the PlanEnd below.
        tracker.step(false, true);
        tracker.end(AsRunEnd::PlanEnd); // nothing open any more
        tracker.started(song("F"));
        advance(2);
        tracker.end(AsRunEnd::PlanEnd);
        m_store->flush();

        HistoryReader db(m_dir->filePath("History.db"));
        const QList<QVariantList> rows = db.rows("SELECT (start - " + QString::number(t0)
            + ") / 1000, (end - start) / 1000, title, file, seconds, ended"
              " FROM asrun ORDER BY rowid");
        const QList<QVariantList> expected {
            { 0, 40, "A", "/m/A.mp3", 30.0, "finished" },
            { 40, 5, "B", "/m/B.mp3", 5.0, "skipped" },
            { 45, 5, "C", "/m/C.mp3", 5.0, "skipped" },
            { 50, 0, "", "/m/D.mp3", 0.0, "failed" },
            { 50, 3, "E", "/m/E.mp3", 3.0, "stopped" },
            { 53, 2, "F", "/m/F.mp3", 2.0, "plan end" },
        };
        QCOMPARE(rows.size(), expected.size());
        // Compared as text, so a stored 30 and the 30.0 written here both read as 30.
        for (int i = 0; i < rows.size(); ++i) {
            for (int c = 0; c < expected[i].size(); ++c)
                QCOMPARE(rows[i][c].toString(), expected[i][c].toString());
        }
        // Only the failed open leaves an event; songs leave as-run rows only.
        QCOMPARE(db.events(), QStringList { "song: 歌曲无法打开：/m/D.mp3" });
    }

    // Seconds are counted on the tick, whatever the wall clock does meanwhile; start and end are what
    // the wall clock said.
    void asRunSecondsIgnoreTheClockBeingSet()
    {
        AsRunTracker tracker(*m_store);
        const qint64 t0 = HistoryStore::now();
        // The tick runs 130 s in this test and wraps along the way, yet the seconds still come out
        // as 90 and 40.
        tracker.started(song("back"));
        m_clock.advance(30);
        m_clock.m_now = m_clock.m_now.addSecs(-3600); // set back an hour
        m_clock.advance(30);
        // Since the start, the wall time has moved 30 − 3600 + 30 s and the tick 60 s.
        tracker.step(true, false);
        m_clock.advance(30);
        tracker.finished();
        // Equals the end stored for back, and is where forward starts.
        const qint64 t1 = HistoryStore::now();
        tracker.started(song("forward"));
        m_clock.advance(20);
        m_clock.m_now = m_clock.m_now.addSecs(3600); // set forward an hour
        m_clock.advance(20);
        tracker.end(AsRunEnd::Stopped);
        m_store->flush();

        HistoryReader db(m_dir->filePath("History.db"));
        QCOMPARE(db.rows("SELECT title, start, end, seconds FROM asrun ORDER BY rowid"),
            (QList<QVariantList> {
                { "back", t0, t0 + 90'000 - 3'600'000, 90.0 }, { "forward", t1, t1 + 40'000 + 3'600'000, 40.0 } }));
    }

    // A song that another could not replace (the file would not open before the song was released)
    // plays on: its row stays open and ends with all its time when it really ends.
    void aFailedOpenThatLeftTheSongPlayingDoesNotEndIt()
    {
        AsRunTracker tracker(*m_store);
        tracker.started(song("A"));
        m_clock.advance(10);
        // With false, the failed row is written first, with 0 s, and A stays open until it
        // finishes with 10 + 50 = 60 s.
        tracker.failed("/m/missing.mp3", "", false);
        m_clock.advance(50);
        tracker.step(true, false);
        tracker.finished();
        m_store->flush();

        HistoryReader db(m_dir->filePath("History.db"));
        QCOMPARE(db.rows("SELECT file, seconds, ended FROM asrun ORDER BY rowid"),
            (QList<QVariantList> { { "/m/missing.mp3", 0.0, "failed" }, { "/m/A.mp3", 60.0, "finished" } }));
    }

private:
    // Replaced in every init.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Not reset between tests: wall time and tick carry on from one test to the next, so tests
    // measure from values read at their start.
    StepClock m_clock;
    // Declared after m_dir, so it is destroyed first when the test object goes.
    std::unique_ptr<HistoryStore> m_store;
};

// Runs without a GUI application, since nothing here shows widgets.
QTEST_GUILESS_MAIN(TestRecordLogs)
#include "test_recordlogs.moc"
