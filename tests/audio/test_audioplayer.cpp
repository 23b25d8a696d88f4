// The engine on the library's null and WAV outputs: modes, boxes, notices, and what is heard.
#include "AudioFixtures.h"
#include "MessageBoxes.h"
#include "AudioPlayer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using fixtures::Kind;

// Qt Test runs initTestCase once, then each private slot in declaration order with init before and
// cleanup after it. The fixtures written into m_dir at the start are shared by every test. m_boxes
// and m_kinds collect each box the engine raises, so a test can compare exact texts and kinds.
class TestAudioPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readyEngine();
    void deviceThatCannotOpen();
    void modeTransitions();
    void seeking();
    void failedOpensAndTheirBoxes();
    void endOfItemArrivesOnTheGuiThread();
    void toneVolumeAndEqualiserOnTheOutput();
    void spectrumWhilePlayingOnly();
    void everyTypePlays_data();
    void everyTypePlays();
    void extensionCaseAndLength();
    void chainedOggChangesFormat_data();
    void chainedOggChangesFormat();

private:
    // The variable is set before the engine is constructed, because the tests expect the output
    // chosen by this value: "null", or "wav:" followed by a file path that receives what is
    // played.
    std::unique_ptr<AudioPlayer> makeEngine(const QByteArray& output = "null");
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Lives for the whole run, so files written in initTestCase are still there for every test;
    // some tests add more files of their own (UPPER.WAV, output.wav).
    QTemporaryDir m_dir;
    // Box texts in the order they were raised; m_kinds holds their kinds at the same indexes.
    QStringList m_boxes;
    QList<MessageKind> m_kinds;
};

void TestAudioPlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A 1 kHz tone of 0.4 s at amplitude 0.1: the tests expect a PlayLength of 400 ms and an
    // output level of 0.1 from it.
    QVERIFY(fixtures::writeToneWav(path("tone.wav"), 1000, 0.4, 0.1));
    // Three seconds (PlayLength 3000), long enough to pause, seek and sample the spectrum while it
    // plays.
    QVERIFY(fixtures::writeToneWav(path("long.wav"), 1000, 3.0, 0.5));
    // The WAV reader does not look at the format code; no decoder knows this one.
    QVERIFY(fixtures::writeToneWav(path("unknown-codec.wav"), 1000, 0.5, 0.1, 44100, 2, 0x3456));
    // Five thousand bytes of 'x' hold no valid frame, so the readers are expected to refuse it.
    QFile bad(path("corrupt.mp3"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(5000, 'x'));
    bad.close();
    // WAV content under an extension missing from NativeFileExts: Open and GetStreamInfo are both
    // expected to refuse it.
    QVERIFY(QFile::copy(path("tone.wav"), path("tone.mpeg")));
}

// The handler records each box's kind and text. Both lists are cleared first, so a test's
// assertions see only its own boxes.
void TestAudioPlayer::init()
{
    m_boxes.clear();
    m_kinds.clear();
    setMessageBoxHandler([this](MessageKind kind, const QString& text) {
        m_kinds << kind;
        m_boxes << text;
        return true;
    });
}

void TestAudioPlayer::cleanup()
{
    // The handler captures this, so it is removed after each test. The output goes back to "null"
    // so a test that chose a WAV file leaves no such setting behind.
    setMessageBoxHandler(nullptr);
    qputenv("RFPA_AUDIO_OUTPUT", "null");
}

std::unique_ptr<AudioPlayer> TestAudioPlayer::makeEngine(const QByteArray& output)
{
    qputenv("RFPA_AUDIO_OUTPUT", output);
    return std::make_unique<AudioPlayer>();
}

void TestAudioPlayer::readyEngine()
{
    auto engine = makeEngine();
    QVERIFY(engine->PlayerReady());
    QCOMPARE(engine->LibVersion(), QStringLiteral("2.0"));
    QCOMPARE(AudioPlayer::Version(), QStringLiteral("1.5"));
    QVERIFY(engine->EffectsReady());
    QVERIFY(engine->WMAReady());
    // The exact list, in order, each entry followed by a semicolon.
    QCOMPARE(engine->NativeFileExts(), QStringLiteral("*.wav;*.mp1;*.mp2;*.mp3;*.ogg;*.wma;"));
    QCOMPARE(engine->PluginFileExts(), QString());
    QCOMPARE(engine->Mode(), pmNone);
    // 255 is the top of the volume range; SetVolume(128) later gives 128/255 of the level.
    QCOMPARE(engine->Volume(), 255u);
    QCOMPARE(engine->Position(), 0u);
    QCOMPARE(engine->PlayLength(), 0u);
    QVERIFY(!engine->Seekable());
    QVERIFY(m_boxes.isEmpty());

    // The one device is taken: a second engine cannot initialise it, and freeing that one leaves the
    // first playing.
    {
        AudioPlayer second;
        QVERIFY(!second.PlayerReady());
        QCOMPARE(second.LibVersion(), QString());
    }
    QVERIFY(engine->Open(path("tone.wav")));
    engine->Play();
    QCOMPARE(engine->Mode(), pmPlaying);
}

