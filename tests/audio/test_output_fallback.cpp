// The real output without a device: a PulseAudio server of the test's own starts with no sink at all, as
// on a machine whose only sound card is unplugged. The engine must start and play into silence, move to
// a sink that appears, and fall back to silence when that sink goes away; with two sinks, play on the
// chosen one while it is there and takes the stream, and on the default meanwhile. Skipped where
// pulseaudio is not installed.
#include "AudioFixtures.h"
#include "MessageBoxes.h"
#include "support/PrivatePulseServer.h"
#include "AudioPlayer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestOutputFallback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!pulse::installed())
            QSKIP("pulseaudio is not installed");
        QVERIFY(m_dir.isValid());
        QVERIFY(pulse::startServer(m_dir));
        m_started = true;
        QVERIFY(fixtures::writeToneWav(m_dir.filePath("tone.wav"), 1000, 30, 0.5));
    }

    void cleanupTestCase()
    {
        if (m_started)
            pulse::stopServer();
    }

    void playsIntoSilenceAndFollowsTheDevice()
    {
        QStringList boxes;
        setMessageBoxHandler([&boxes](MessageKind, const QString& text) {
            boxes << text;
            return true;
        });
        {
            AudioPlayer engine;
            QVERIFY2(engine.PlayerReady(), qPrintable(boxes.join('|')));
            QVERIFY(!engine.OutputPresent());
            QSignalSpy changes(&engine, &AudioEngine::OnOutputChanged);
            QVERIFY(engine.Open(m_dir.filePath("tone.wav")));
            engine.Play();
            // Into silence, at the pace of a sound card.
            QTRY_VERIFY(engine.Position() > 500);
            QVERIFY(engine.Position() < 3000);

            const QByteArray module = pulse::output("pactl",
                { "load-module", "module-null-sink", "sink_name=late", "sink_properties=device.description=Late" })
                                          .trimmed();
            QVERIFY(!module.isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(engine.OutputPresent(), 5000);
            QCOMPARE(changes.size(), 1);
            QCOMPARE(engine.OutputDevice(), QStringLiteral("Late"));
            QTRY_VERIFY_WITH_TIMEOUT(pulse::output("pactl", { "list", "short", "sink-inputs" }).contains("\t"), 5000);

            QVERIFY(pulse::run("pactl", { "unload-module", QString::fromLatin1(module) }));
            QTRY_VERIFY_WITH_TIMEOUT(!engine.OutputPresent(), 5000);
            QCOMPARE(changes.size(), 2);
            const quint32 before = engine.Position();
            QTRY_VERIFY(engine.Position() > before + 500); // the song goes on
            QCOMPARE(engine.Mode(), pmPlaying);
        }
        setMessageBoxHandler(nullptr);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
    }

    void playsOnTheChosenDeviceWhileItIsThere()
    {
        const QByteArray first = loadSink("first");
        const QByteArray second = loadSink("second");
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QVERIFY(pulse::run("pactl", { "set-default-sink", "first" }));
        AudioPlayer engine;
        QVERIFY(engine.PlayerReady());
        QCOMPARE(engine.OutputDevice(), QStringLiteral("first"));
        QVERIFY(engine.Open(m_dir.filePath("tone.wav")));
        engine.Play();
        QTRY_COMPARE_WITH_TIMEOUT(streamSink(), QByteArray("first"), 5000);

        engine.SetOutputDevice("second");
        QTRY_COMPARE_WITH_TIMEOUT(streamSink(), QByteArray("second"), 5000);
        QTRY_COMPARE(engine.OutputDevice(), QStringLiteral("second"));

        // The chosen device goes: the default takes over, and the song goes on.
        QVERIFY(pulse::run("pactl", { "unload-module", QString::fromLatin1(second) }));
        QTRY_COMPARE_WITH_TIMEOUT(engine.OutputDevice(), QStringLiteral("first"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(streamSink(), QByteArray("first"), 5000);
        QCOMPARE(engine.Mode(), pmPlaying);
        // It comes back: so does playback.
        QVERIFY(!loadSink("second").isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(engine.OutputDevice(), QStringLiteral("second"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(streamSink(), QByteArray("second"), 5000);

        engine.SetOutputDevice({});
        QTRY_COMPARE_WITH_TIMEOUT(engine.OutputDevice(), QStringLiteral("first"), 5000);
    }

    // A chosen device that is listed but refuses the stream: a suspended sink takes its first fill and then
    // nothing, as one held by another program or a hands-free endpoint would. The default plays on without
    // a break (the new device is tried before the old one closes), the engine tells of it, and the chosen
    // device takes over once it takes the stream, tried again every few seconds; one that stops taking it
    // while in use is given up for the default too.
    void aChosenDeviceThatRefusesLeavesTheDefaultPlaying()
    {
        QVERIFY(!loadSink("front").isEmpty());
        QVERIFY(!loadSink("held").isEmpty());
        QVERIFY(pulse::run("pactl", { "set-default-sink", "front" }));
        QVERIFY(pulse::run("pactl", { "suspend-sink", "held", "1" }));
        AudioPlayer engine;
        // The default as Qt Multimedia sees it: "front", or the one an earlier test of this run set.
        const QString standard = engine.OutputDevice();
        QVERIFY(!standard.isEmpty() && standard != "held");
        QVERIFY(engine.Open(m_dir.filePath("tone.wav")));
        engine.Play();
        QTRY_COMPARE_WITH_TIMEOUT(streamSink(), standard.toUtf8(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(engine.Position() > 500, 5000); // the sink takes the stream
        const QByteArray stream = streamIndex();
        QSignalSpy changes(&engine, &AudioEngine::OnOutputChanged);
        QElapsedTimer clock;
        clock.start();
        const quint32 before = engine.Position();

        engine.SetOutputDevice("held");
        QTRY_VERIFY_WITH_TIMEOUT(changes.size() == 1, 8000); // the refusal
        QCOMPARE(engine.OutputDevice(), standard);
        QCOMPARE(streamIndex(), stream); // the stream that played was never closed
        QVERIFY2(engine.Position() - before + 600 > quint32(clock.elapsed()),
            qPrintable(QString("%1 ms played in %2 ms").arg(engine.Position() - before).arg(clock.elapsed())));

        QVERIFY(pulse::run("pactl", { "suspend-sink", "held", "0" }));
        QTRY_COMPARE_WITH_TIMEOUT(engine.OutputDevice(), QStringLiteral("held"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(streamSink(), QByteArray("held"), 5000);

        QVERIFY(pulse::run("pactl", { "suspend-sink", "held", "1" }));
        QTRY_COMPARE_WITH_TIMEOUT(engine.OutputDevice(), standard, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(streamSink(), standard.toUtf8(), 5000);
        const quint32 moved = engine.Position();
        QTRY_VERIFY_WITH_TIMEOUT(engine.Position() > moved + 500, 5000); // the song goes on, heard
        QCOMPARE(engine.Mode(), pmPlaying);
    }

private:
    // Index of the one playing stream; empty when there is none or more than one.
    QByteArray streamIndex()
    {
        const QList<QByteArray> streams
            = pulse::output("pactl", { "list", "short", "sink-inputs" }).trimmed().split('\n');
        return streams.size() == 1 ? streams[0].split('\t').value(0) : QByteArray();
    }
    // A null sink whose name is also its description; the module's index.
    QByteArray loadSink(const QString& name)
    {
        return pulse::output("pactl",
            { "load-module", "module-null-sink", "sink_name=" + name, "sink_properties=device.description=" + name })
            .trimmed();
    }
    // Name of the sink the one playing stream goes to; empty when there is no stream.
    QByteArray streamSink()
    {
        QMap<QByteArray, QByteArray> sinks; // index to name
        for (const QByteArray& line : pulse::output("pactl", { "list", "short", "sinks" }).split('\n'))
            if (const QList<QByteArray> f = line.split('\t'); f.size() > 1)
                sinks[f[0]] = f[1];
        const QList<QByteArray> streams = pulse::output("pactl", { "list", "short", "sink-inputs" }).trimmed().split('\n');
        return streams.size() == 1 ? sinks.value(streams[0].split('\t').value(1)) : QByteArray();
    }
    QTemporaryDir m_dir;
    bool m_started = false;
};

QTEST_GUILESS_MAIN(TestOutputFallback)
#include "test_output_fallback.moc"
