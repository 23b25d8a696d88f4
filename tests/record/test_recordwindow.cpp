/*
 * Checks what RecordWindow shows from a History.db. It covers the day's events filtered by kind
 * and date, the as-run table with its UTC offset column, the telemetry chart over several ranges,
 * and the CSV export of the tab in front. initTestCase writes one data set through HistoryStore
 * under a FixedClock held at noon, which fixes today, the previous day and the last hour. Each
 * test builds its own window on that folder and drives it through the accessors for its tables,
 * boxes, date edits, chart and tabs. One chart test writes a folder of its own instead.
 */
#include "Clock.h"
#include "Globals.h"
#include "HistoryStore.h"
#include "LangText.h"
#include "RecordWindow.h"

#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <cmath>

namespace {
// Wall time never moves and the tick is always 0, so every window and store sees the same now.
class FixedClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    quint32 tickCount() const override { return 0; }
    QDateTime m_now { QDate(2026, 12, 14), QTime(12, 0, 0) };
};

// Returns the texts of column c, top to bottom; every cell of that column must hold an item.
QStringList column(const QTableWidget* table, int c)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << table->item(r, c)->text();
    return texts;
}
} // namespace

class TestRecordWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs once. The store lives only in this function and is flushed before any window opens the
    // file.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        setLanguageFlag(1);
        Clock::setInstance(&m_clock);
        // Half an hour of telemetry with an alarm in its middle, events today and yesterday, two songs.
        HistoryStore store(m_dir.path());
        const qint64 now = HistoryStore::now();
        // One row a second from 1800 s before now up to 1 s before it. Rows 900 to 959 carry alarm
        // 2, a minute that starts 15 minutes before now.
        for (int i = 0; i < 1800; ++i) {
            TelemetryRow row;
            row.time = now - 1800 * 1000LL + i * 1000LL;
            row.temperature = 40;
            row.forward = 25;
            row.reflected = 1;
            row.alarm = (i >= 900 && i < 960) ? 2 : 0;
            store.addTelemetry(row);
        }
        store.addEvent(EventKind::Alarm, "设备SWR高", now - 900 * 1000LL);
        store.addEvent(EventKind::Plan, "计划开始：早间", now - 600 * 1000LL);
        // 26 hours before noon is 10:00 on the previous day, so this event shows only when that
        // day is chosen.
        store.addEvent(EventKind::Console, "控制台启动", now - 26 * 3600 * 1000LL);
        // The first title holds a comma and quotes, and the second song's tag starts with =.
        // exportsTheTabInFront checks the CSV quoting on these.
        store.addAsRun(
            { now - 300000, now - 120000, "早间", "专辑", "歌,\"一\"", "歌手", "/m/1.mp3", 180, AsRunEnd::Finished });
        store.addAsRun({ now - 120000, now - 60000, "", "", "二", "=HYPERLINK(\"http://x.example/\",\"y\")", "/m/2.mp3",
            60, AsRunEnd::Skipped });
        store.flush();
    }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void showsTheDayAndFiltersByKind()
    {
        RecordWindow window(m_dir.path());
        // Only today's events show, oldest first, and column 1 names the kind.
        QCOMPARE(column(window.eventTable(), 2), (QStringList { "设备SWR高", "计划开始：早间" }));
        QCOMPARE(column(window.eventTable(), 1), (QStringList { "报警", "计划" }));
        window.kindBox()->setCurrentIndex(window.kindBox()->findData("plan"));
        QCOMPARE(column(window.eventTable(), 2), QStringList { "计划开始：早间" });
        // Index 0 drops the kind filter, and on the previous day the console event is then the
        // only row.
        window.kindBox()->setCurrentIndex(0);
        window.eventDay()->setDate(QDate(2026, 12, 13));
        QCOMPARE(column(window.eventTable(), 2), QStringList { "控制台启动" });

        QCOMPARE(column(window.asRunTable(), 4), (QStringList { "歌,\"一\"", "二" }));
        // Column 8 holds how each song ended.
        QCOMPARE(column(window.asRunTable(), 8), (QStringList { "finished", "skipped" }));
        // The UTC offset of the start, as in the CSV files.
        QCOMPARE(window.asRunTable()->horizontalHeaderItem(9)->text(), QString("UTC偏移"));
        QVERIFY(column(window.asRunTable(), 9).value(0).startsWith("UTC"));
        // No songs on the following day.
        window.asRunDay()->setDate(QDate(2026, 12, 15));
        QCOMPARE(window.asRunTable()->rowCount(), 0);
    }

    void chartsTheLastHourWithAlarmsMarked()
    {
        RecordWindow window(m_dir.path());
        const QList<QAbstractSeries*> series = window.chartView()->chart()->series();
        // Three line series, and at index 3 the alarm points.
        QCOMPARE(series.size(), 4);
        auto* temperature = qobject_cast<QLineSeries*>(series[0]);
        QVERIFY(temperature);
        // 720 buckets of 5 s over the hour; the half hour with rows fills about half of them.
        QVERIFY(temperature->count() >= 355 && temperature->count() <= 361);
        QCOMPARE(temperature->at(0).y(), 40.0);
        auto* alarms = qobject_cast<QScatterSeries*>(series[3]);
        // The alarm minute spans 12 buckets of 5 s, or 13 when its edges fall inside buckets.
        QVERIFY(alarms && alarms->count() >= 12 && alarms->count() <= 13);
        window.rangeBox()->setCurrentIndex(3); // the month
        // Over a month, the half hour still gives at least one point.
        QVERIFY(qobject_cast<QLineSeries*>(window.chartView()->chart()->series()[0])->count() >= 1);
        // The year reads the hour rows: the half hour is one point, its alarm marked.
        QCOMPARE(window.rangeBox()->itemText(4), QString("最近一年"));
        window.rangeBox()->setCurrentIndex(4);
        const QList<QAbstractSeries*> year = window.chartView()->chart()->series();
        // The whole half hour falls in one hour row, which gives one point of temperature 40 and
        // one alarm mark.
        QCOMPARE(qobject_cast<QLineSeries*>(year[0])->count(), 1);
        QCOMPARE(qobject_cast<QLineSeries*>(year[0])->at(0).y(), 40.0);
        QCOMPARE(qobject_cast<QScatterSeries*>(year[3])->count(), 1);
    }

    void exportsTheTabInFront()
    {
        RecordWindow window(m_dir.path());
        // Tab 2 holds the as-run table, whose header the export starts with.
        window.tabs()->setCurrentIndex(2);
        QString error;
        const QString path = m_dir.filePath("export.csv");
        QVERIFY(window.exportCsv(path, &error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Header, two songs, and the empty piece after the last newline.
        QCOMPARE(lines.size(), 4);
        // The file begins with the UTF-8 byte order mark.
        QVERIFY(lines[0].startsWith(QByteArray("\xEF\xBB\xBF") + QString("开始,结束,计划").toUtf8()));
        // A field holding a comma or quotes is quoted, with its inner quotes doubled.
        QVERIFY(lines[1].contains(QString(",\"歌,\"\"一\"\"\",").toUtf8()));
        // A tag that a spreadsheet would run as a formula is exported as text.
        QVERIFY2(lines[2].contains(",\"'=HYPERLINK(\"\"http://x.example/\"\",\"\"y\"\")\","), lines[2].constData());
        // A folder that does not exist makes the export fail and fill error.
        QVERIFY(!window.exportCsv(m_dir.filePath("no/such/folder/x.csv"), &error));
        QVERIFY(!error.isEmpty());
    }

    // Two runs of the console twenty minutes apart: each quantity is drawn as two lines with the gap
    // between them, named once in the legend; degrees on an axis of their own; round ticks.
    void chartsBreakWhereThereIsNoDataAndTickOnRoundNumbers()
    {
        // Uses its own folder, so the shared data stays as initTestCase wrote it. The inner block
        // flushes and closes the store before the window reads.
        QTemporaryDir dir;
        {
            HistoryStore store(dir.path());
            const qint64 now = HistoryStore::now();
            for (const auto& [from, to] : { std::pair { 50, 35 }, std::pair { 15, 0 } }) {
                // A row every 930 ms from 50 to 35 and from 15 to 0 minutes before now, leaving a
                // 20-minute gap between the two runs.
                for (qint64 t = now - from * 60000LL; t < now - to * 60000LL; t += 930) {
                    TelemetryRow row;
                    row.time = t;
                    row.temperature = 41;
                    row.forward = 25;
                    row.reflected = 0.5;
                    store.addTelemetry(row);
                }
            }
            store.flush();
        }
        RecordWindow window(dir.path());
        const qint64 gapStart = HistoryStore::now() - 35 * 60000LL;
        const qint64 gapEnd = HistoryStore::now() - 15 * 60000LL;
        for (const int range : { 0, 1 }) { // the hour's seconds, the day's minutes
            window.rangeBox()->setCurrentIndex(range);
            QChart* chart = window.chartView()->chart();
            // Line pieces grouped by legend name: three names with two pieces each, one on either
            // side of the gap.
            QMap<QString, QList<QLineSeries*>> lines;
            for (QAbstractSeries* s : chart->series()) {
                if (auto* line = qobject_cast<QLineSeries*>(s))
                    lines[line->name()] << line;
            }
            QCOMPARE(lines.size(), 3);
            for (const QList<QLineSeries*>& pieces : lines) {
                QCOMPARE(pieces.size(), 2);
                QVERIFY(pieces[0]->at(pieces[0]->count() - 1).x() < gapStart);
                QVERIFY(pieces[1]->at(0).x() >= gapEnd - 120000); // within a bucket of the day's chart
                // Both pieces of a quantity share one colour.
                QCOMPARE(pieces[0]->color(), pieces[1]->color());
            }
            int named = 0;
            for (QLegendMarker* marker : chart->legend()->markers())
                named += marker->isVisible() ? 1 : 0;
            // Four visible markers although there are six line pieces, so no second piece adds a
            // marker.
            QCOMPARE(named, 4);

            auto valueAxis = [](QAbstractSeries* s) {
                for (QAbstractAxis* axis : s->attachedAxes()) {
                    if (auto* value = qobject_cast<QValueAxis*>(axis))
                        return value;
                }
                return static_cast<QValueAxis*>(nullptr);
            };
            // Temperature has a value axis of its own, and both power lines share another.
            QValueAxis* degrees = valueAxis(lines.value("温度(°C)").value(0));
            QValueAxis* watts = valueAxis(lines.value("正向功率(W)").value(0));
            QVERIFY(degrees && watts && degrees != watts);
            QCOMPARE(watts, valueAxis(lines.value("反射功率(W)").value(0)));
            for (QValueAxis* axis : { degrees, watts }) {
                // Tick spacing is the span over tickCount − 1 intervals. For 0 to 30 W on ticks of
                // 10 W, tickCount is 4, the step 10 and the mantissa 1.
                const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
                const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
                QVERIFY2(qFuzzyCompare(mantissa, 1.0) || qFuzzyCompare(mantissa, 2.0) || qFuzzyCompare(mantissa, 5.0),
                    qPrintable(QString::number(step)));
                QCOMPARE(axis->min(), 0.0);
                // The top of each axis falls on a tick.
                QVERIFY(std::fmod(axis->max(), step) < 1e-9);
            }
            QCOMPARE(watts->max(), 30.0); // 25 W and a little room, on ticks of 10 W
            // Rows at 41 °C give a temperature axis topping out at 50.
            QCOMPARE(degrees->max(), 50.0);
        }
    }

#ifdef Q_OS_LINUX
    // Between reads the window holds no handle on History.db, so that the writer can move a damaged
    // file aside with its journal (Windows renames no file that is open).
    void holdsNoHandleOnTheFileBetweenReads()
    {
        RecordWindow window(m_dir.path());
        window.refresh();
        QVERIFY(window.eventTable()->rowCount() > 0);
        // Compared as a canonical path, matching the resolved targets of /proc/self/fd links;
        // startsWith also catches files whose names begin with it.
        const QString db = QFileInfo(m_dir.filePath("History.db")).canonicalFilePath();
        for (const QString& fd :
            QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            QVERIFY(!QFile::symLinkTarget("/proc/self/fd/" + fd).startsWith(db));
    }
#endif

private:
    // Shared by all tests and removed when the test object is destroyed.
    QTemporaryDir m_dir;
    FixedClock m_clock;
};

// Creates a QApplication, which the widgets and charts need.
QTEST_MAIN(TestRecordWindow)
#include "test_recordwindow.moc"