void TestAudioPlayer::deviceThatCannotOpen()
{
    // The target folder does not exist, so the WAV output cannot be created. Construction itself
    // raises the box, before any Open.
    auto engine = makeEngine("wav:" + path("no-such-folder/out.wav").toUtf8());
    QCOMPARE(m_boxes, QStringList { QStringLiteral("Can't initialize device\r\n(error code: 23)") });
    QCOMPARE(m_kinds, QList<MessageKind> { MessageKind::SystemError });
    QVERIFY(!engine->PlayerReady());
    QCOMPARE(engine->LibVersion(), QString());
    QCOMPARE(engine->NativeFileExts(), QString());
    m_boxes.clear();
    m_kinds.clear();
    // Open on an engine that is not ready fails with a confirm box, not a system error, and the
    // mode stays pmNone.
    QVERIFY(!engine->Open(path("tone.wav")));
    QCOMPARE(m_boxes, QStringList { QStringLiteral("Player is not ready !") });
    QCOMPARE(m_kinds, QList<MessageKind> { MessageKind::SystemConfirm });
    QCOMPARE(engine->Mode(), pmNone);
}

void TestAudioPlayer::modeTransitions()
{
    auto engine = makeEngine();
    // Play and Stop with nothing open leave the mode at pmNone, not pmStopped.
    engine->Play(); // nothing open
    engine->Stop();
    QCOMPARE(engine->Mode(), pmNone);
    QVERIFY(engine->Open(path("long.wav")));
    QCOMPARE(engine->Mode(), pmReady);
    QCOMPARE(engine->ChannelType(), ctStream);
    QCOMPARE(engine->PlayLength(), 3000u);
    engine->Pause(true); // not playing: no effect
    QCOMPARE(engine->Mode(), pmReady);
    engine->Play();
    QCOMPARE(engine->Mode(), pmPlaying);
    // QTRY polls until the position passes 150 ms, which shows that playback really advances on
    // the null output.
    QTRY_VERIFY(engine->Position() >= 150);

    engine->Pause(true);
    QCOMPARE(engine->Mode(), pmPaused);
    // Taken once the mode is pmPaused; it must stay the same over the 150 ms wait.
    const quint32 pausedAt = engine->Position();
    QTest::qWait(150);
    QCOMPARE(engine->Position(), pausedAt);
    engine->Stop(); // no effect while paused
    QCOMPARE(engine->Mode(), pmPaused);
    engine->Play(); // resumes
    QCOMPARE(engine->Mode(), pmPlaying);
    QTRY_VERIFY(engine->Position() > pausedAt);
    engine->Pause(false); // already playing
    QCOMPARE(engine->Mode(), pmPlaying);

    engine->Stop();
    QCOMPARE(engine->Mode(), pmStopped);
    engine->Play(); // from the beginning
    QCOMPARE(engine->Mode(), pmPlaying);
    // After Stop, Play starts at the beginning. The 100 ms margin covers what has played before
    // the position is read.
    QVERIFY2(engine->Position() < 100, qPrintable(QString::number(engine->Position())));

    engine->Pause(true);
    // Open is accepted while paused and replaces the item. It resets the mode to pmReady, the
    // length to 400 and the position to 0.
    QVERIFY(engine->Open(path("tone.wav"))); // from any mode
    QCOMPARE(engine->Mode(), pmReady);
    QCOMPARE(engine->PlayLength(), 400u);
    QCOMPARE(engine->Position(), 0u);
    QVERIFY(m_boxes.isEmpty());
}

