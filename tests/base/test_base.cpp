/*
 * Tests the base helpers: reading and writing the settings file, language texts chosen by a flag,
 * the error log with its rotation, Delay's event-loop wait, removal of stale save files, bit
 * helpers and half-to-even rounding. init points the program folder at a temporary directory,
 * deletes the settings file and error log, records every message box, clears any shutdown request
 * and sets language flag 1, so each test function starts from the same state. OffsetClock is
 * installed with Clock::setInstance and reset to nullptr before it leaves scope. main runs the
 * tests on Qt's own event dispatcher.
 */
#include "Clock.h"
#include "Delay.h"
#include "Globals.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "RoundHalfEven.h"
#include "Settings.h"
#include "StaleSaveFiles.h"
#include "Utils.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Real time, seen through a tick counter that starts wherever the test wants it.
class OffsetClock : public Clock
{
public:
    // start lets tickCount begin anywhere: with 0xFFFFFFFF - 50 it wraps to 0 after 51 ms.
    explicit OffsetClock(quint32 start)
        : m_start(start)
    {
        m_timer.start();
    }
    // A fixed wall-clock time, so errorLogAppendsOneLinePerCall can look for its time of day in
    // the log line.
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 14), QTime(8, 30, 5)); }
    // quint32 addition wraps modulo 2^32, like a real 32-bit tick counter.
    quint32 tickCount() const override { return m_start + quint32(m_timer.elapsed()); }

private:
    quint32 m_start;
    QElapsedTimer m_timer;
};
} // namespace

