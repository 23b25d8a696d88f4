// The fake engine that playback tests use must keep the real engine's rules: both run the same
// sequences of calls and must end each step in the same mode, with the same volume and boxes.
#include "AudioFixtures.h"
#include "FakeAudioEngine.h"
#include "MessageBoxes.h"
#include "AudioPlayer.h"

#include <QTemporaryDir>
#include <QTest>

class TestFakeEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { setMessageBoxHandler(nullptr); }
    void followsTheRealEngine_data();
    void followsTheRealEngine();

private:
    QStringList run(AudioEngine& engine, const QString& script);

    QTemporaryDir m_dir;
};

void TestFakeEngine::initTestCase()
{
    qputenv("RFPA_AUDIO_OUTPUT", "null");
    QVERIFY(fixtures::writeToneWav(m_dir.filePath("a.wav"), 1000, 2.0, 0.1));
    QVERIFY(fixtures::writeToneWav(m_dir.filePath("b.wav"), 500, 1.0, 0.1));
    QVERIFY(fixtures::writeToneWav(m_dir.filePath("odd.wav"), 1000, 1.0, 0.1, 44100, 2, 0x3456));
}

// Steps: "open:NAME", "play", "pause", "resume", "stop", "seek:MS", "volume:N". After each step one line:
// mode, volume, position rounded down to whole seconds, and the boxes shown during the step.
QStringList TestFakeEngine::run(AudioEngine& engine, const QString& script)
{
    QStringList boxes;
    setMessageBoxHandler([&boxes](MessageKind, const QString& text) {
        boxes << text.section('\r', 0, 0); // error codes are the library's own
        return true;
    });
    QStringList trace;
    for (const QString& step : script.split(' ')) {
        const QString op = step.section(':', 0, 0);
        const QString arg = step.section(':', 1);
        if (op == "open")
            engine.Open(m_dir.filePath(arg));
        else if (op == "play")
            engine.Play();
        else if (op == "pause")
            engine.Pause(true);
        else if (op == "resume")
            engine.Pause(false);
        else if (op == "stop")
            engine.Stop();
        else if (op == "seek")
            engine.SetPosition(arg.toUInt());
        else if (op == "volume")
            engine.SetVolume(quint32(arg.toInt()));
        trace << QStringLiteral("%1 %2 %3 %4 [%5]")
                     .arg(step)
                     .arg(int(engine.Mode()))
                     .arg(engine.Volume())
                     .arg(engine.Position() / 1000)
                     .arg(boxes.join('|'));
        boxes.clear();
    }
    return trace;
}

void TestFakeEngine::followsTheRealEngine_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("play pause stop") << "open:a.wav play pause stop resume stop play stop pause";
    QTest::newRow("reopen from each mode") << "play open:a.wav play open:b.wav pause open:a.wav stop open:b.wav";
    QTest::newRow("refused files keep the item") << "open:a.wav play open:missing.mp3 open:a.mpeg stop play";
    QTest::newRow("undecodable file releases it") << "open:a.wav play open:odd.wav play stop pause resume";
    QTest::newRow("seeking") << "seek:1000 open:a.wav seek:1500 seek:5000 play stop seek:1200";
    QTest::newRow("volume") << "volume:300 volume:-1 volume:0 open:a.wav volume:128";
}

void TestFakeEngine::followsTheRealEngine()
{
    QFETCH(QString, script);
    AudioPlayer real;
    QVERIFY(real.PlayerReady());
    FakeAudioEngine fake;
    for (const char* name : { "a.wav", "b.wav" }) {
        TStreamInfo info;
        QVERIFY(real.GetStreamInfo(m_dir.filePath(name), info));
        fake.addFile(m_dir.filePath(name), info);
    }
    TStreamInfo odd;
    QVERIFY(real.GetStreamInfo(m_dir.filePath("odd.wav"), odd));
    fake.addUnplayableFile(m_dir.filePath("odd.wav"), odd);
    QCOMPARE(run(fake, script), run(real, script));
}

QTEST_GUILESS_MAIN(TestFakeEngine)
#include "test_fake_engine.moc"