void TestAudioPlayer::seeking()
{
    auto engine = makeEngine();
    QVERIFY(engine->Open(path("long.wav")));
    QVERIFY(engine->Seekable());
    // Any target above PlayLength (3000) is dropped without a box, so the position stays at 0.
    engine->SetPosition(3001); // past the end: ignored
    QCOMPARE(engine->Position(), 0u);
    engine->SetPosition(1000);
    QCOMPARE(engine->Position(), 1000u);
    engine->Play();
    QTest::qWait(100);
    // Started at 1000 ms and waited about 100 ms. The upper bound of 1500 leaves room for timer
    // slack but would catch playback that had restarted from 0 or run ahead.
    QVERIFY(engine->Position() > 1000 && engine->Position() < 1500);
    engine->SetPosition(2500);
    // A seek during playback moves the position at once; it does not wait for the next buffer.
    QVERIFY(engine->Position() >= 2500 && engine->Position() < 2600);
    engine->SetPosition(3000); // the very end is allowed
    // Seeking exactly to the length ends the item, so the mode turns to pmStopped and the position
    // stays at the end.
    QTRY_COMPARE(engine->Mode(), pmStopped);
    QCOMPARE(engine->Position(), 3000u);
}

void TestAudioPlayer::failedOpensAndTheirBoxes()
{
    auto engine = makeEngine();
    QVERIFY(engine->Open(path("long.wav")));
    engine->Play();

    // Refused by the readers: the song that plays goes on.
    for (const QString& name : { path("corrupt.mp3"), path("tone.mpeg"), path("missing.wav") }) {
        m_boxes.clear();
        QVERIFY(!engine->Open(name));
        QCOMPARE(m_boxes, QStringList { QStringLiteral("Invalid stream file (") + name + QStringLiteral(") !") });
        QCOMPARE(engine->Mode(), pmPlaying);
        QCOMPARE(engine->StreamInfo().fileName, path("long.wav"));
    }
    const quint32 before = engine->Position();
    // The position still moves, so the failed opens did not stall the playing item.
    QTRY_VERIFY(engine->Position() > before);

    // Read as valid, but no decoder plays it: the previous item is gone, the mode is left as it was.
    m_boxes.clear();
    // The header's unknown format code gets past the reader but not the decoders. The failure
    // comes after the old item has been released, which gives ctNone and a zero position and
    // length, while the mode still reads pmPlaying.
    QVERIFY(!engine->Open(path("unknown-codec.wav")));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes[0].startsWith(QStringLiteral("Can't play the file\r\n(error code: ")), qPrintable(m_boxes[0]));
    QVERIFY(m_boxes[0].endsWith(')'));
    QCOMPARE(engine->ChannelType(), ctNone);
    QCOMPARE(engine->Mode(), pmPlaying);
    QCOMPARE(engine->Position(), 0u);
    QCOMPARE(engine->PlayLength(), 0u);
    // With no channel, Play does nothing, yet Stop still sets pmStopped.
    engine->Play(); // nothing to play
    engine->Stop();
    QCOMPARE(engine->Mode(), pmStopped);

    // URLs.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString closedPort = QString::number(probe.serverPort());
    probe.close();
    const QString wmaUrl = "http://127.0.0.1:" + closedPort + "/song.wma";
    const QString mp3Url = "http://127.0.0.1:" + closedPort + "/song.mp3";
    m_boxes.clear();
    // Each failed URL raises exactly one box, in call order: the WMA URL reports the input plug-in
    // and the MP3 URL the stream. Neither leaves a channel behind.
    QVERIFY(!engine->Open(wmaUrl));
    QVERIFY(!engine->Open(mp3Url));
    QCOMPARE(m_boxes,
        (QStringList { QStringLiteral("Input plug-in for ASF (or WMA) file is not loaded."),
            QStringLiteral("Can't play the specified URL stream : ") + mp3Url }));
    QCOMPARE(engine->ChannelType(), ctNone);
}

void TestAudioPlayer::endOfItemArrivesOnTheGuiThread()
{
    auto engine = makeEngine();
    QThread* thread = nullptr;
    TPlayerMode modeAtEnd = pmNone;
    int ends = 0;
    // The slot records the thread it runs on and the mode at that moment. Because this is the
    // context object, an emission from another thread is queued onto the test's thread.
    connect(engine.get(), &AudioEngine::OnPlayEnd, this, [&] {
        thread = QThread::currentThread();
        modeAtEnd = engine->Mode();
        ++ends;
    });
    QVERIFY(engine->Open(path("tone.wav")));
    engine->Play();
    // tone.wav lasts 0.4 s, so 5 s is ample for the end to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 5000);
    QCOMPARE(thread, QThread::currentThread());
    // By the time the signal is handled, the mode is already pmStopped and the position rests at
    // the full 400 ms.
    QCOMPARE(modeAtEnd, pmStopped);
    QCOMPARE(engine->Mode(), pmStopped);
    QCOMPARE(engine->Position(), 400u);

    // Play after the end starts again from the beginning and ends again.
    engine->Play();
    // Play after a natural end starts from the beginning again.
    QVERIFY(engine->Position() < 100);
    QCOMPARE(engine->Mode(), pmPlaying);
    QTRY_COMPARE_WITH_TIMEOUT(ends, 2, 5000);

    // A user stop is not an end.
    engine->Play();
    engine->Stop();
    // 600 ms is longer than the 400 ms item, so an end wrongly reported after Stop would have
    // arrived by now.
    QTest::qWait(600);
    QCOMPARE(ends, 2);
}

