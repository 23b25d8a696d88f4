// Smoke test of the real output: a PulseAudio server of the test's own, with only a null sink, receives
// the engine's sound through Qt Multimedia's QAudioSink. Skipped where pulseaudio is not installed.
#include "AudioFixtures.h"
#include "MessageBoxes.h"
#include "support/PrivatePulseServer.h"
#include "AudioPlayer.h"

#include <QTemporaryDir>
#include <QTest>

class TestPulseSmoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!pulse::installed())
            QSKIP("pulseaudio is not installed");
        QVERIFY(m_dir.isValid());
        QVERIFY(pulse::startServer(m_dir, { "module-null-sink sink_name=rfpa_test" }));
        m_started = true;
        QVERIFY(fixtures::writeToneWav(m_dir.filePath("tone.wav"), 1000, 0.6, 0.1));
    }

    void cleanupTestCase()
    {
        if (m_started)
            pulse::stopServer();
    }

    void playsThroughTheDefaultDevice()
    {
        QStringList boxes;
        setMessageBoxHandler([&boxes](MessageKind, const QString& text) {
            boxes << text;
            return true;
        });
        {
            AudioPlayer engine;
            QVERIFY2(engine.PlayerReady(), qPrintable(boxes.join('|')));
            int ends = 0;
            connect(&engine, &AudioEngine::OnPlayEnd, this, [&] { ++ends; });
            QVERIFY(engine.Open(m_dir.filePath("tone.wav")));
            engine.Play();
            QTRY_VERIFY(engine.Position() > 100);
            QVERIFY(pulse::output("pactl", { "list", "short", "sink-inputs" }).contains("\t"));
            QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 5000);
            QCOMPARE(engine.Mode(), pmStopped);
        }
        setMessageBoxHandler(nullptr);
        QVERIFY(boxes.isEmpty());
    }

    // Standing idle the output stops feeding the sound server silence (its stream is corked), and a
    // song started then is heard from its beginning, and again after the next rest.
    void restsWhileSilentAndWakesToPlay()
    {
        setMessageBoxHandler([](MessageKind, const QString&) { return true; });
        {
            AudioPlayer engine;
            QVERIFY(engine.PlayerReady());
            const auto corked = [] {
                return pulse::output("pactl", { "list", "sink-inputs" }).contains("Corked: yes");
            };
            QTRY_VERIFY_WITH_TIMEOUT(corked(), 5000);
            for (int round = 0; round < 2; ++round) {
                int ends = 0;
                connect(&engine, &AudioEngine::OnPlayEnd, this, [&] { ++ends; });
                QVERIFY(engine.Open(m_dir.filePath("tone.wav")));
                engine.Play();
                QTRY_VERIFY(engine.Position() > 100);
                QVERIFY(!corked());
                QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 5000);
                QTRY_VERIFY_WITH_TIMEOUT(corked(), 5000);
                disconnect(&engine, &AudioEngine::OnPlayEnd, this, nullptr);
            }
        }
        setMessageBoxHandler(nullptr);
    }

private:
    QTemporaryDir m_dir;
    bool m_started = false;
};

QTEST_GUILESS_MAIN(TestPulseSmoke)
#include "test_pulse_smoke.moc"
