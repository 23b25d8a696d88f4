// Takes the README's pictures of the record window: a simulated day of record (a transmitter on air
// from 06:00 to 22:00 that warms with the afternoon, a high-SWR alarm at 14:10, three plans of songs,
// the console closed from 02:00 to 03:30) in a scratch folder, the window grabbed on its chart and on its
// events tab.
// Usage: rfpa-recordshot FOLDER_FOR_PNGS   (run with QT_QPA_PLATFORM=offscreen)
#include "Clock.h"
#include "Globals.h"
#include "HistoryStore.h"
#include "LangText.h"
#include "RecordWindow.h"
#include "TransmitterLog.h"
#include "TransmitterStatus.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cmath>

namespace {
// A clock whose time is set by hand. simulateDay steps m_now through the day and main then leaves
// it at the end time, so whatever asks Clock for the time follows it. tickCount always returns 0.
class SimulatedClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    quint32 tickCount() const override { return 0; }
    QDateTime m_now;
};

// Fills the store with one day before end. The day is sampled every 930 ms, giving about 92,900
// steps of 24 hours. Each step outside the closed hours is one poll and one status reply through
// the log. Plan events and as-run entries are written when a plan's start second is reached.
void simulateDay(HistoryStore& store, SimulatedClock& clock, const QDateTime& end)
{
    TransmitterLog log(store);
    const QDateTime start = end.addDays(-1);
    const QStringList plans { "早间广播", "午间音乐", "晚间新闻" };
    const QList<QTime> planStarts { QTime(7, 30), QTime(12, 0), QTime(18, 30) };
    const QStringList songs { "月亮代表我的心", "甜蜜蜜", "茉莉花", "草原之夜", "梁祝", "春江花月夜" };
    int songIndex = 0;
    int lastPlan = -1; // two replies may fall into a plan's first second
    bool consoleClosed = false;
    for (clock.m_now = start; clock.m_now < end; clock.m_now = clock.m_now.addMSecs(930)) {
        const double hour = clock.m_now.time().msecsSinceStartOfDay() / 3600000.0;
        // Closed from 02:00 to 03:30. An event is written only at each edge, and closed steps are
        // skipped entirely, so no status is recorded for that time.
        const bool closed = hour >= 2 && hour < 3.5;
        if (closed != consoleClosed) {
            consoleClosed = closed;
            store.addEvent(EventKind::Console, closed ? "控制台关闭" : "控制台启动");
        }
        if (closed)
            continue;
        const bool onAir = hour >= 6 && hour < 22;
        // 14:10 is hour 14.1667 and 14:25 is hour 14.4167. Inside that window, reflected power is
        // 7 W instead of 0.4 W and the alarm code is 2.
        const bool alarm = hour >= 14 + 10 / 60.0 && hour < 14 + 25 / 60.0;
        TTransmitterStatus s;
        s.TxState = onAir ? 1 : 0;
        s.PllState = 1;
        // The sine peaks at hour 15, where (15 - 9) / 24 · 2π = π/2, giving 28 + 12 + 6 = 46 while
        // on air. At 23:00 the sine is -0.5 and the transmitter is off, giving 28 - 3 = 25.
        s.Temperature = int(std::lround(28 + (onAir ? 12 : 0) + 6 * std::sin((hour - 9) / 24 * 2 * M_PI)));
        s.ForwardPower = onAir ? Currency(25 * CurrencyScale) : 0;
        s.ReflectedPower = onAir ? Currency((alarm ? 7.0 : 0.4) * CurrencyScale) : 0;
        s.AlarmCode = alarm ? 2 : 0;
        s.Frequency = 985000;
        s.TxVolume = 9;
        s.PreEmphasis = 50;
        s.LevelLeft = onAir ? 60 : 0;
        s.LevelRight = onAir ? 58 : 0;
        log.polled();
        log.statusReceived(s);
        // A plan at 07:30, 12:00 and 18:30, each four songs long.
        const int p = int(planStarts.indexOf(clock.m_now.time().addMSecs(-clock.m_now.time().msec())));
        if (p >= 0 && p != lastPlan) {
            lastPlan = p;
            store.addEvent(EventKind::Plan, "计划开始：" + plans[p]);
            // The four songs last 200, 217, 234 and 251 s, so the plan's end event is stamped 902
            // s after its start. songIndex runs on across plans and cycles through the six titles.
            qint64 songStart = clock.m_now.toMSecsSinceEpoch();
            for (int i = 0; i < 4; ++i) {
                const QString title = songs[songIndex++ % songs.size()];
                const qint64 length = (200 + 17 * i) * 1000LL;
                store.addAsRun({ songStart, songStart + length, plans[p], "经典老歌", title, "",
                    "D:/Music/经典老歌/" + title + ".mp3", length / 1000.0, AsRunEnd::Finished });
                songStart += length;
            }
            store.addEvent(EventKind::Plan, "计划结束：" + plans[p], songStart);
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Exit status 2 when no output folder is named.
    if (argc < 2)
        return 2;
    // All data goes into a temporary folder, which is removed when dir goes out of scope at the
    // end of main.
    QTemporaryDir dir;
    setExeDir(dir.path());
    setLanguageFlag(1);
    SimulatedClock clock;
    // The clock is installed before the store writes anything, and it is removed again before it
    // is destroyed.
    Clock::setInstance(&clock);
    const QDateTime end(QDate(2026, 12, 14), QTime(23, 0));
    {
        HistoryStore store(dir.path());
        simulateDay(store, clock, end);
        store.flush();
    }
    clock.m_now = end;
    RecordWindow window(dir.path());
    window.rangeBox()->setCurrentIndex(1);
    window.eventDay()->setDate(end.date());
    window.show();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Three grabs are taken, of tab 0, tab 1 and tab 2. Each tab is selected, and for tab 2 its
    // date is set, before that tab's grab.
    window.grab().save(out.filePath("record-chart.png"));
    window.tabs()->setCurrentIndex(1);
    window.grab().save(out.filePath("record-events.png"));
    window.tabs()->setCurrentIndex(2);
    window.asRunDay()->setDate(end.date());
    window.grab().save(out.filePath("record-asrun.png"));
    Clock::setInstance(nullptr);
    return 0;
}