void TestAudioPlayer::toneVolumeAndEqualiserOnTheOutput()
{
    const QString out = path("output.wav");
    {
        // The engine lives only in this block, so it is destroyed before the output file is read
        // back.
        auto engine = makeEngine("wav:" + out.toUtf8());
        QVERIFY(engine->PlayerReady());
        int ends = 0;
        connect(engine.get(), &AudioEngine::OnPlayEnd, this, [&] { ++ends; });
        // Each call plays the open item from the start and waits for one more end. The 150 ms
        // pause leaves silence in the file, which separates the pieces for soundRanges.
        auto playToEnd = [&] {
            const int before = ends;
            engine->Play();
            QTRY_COMPARE_WITH_TIMEOUT(ends, before + 1, 5000);
            QTest::qWait(150); // silence between the pieces
        };
        // Turned on with nothing open: only stored, the next Open installs the bands. 20 dB is held to 15.
        engine->SetSoundEffects(seEqualizer);
        // Ten band gains; per the piece notes, index 4 is the 1 kHz band that the tone sits in.
        engine->SetEQGains({ 0, 0, 0, 0, 20, 0, 0, 0, 0, 0 });
        QVERIFY(engine->Open(path("tone.wav")));
        playToEnd(); // 1: 1 kHz band +15 dB
        engine->SetSoundEffects(0);
        playToEnd(); // 2: equaliser off
        engine->SetVolume(128);
        playToEnd(); // 3: half volume
        engine->SetVolume(255);
        engine->SetSoundEffects(seEqualizer);
        // Index 9 is the 14 kHz band, so the 1 kHz tone should come out at its plain level of 0.1.
        engine->SetEQGains({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 15 });
        playToEnd(); // 4: only the 14 kHz band raised
    }
    fixtures::Pcm pcm;
    QVERIFY(fixtures::readWav(out, pcm));
    QCOMPARE(pcm.rate, 44100);
    QCOMPARE(pcm.channels, 2);
    const std::vector<fixtures::Range> pieces = fixtures::soundRanges(pcm, 0.01f, 2000);
    // One sound range per playToEnd call; a silence that failed to separate two pieces would give
    // fewer.
    QCOMPARE(pieces.size(), size_t(4));
    // The expected levels are 0.1·10^(15/20) ≈ 0.562 for +15 dB, then 0.1, then 0.1·128/255 ≈
    // 0.0502, then 0.1.
    const double expected[] = { 0.1 * std::pow(10.0, 15 / 20.0), 0.1, 0.1 * 128 / 255, 0.1 };
    for (size_t i = 0; i < pieces.size(); ++i) {
        const size_t length = pieces[i].end - pieces[i].first;
        // Each piece should last 0.4 s × 44100 = 17640 frames, within 500.
        QVERIFY2(std::abs(double(length) - 0.4 * 44100) < 500, qPrintable(QString::number(length)));
        for (int c = 0; c < 2; ++c) {
            // Only the middle half is measured, away from the piece's edges. For 17640 frames it
            // starts at 4410 and takes 8820 frames.
            const std::vector<float> middle = pcm.channel(c, pieces[i].first + length / 4, length / 2);
            const double level = fixtures::toneAmplitude(middle, 1000, 44100);
            // A 3% tolerance: for piece 1 the level must fall within about 0.562 ± 0.017.
            QVERIFY2(std::abs(level - expected[i]) < 0.03 * expected[i],
                qPrintable(
                    QStringLiteral("piece %1 channel %2: %3, expected %4").arg(i).arg(c).arg(level).arg(expected[i])));
            // 3 kHz is the third harmonic of the tone; energy there would mean the tone was
            // distorted on the way out.
            QVERIFY(fixtures::toneAmplitude(middle, 3000, 44100) < 0.01 * expected[i]);
        }
    }
    // Silence before, between and after the pieces is part of the output too.
    QVERIFY(pieces.front().first > 0);
    QVERIFY(pieces.back().end < pcm.frames());
}