class TestBase : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The settings file and error.txt are removed after switching folders, so no test sees
        // what an earlier one wrote.
        setExeDir(m_dir.path());
        QFile::remove(settingsFilePath());
        QFile::remove(SystemInfomation.ExeDir + "error.txt");
        m_messages.clear();
        setMessageBoxHandler([this](MessageKind, const QString& text) {
            m_messages << text;
            return true;
        });
        // delayRunsTheEventLoopAtLeastOnce leaves a shutdown request behind, which would cut every
        // later Delay short.
        clearShutdownRequest();
        // Flag 1 selects the Chinese section, as languageSectionFollowsTheFlag shows.
        setLanguageFlag(1);
    }

    void readsDefaultsWithoutCreatingTheFile()
    {
        // An empty path means the settings file; the int default comes back as the text "-1".
        QCOMPARE(ReadSetting({}, "Device", "COM", -1), QString("-1"));
        QCOMPARE(ReadSetting({}, "Main", "AppTitle", "x"), QString("x"));
        QCOMPARE(GetLangText(10085, "应用方案成功！"), QString("应用方案成功！"));
        QVERIFY(!QFile::exists(settingsFilePath()));
    }

    void firstWriteCreatesTheFileWithThatKey()
    {
        QVERIFY(WriteSetting({}, "Device", "BOUNDRATE", 9600));
        QFile file(settingsFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The exact bytes: section header and key as written, with CRLF line ends.
        QCOMPARE(file.readAll(), QByteArray("[Device]\r\nBOUNDRATE=9600\r\n"));
        // Section and key are found regardless of letter case.
        QCOMPARE(ReadSetting({}, "device", "boundrate", 0), QString("9600"));
        // An empty section or key is refused.
        QVERIFY(!WriteSetting({}, "", "x", "1"));
        QVERIFY(!WriteSetting({}, "Device", "", "1"));
    }

    void firstStartGetsTheInstalledDefaultsAndKeepsItsOwnSettings()
    {
        QTemporaryDir defaults;
        QVERIFY(defaults.isValid());
        QFile shipped(defaults.filePath("Setting.ini"));
        QVERIFY(shipped.open(QIODevice::WriteOnly));
        shipped.write("[English]\r\n10001=\"Next plan: \"\r\n");
        shipped.close();
        // With no install folder there is nothing to copy, and no settings file appears.
        fillProgramFolder(QString()); // not installed: nothing to copy
        QVERIFY(!QFile::exists(settingsFilePath()));
        fillProgramFolder(defaults.path());
        setLanguageFlag(0);
        QCOMPARE(GetLangText(10001, "x"), QString("Next plan: "));
        QVERIFY(WriteSetting({}, "Device", "COM", "3"));
        // A second fill leaves the existing settings file alone: the COM value written in between
        // survives.
        fillProgramFolder(defaults.path());
        QCOMPARE(ReadSetting({}, "Device", "COM", ""), QString("3"));
    }

    void writeToAnUnwritablePlaceFailsWithAMessage()
    {
        const QString inMissingFolder = m_dir.filePath("no-such-folder/Setting.ini");
        QVERIFY(!WriteSetting(inMissingFolder, "Device", "COM", "4"));
        QVERIFY(!QFile::exists(inMissingFolder));
        // A folder in place of a file fails too; each of the two failures shows one message box.
        QVERIFY(!WriteSetting(m_dir.path(), "Device", "COM", "4")); // a folder, not a file
        QCOMPARE(m_messages.size(), 2);
    }

    void failedWriteTellsTheOperatorAndChangesNothing()
    {
        QVERIFY(WriteSetting({}, "Device", "COM", "3"));
        QFile::setPermissions(settingsFilePath(), QFile::ReadOwner);
        // Run as a user such as root, read-only files stay writable and the test cannot fail a
        // write.
        if (QFileInfo(settingsFilePath()).isWritable())
            QSKIP("running with permissions that ignore read-only files");
        QVERIFY(!WriteSetting({}, "Device", "COM", "4"));
        QCOMPARE(m_messages.size(), 1);
        // The failed write left the earlier value in place.
        QCOMPARE(ReadSetting({}, "Device", "COM", -1), QString("3"));
        QFile::setPermissions(settingsFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    }

    void languageSectionFollowsTheFlag()
    {
        // With flag 1 from init, the Chinese text is read even though an English one exists.
        WriteSetting({}, "English", "10085", "Scheme applied!");
        WriteSetting({}, "English", "10086", "");
        WriteSetting({}, "Chinese", "10085", "方案已应用");
        QCOMPARE(GetLangText(10085, "应用方案成功！"), QString("方案已应用"));
        setLanguageFlag(2); // any non-zero value reads the Chinese section
        QCOMPARE(GetLangText(10085, "应用方案成功！"), QString("方案已应用"));
        setLanguageFlag(0);
        QCOMPARE(GetLangText(10085, "应用方案成功！"), QString("Scheme applied!"));
        // A key stored with an empty value returns the empty text, not the default; only a missing
        // key (10087) gives the default.
        QCOMPARE(GetLangText(10086, "默认"), QString(""));
        QCOMPARE(GetLangText(10087, "默认"), QString("默认"));
    }

    void languageFlagFromSettings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("flag");
        QTest::newRow("english") << "0" << 0;
        QTest::newRow("hand-edited 2") << "2" << 2;
        // Text that is not a number, like an empty value, reads as flag 1.
        QTest::newRow("letters") << "abc" << 1;
        QTest::newRow("empty") << "" << 1;
    }

    void languageFlagFromSettings()
    {
        QFETCH(QString, stored);
        QFETCH(int, flag);
        WriteSetting({}, "Device", "Language", stored);
        QCOMPARE(readLanguageFlag(), flag);
    }

    void errorLogAppendsOneLinePerCall()
    {
        OffsetClock clock(0);
        Clock::setInstance(&clock);
        // Clock set to OffsetClock so the log line carries its fixed time; the second argument is
        // written after the text.
        QVERIFY(WriteErrorLog(2, "Access denied 载入播放列表"));
        Clock::setInstance(nullptr);
        QFile file(SystemInfomation.ExeDir + "error.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The line is tab-separated, ends in CRLF, and carries the text's bytes as the file holds
        // them.
        QVERIFY(content.endsWith("\tAccess denied \xD4\xD8\xC8\xEB\xB2\xA5\xB7\xC5\xC1\xD0\xB1\xED\t2\r\n"));
        QCOMPARE(content.count("\r\n"), 1);
        // Either form of the hour is accepted, with or without a leading zero.
        QVERIFY(content.contains("8:30:05") || content.contains("08:30:05"));
    }

    // A line that would take error.txt to 1 MB or more first moves it to error.1.txt (replacing the one
    // before), so the log and its predecessor together stay under 2 MB however long the console runs.
    void errorLogIsRotatedBeforeItReachesOneMegabyte()
    {
        const QString log = SystemInfomation.ExeDir + "error.txt";
        const QString older = SystemInfomation.ExeDir + "error.1.txt";
        auto write = [](const QString& path, const QByteArray& content) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        auto read = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
        };
        // 10 bytes short of 1 MiB, so any full log line takes it past the limit and forces
        // rotation.
        const QByteArray nearlyFull(1024 * 1024 - 10, 'x');
        write(log, nearlyFull);
        write(older, "the rotation before");
        QVERIFY(WriteErrorLog(3, "a line that does not fit"));
        // The full log replaced the earlier error.1.txt.
        QCOMPARE(read(older), nearlyFull);
        const QByteArray content = read(log);
        QCOMPARE(content.count("\r\n"), 1);
        QVERIFY(content.endsWith("\ta line that does not fit\t3\r\n"));
        // Below the limit the log grows as before.
        QVERIFY(WriteErrorLog(3, "a second line"));
        QCOMPARE(read(log).count("\r\n"), 2);
        QCOMPARE(read(older), nearlyFull);
        QVERIFY(QFile::remove(log) && QFile::remove(older));
    }

    void delayRunsTheEventLoopAtLeastOnce()
    {
        bool fired = false;
        QTimer::singleShot(0, this, [&fired] { fired = true; });
        // Even a zero wait processes pending events once, so the zero-delay timer fires.
        Delay(0);
        QVERIFY(fired);

        // With shutdown requested a 10000 ms wait returns in under 1 s, yet still runs the queued
        // timer.
        requestShutdown();
        fired = false;
        QTimer::singleShot(0, this, [&fired] { fired = true; });
        QElapsedTimer t;
        t.start();
        Delay(10000);
        QVERIFY(fired);
        QVERIFY(t.elapsed() < 1000);
    }

    // The posted handler's wait takes the outer wait's time-out; the outer one must still end with it,
    // not when the watchdog happens to wake the loop (see main below for the dispatcher it shows on).
    void aWaitOutlastedByOneNestedInItEndsWithIt()
    {
        QObject context;
        // At 20 ms a queued call starts Delay(300) inside the outer Delay(100); the outer one
        // cannot return before the inner, so at least 300 ms pass, and under 1000 ms shows it did
        // not wait for the watchdog's 3000 ms wake-up.
        QTimer::singleShot(20, &context, [&context] {
            QMetaObject::invokeMethod(&context, [] { Delay(300); }, Qt::QueuedConnection);
        });
        QTimer watchdog;
        watchdog.start(3000);
        QElapsedTimer t;
        t.start();
        Delay(100);
        QVERIFY2(t.elapsed() >= 300 && t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    }

    void delayMeasuresAcrossTheTickWrap_data()
    {
        QTest::addColumn<quint32>("start");
        // A start above 2^31 and one that wraps 51 ms into a 200 ms wait; elapsed time must still
        // come out right.
        QTest::newRow("past 2^31") << quint32(0x80000010u);
        QTest::newRow("wraps during the wait") << quint32(0xFFFFFFFFu - 50);
    }

    void delayMeasuresAcrossTheTickWrap()
    {
        QFETCH(quint32, start);
        OffsetClock clock(start);
        Clock::setInstance(&clock);
        QElapsedTimer t;
        t.start();
        Delay(200);
        Clock::setInstance(nullptr);
        // A few milliseconds below 200 allow for timer granularity.
        QVERIFY(t.elapsed() >= 195);
        QVERIFY(t.elapsed() < 1000);
    }

    // Only what a killed save leaves (the saved name, a dot, six letters or digits) goes; the operator's
    // own copies and other programs' files beside it stay.
    void staleSaveFilesAreRemovedAndNothingElse()
    {
        QTemporaryDir dir;
        setExeDir(dir.path());
        QDir().mkpath(SystemInfomation.PlayListDir);
        // Stale names: a saved file's name, a dot and six letters or digits, in the program folder
        // or PlayList.
        const QStringList stale { "Setting.ini.a1B2c3", "PlayList/0003.lst.Zz0099", "PlayList/Defalue.lst.qwerty",
            "PlayList/Broadcast_calendar.txt.Ab12Cd" };
        // Kept: five or seven characters, an underscore, other suffixes, names the program doesn't
        // save, and 0003.lst.Zz0099 in the program folder, which is stale only inside PlayList.
        const QStringList kept { "Setting.ini", "Setting.ini.bak", "Setting.ini.a1B2c", "Setting.ini.a1B2c3d",
            "Setting.ini.a1_2c3", "notes.txt.abcdef", "0003.lst.Zz0099", "PlayList/0003.lst",
            "PlayList/0003.lst.bak", "PlayList/0003.lst.saved~", "PlayList/song.mp3.abcdef", "PlayList/notes.txt.abcdef",
            "PlayList/Broadcast_calendar.txt.20260301090000.damaged" };
        for (const QString& name : stale + kept) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The return value counts removed files, here the four stale ones.
        QCOMPARE(removeStaleSaveFiles(), int(stale.size()));
        for (const QString& name : stale)
            QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
    }

    void bitHelpers()
    {
        // 0b1011 & 0b0011 keeps all of 0b0011; 0b1001 lacks bit 1.
        QVERIFY(HasAllBits(0b1011, 0b0011));
        QVERIFY(!HasAllBits(0b1001, 0b0011));
        QCOMPARE(IfThenStr(true, "a", "b"), QString("a"));
        QCOMPARE(IfThenStr(false, "a", "b"), QString("b"));
    }

    void roundsHalvesToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        QTest::newRow("2.5") << 2.5 << qint64(2);
        QTest::newRow("3.5") << 3.5 << qint64(4);
        QTest::newRow("-2.5") << -2.5 << qint64(-2);
        QTest::newRow("-0.5") << -0.5 << qint64(0);
        QTest::newRow("2.4999") << 2.4999 << qint64(2);
        QTest::newRow("2.5001") << 2.5001 << qint64(3);
        // Values out of range saturate at the qint64 limits, and NaN gives 0.
        QTest::newRow("too large") << 1e30 << std::numeric_limits<qint64>::max();
        QTest::newRow("too small") << -1e30 << std::numeric_limits<qint64>::min();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << std::numeric_limits<qint64>::max();
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    }

    void roundsHalvesToEven()
    {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QCOMPARE(roundHalfEven(value), rounded);
    }

private:
    QTemporaryDir m_dir;
    QStringList m_messages;
};

// A main of its own, so QT_NO_GLIB is set before QCoreApplication chooses its event dispatcher.
int main(int argc, char* argv[])
{
    // Qt's own event dispatcher, not GLib's that the console runs on Linux: like Windows' dispatcher, it
    // hands posted events over and then sleeps, so a wait that loses its wake-up shows here.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    TestBase test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_base.moc"
