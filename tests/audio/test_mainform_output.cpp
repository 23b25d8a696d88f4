// The main window records each move of the output: a PulseAudio server of the test's own with two null
// sinks, the chosen one unloaded while the console runs and loaded again. Skipped where pulseaudio is not
// installed.
#include "../record/HistoryReader.h"
#include "AudioEngine.h"
#include "AudioFixtures.h"
#include "Globals.h"
#include "HistoryStore.h"
#include "ConsoleComposition.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "support/PrivatePulseServer.h"

#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestMainFormOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!pulse::installed())
            QSKIP("pulseaudio is not installed");
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        setLanguageFlag(1);
        setMessageBoxHandler([](MessageKind, const QString&) { return true; });
        QVERIFY(pulse::startServer(m_dir));
        m_started = true;
    }

    void cleanupTestCase()
    {
        setMessageBoxHandler(nullptr);
        if (m_started)
            pulse::stopServer();
    }

    void eachMoveOfTheOutputIsRecorded()
    {
        QVERIFY(!loadSink("desk").isEmpty());
        const QByteArray wired = loadSink("wired");
        QVERIFY(!wired.isEmpty());
        QVERIFY(pulse::run("pactl", { "set-default-sink", "desk" }));
        QFile ini(m_dir.filePath("Setting.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Audio]\r\nDevice=wired\r\n");
        ini.close();

        ConsoleComposition console;

        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(console.engine()->OutputDevice(), QStringLiteral("wired"), 5000);
        QVERIFY2(events(form).isEmpty(), qPrintable(events(form).join(" | ")));

        QVERIFY(pulse::run("pactl", { "unload-module", QString::fromLatin1(wired) }));
        QTRY_COMPARE_WITH_TIMEOUT(console.engine()->OutputDevice(), QStringLiteral("desk"), 5000);
        QVERIFY(form.OutputState->isVisibleTo(&form));
        QCOMPARE(events(form), QStringList { "output: " + form.OutputState->text() });

        QVERIFY(!loadSink("wired").isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(console.engine()->OutputDevice(), QStringLiteral("wired"), 5000);
        const QStringList moves = events(form);
        QCOMPARE(moves.size(), 2);
        QVERIFY2(moves[1].startsWith("output: ") && moves[1].contains("wired"), qPrintable(moves[1]));
        QVERIFY(form.close());
    }

    // The chosen device is listed but takes no samples (a suspended sink, as one another program holds):
    // once the programme plays, it moves to the default, the status bar says that the chosen device will
    // not open, and the record has the move.
    void aListedDeviceThatRefusesTheStreamIsSaidAndRecorded()
    {
        QVERIFY(!loadSink("front").isEmpty());
        QVERIFY(!loadSink("busy").isEmpty());
        QVERIFY(pulse::run("pactl", { "suspend-sink", "busy", "1" }));
        QVERIFY(pulse::run("pactl", { "set-default-sink", "front" }));
        for (const char* end : { "", "-wal", "-shm" })
            QFile::remove(m_dir.filePath("History.db") + end);
        QFile ini(m_dir.filePath("Setting.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Audio]\r\nDevice=busy\r\n");
        ini.close();
        QVERIFY(fixtures::writeToneWav(m_dir.filePath("tone.wav"), 1000, 30, 0.5));

        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        QVERIFY(console.engine()->Open(m_dir.filePath("tone.wav")));
        console.engine()->Play();
        const QString text = QStringLiteral("输出设备“busy”无法打开：改在默认输出设备上播放");
        QTRY_COMPARE_WITH_TIMEOUT(events(form), QStringList { "output: " + text }, 15000);
        QVERIFY(form.OutputState->isVisibleTo(&form));
        QCOMPARE(form.OutputState->text(), text);
        // On the default: "front", or the sink an earlier test of this run made the default.
        QVERIFY(!console.engine()->OutputDevice().isEmpty() && console.engine()->OutputDevice() != "busy");
        QVERIFY(form.close());
    }

private:
    QStringList events(MainForm& form)
    {
        form.m_history->flush();
        HistoryReader db(m_dir.filePath("History.db"));
        return db.events().filter(QRegularExpression("^output: "));
    }
    QByteArray loadSink(const QString& name)
    {
        QProcess process;
        process.start("pactl",
            { "load-module", "module-null-sink", "sink_name=" + name, "sink_properties=device.description=" + name });
        process.waitForFinished(10000);
        return process.readAllStandardOutput().trimmed();
    }
    QTemporaryDir m_dir;
    bool m_started = false;
};

QTEST_MAIN(TestMainFormOutput)
#include "test_mainform_output.moc"