void TestAudioPlayer::spectrumWhilePlayingOnly()
{
    auto engine = makeEngine();
    QList<TBandOut> frames;
    connect(engine.get(), &AudioEngine::OnNewFFTData, this, [&](const TBandOut& levels) { frames << levels; });
    QVERIFY(engine->Open(path("long.wav")));
    engine->Play();
    // Waits for several frames so the last one comes from steady playback.
    QTRY_VERIFY(frames.size() >= 4);
    const TBandOut last = frames.last();
    // 1 kHz is FFT bin 11.6, in band 4 (bins 7..12).
    const auto loudest = std::max_element(last.begin(), last.end()) - last.begin();
    QCOMPARE(loudest, 4);
    // The level in the tone's band must also pass 40, not merely be the highest.
    QVERIFY2(last[4] > 40, qPrintable(QString::number(last[4])));

    engine->Pause(true);
    // The short wait lets frames already on their way arrive before the count is taken, so only
    // later frames count as sent while paused.
    QTest::qWait(60);
    const qsizetype whilePaused = frames.size();
    QTest::qWait(150);
    QCOMPARE(frames.size(), whilePaused);
    engine->Pause(false);
    // Resuming must bring more than two new frames.
    QTRY_VERIFY(frames.size() > whilePaused + 2);

    engine->Stop();
    // As with pause: let frames already on their way arrive, then expect no more after the stop.
    QTest::qWait(60);
    const qsizetype whileStopped = frames.size();
    QTest::qWait(150);
    QCOMPARE(frames.size(), whileStopped);
}

void TestAudioPlayer::everyTypePlays_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channelType");
    // Every type is expected on ctStream except WMA, which is expected on ctWMAStream.
    for (Kind kind : { Kind::Wav, Kind::Mp1, Kind::Mp2, Kind::Mp3Cbr, Kind::Mp3Vbr, Kind::Ogg, Kind::Wma })
        QTest::newRow(qPrintable(fixtures::kindName(kind)))
            << int(kind) << int(kind == Kind::Wma ? ctWMAStream : ctStream);
}

void TestAudioPlayer::everyTypePlays()
{
    QFETCH(int, kind);
    QFETCH(int, channelType);
    // Only WAV and MP1 fixtures are made without the ffmpeg tool.
    if (Kind(kind) != Kind::Wav && Kind(kind) != Kind::Mp1 && !fixtures::haveFfmpeg())
        QSKIP("the ffmpeg tool makes this fixture");
    const QString file = fixtures::makeTone(m_dir.path(), Kind(kind), 2.0);
    QVERIFY(!file.isEmpty());
    auto engine = makeEngine();
    QVERIFY2(engine->Open(file), qPrintable(m_boxes.join('|')));
    QCOMPARE(int(engine->ChannelType()), channelType);
    // Within the two frames of encoder delay and padding that MPEG audio without a LAME tag keeps.
    QVERIFY2(std::abs(int(engine->PlayLength()) - 2000) <= 60, qPrintable(QString::number(engine->PlayLength())));
    QCOMPARE(engine->StreamInfo().fileName, file);
    engine->Play();
    QTRY_VERIFY(engine->Position() > 100);
    QCOMPARE(engine->Mode(), pmPlaying);
}

void TestAudioPlayer::extensionCaseAndLength()
{
    auto engine = makeEngine();
    // An uppercase copy checks that extension matching ignores case.
    QVERIFY(QFile::copy(path("tone.wav"), path("UPPER.WAV")));
    TStreamInfo info;
    // GetStreamInfo reads a file without opening it for play. The title it gives is the bare file
    // name.
    QVERIFY(engine->GetStreamInfo(path("UPPER.WAV"), info));
    QCOMPARE(info.duration, 400u);
    QCOMPARE(info.title, QStringLiteral("UPPER.WAV"));
    // On refusal, info still carries the path but has a duration of 0.
    QVERIFY(!engine->GetStreamInfo(path("tone.mpeg"), info));
    QCOMPARE(info.fileName, path("tone.mpeg"));
    QCOMPARE(info.duration, 0u);
    QVERIFY(engine->Open(path("UPPER.WAV")));
    QCOMPARE(engine->StreamInfo().duration, 400u);
}

