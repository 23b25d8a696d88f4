// Smoke test of the real output: a PulseAudio server of the test's own, with only a null sink, receives
// the engine's sound through Qt Multimedia's QAudioSink. Skipped where pulseaudio is not installed.
#include "AudioFixtures.h"
#include "MessageBoxes.h"
#include "TAudioPlayer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestPulseSmoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("pulseaudio").isEmpty() || QStandardPaths::findExecutable("pactl").isEmpty())
            QSKIP("pulseaudio is not installed");
        QVERIFY(m_dir.isValid());
        // A server of our own: its socket lives in a private runtime folder, so no desktop session is touched.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
        qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(m_dir.filePath("pulse")));
        qunsetenv("PULSE_SERVER");
        qunsetenv("RFPA_AUDIO_OUTPUT"); // the system default device
        QVERIFY(run("pulseaudio",
            { "--daemonize=yes", "--exit-idle-time=-1", "-n", "--use-pid-file=yes",
                "--load=module-null-sink sink_name=rfpa_test", "--load=module-native-protocol-unix" }));
        QTRY_VERIFY_WITH_TIMEOUT(run("pactl", { "info" }), 10000);
        m_started = true;
        QVERIFY(fixtures::writeToneWav(m_dir.filePath("tone.wav"), 1000, 0.6, 0.1));
    }

    void cleanupTestCase()
    {
        if (m_started)
            run("pulseaudio", { "--kill" });
    }

    void playsThroughTheDefaultDevice()
    {
        QStringList boxes;
        setMessageBoxHandler([&boxes](MessageKind, const QString& text) {
            boxes << text;
            return true;
        });
        {
            TAudioPlayer engine;
            QVERIFY2(engine.PlayerReady(), qPrintable(boxes.join('|')));
            int ends = 0;
            connect(&engine, &AudioEngine::OnPlayEnd, this, [&] { ++ends; });
            QVERIFY(engine.Open(m_dir.filePath("tone.wav")));
            engine.Play();
            QTRY_VERIFY(engine.Position() > 100);
            QVERIFY(output("pactl", { "list", "short", "sink-inputs" }).contains("\t"));
            QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 5000);
            QCOMPARE(engine.Mode(), pmStopped);
        }
        setMessageBoxHandler(nullptr);
        QVERIFY(boxes.isEmpty());
    }

private:
    bool run(const QString& program, const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }
    QByteArray output(const QString& program, const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        process.waitForFinished(10000);
        return process.readAllStandardOutput();
    }

    QTemporaryDir m_dir;
    bool m_started = false;
};

QTEST_GUILESS_MAIN(TestPulseSmoke)
#include "test_pulse_smoke.moc"