void TestAudioPlayer::chainedOggChangesFormat_data()
{
    QTest::addColumn<bool>("monoFirst");
    QTest::newRow("mono 22.05 kHz, then stereo 44.1 kHz") << true;
    QTest::newRow("stereo 44.1 kHz, then mono 22.05 kHz") << false;
}

// Two Ogg files one after the other make one chained stream whose format changes where they meet. The
// mono part is a 440 Hz tone on both sides; the stereo part a 880 Hz tone on the left side alone.
void TestAudioPlayer::chainedOggChangesFormat()
{
    QFETCH(bool, monoFirst);
    if (!fixtures::haveFfmpeg())
        QSKIP("the ffmpeg tool makes this fixture");
    // Mono at 22050 Hz, so the stream changes both its rate and its channel count where the parts
    // meet.
    QVERIFY(fixtures::ffmpegTone(path("mono.ogg"), { "-c:a", "libvorbis" }, 440, 1.0, 22050, 1));
    // The pan filter sends the one input channel to the left only, leaving the right channel
    // silent.
    QVERIFY(
        fixtures::ffmpegTone(path("left.ogg"), { "-af", "pan=stereo|c0=c0", "-c:a", "libvorbis" }, 880, 1.0, 44100, 1));
    // Appending the raw bytes of two complete Ogg files gives a chained stream.
    QByteArray chained;
    for (const QString& part :
        monoFirst ? QStringList { "mono.ogg", "left.ogg" } : QStringList { "left.ogg", "mono.ogg" }) {
        QFile file(path(part));
        QVERIFY(file.open(QIODevice::ReadOnly));
        chained += file.readAll();
    }
    const QString chainedPath = path("chained.ogg");
    QFile file(chainedPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(chained);
    file.close();

    const QString out = path("chained-output.wav");
    {
        auto engine = makeEngine("wav:" + out.toUtf8());
        QVERIFY2(engine->Open(chainedPath), qPrintable(m_boxes.join('|')));
        QSignalSpy ends(engine.get(), &AudioEngine::OnPlayEnd);
        engine->Play();
        // Two seconds of sound; 6 s allows for slow decoding.
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 6000);
    }
    fixtures::Pcm pcm;
    QVERIFY(fixtures::readWav(out, pcm));
    const std::vector<fixtures::Range> sound = fixtures::soundRanges(pcm, 0.01f, 4000);
    // A single sound range means there is no gap where the format changes.
    QCOMPARE(sound.size(), size_t(1));
    const size_t length = sound[0].end - sound[0].first;
    // Two seconds at 44100 Hz is 88200 frames, within 2000.
    QVERIFY2(std::abs(double(length) - 2 * 44100) < 2000, qPrintable(QString::number(length)));
    // The middle half of each part.
    const size_t quarter = 44100 / 4;
    // Each part is one second (44100 frames). The window starts a quarter second (11025 frames)
    // into its part and spans 22050 frames.
    const size_t monoStart = sound[0].first + (monoFirst ? quarter : 44100 + quarter);
    const size_t leftStart = sound[0].first + (monoFirst ? 44100 + quarter : quarter);
    for (int c = 0; c < 2; ++c) {
        // The mono part must reach both channels at full tone level, not halved.
        const double mono = fixtures::toneAmplitude(pcm.channel(c, monoStart, 2 * quarter), 440, 44100);
        QVERIFY2(std::abs(mono - fixtures::ToneAmplitude) < 0.1 * fixtures::ToneAmplitude,
            qPrintable(QStringLiteral("mono part, channel %1: %2").arg(c).arg(mono)));
        const std::vector<float> stereoPart = pcm.channel(c, leftStart, 2 * quarter);
        const double left = fixtures::toneAmplitude(stereoPart, 880, 44100);
        const double expected = c == 0 ? fixtures::ToneAmplitude : 0.0;
        QVERIFY2(std::abs(left - expected) < 0.1 * fixtures::ToneAmplitude,
            qPrintable(QStringLiteral("stereo part, channel %1: %2").arg(c).arg(left)));
        // No 440 Hz tone may leak into the stereo part.
        QVERIFY(fixtures::toneAmplitude(stereoPart, 440, 44100) < 0.01);
    }
}

// QTEST_GUILESS_MAIN runs a core application without a GUI. QTRY and qWait spin its event loop,
// which delivers the engine's queued signals.
QTEST_GUILESS_MAIN(TestAudioPlayer)
#include "test_audioplayer.moc"
