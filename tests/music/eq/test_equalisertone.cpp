/*
 * Plays a generated WAV through the real AudioPlayer with its output redirected to a WAV
 * recording, switching the equaliser between three runs, then analyses what was recorded.
 * writeTwoTones builds the input, readLeft recovers the left channel, soundStarts finds where each
 * run begins and levelDb measures one frequency with a Hann-windowed single-bin transform. The
 * checks expect 1 kHz at the input amplitude with the equaliser off, 12 dB higher with band 5
 * raised, 80 Hz unchanged, and both back to the first run's level after switching off.
 */
#include "Equaliser.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "AudioPlayer.h"

#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

// A two-tone file (80 Hz and 1 kHz) played three times through the engine's WAV output: equaliser off,
// on with band 5 (1 kHz) at +12 dB, and off again. The level of each tone is measured in the middle of
// each played stretch of the recording.
namespace {
constexpr int kRate = 44100;
// 0.6 s at 44100 Hz gives 26460 frames.
constexpr double kToneSeconds = 0.6;
constexpr double kAmplitude = 0.1; // each tone; +12 dB on one of them stays far from clipping

void writeTwoTones(const QString& path)
{
    const int frames = int(kRate * kToneSeconds);
    QByteArray pcm;
    QDataStream out(&pcm, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double v
            = kAmplitude * (std::sin(2 * std::numbers::pi * 80 * t) + std::sin(2 * std::numbers::pi * 1000 * t));
        // Both tones together peak near 0.2, about 6553 in 16-bit samples.
        const auto sample = qint16(std::lround(v * 32767));
        // The same sample goes to left and right, making a stereo frame of 4 bytes.
        out << sample << sample;
    }
    QByteArray wav;
    QDataStream header(&wav, QIODevice::WriteOnly);
    header.setByteOrder(QDataStream::LittleEndian);
    header.writeRawData("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: the 36 header bytes that follow plus
    // the data.
    header << quint32(36 + pcm.size());
    header.writeRawData("WAVEfmt ", 8);
    // PCM format 1, 2 channels, 44100 Hz, 176400 bytes per second (4 per frame), 4-byte frames, 16
    // bits.
    header << quint32(16) << quint16(1) << quint16(2) << quint32(kRate) << quint32(kRate * 4) << quint16(4)
           << quint16(16);
    header.writeRawData("data", 4);
    header << quint32(pcm.size());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(wav + pcm);
}

// Left channel of a 16-bit stereo recording, as floats.
std::vector<float> readLeft(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Skips the "data" tag and its 4-byte size to reach the first sample.
    const int data = int(bytes.indexOf("data")) + 8;
    std::vector<float> left;
    // Steps one stereo frame at a time and decodes only its first, little-endian sample; a
    // trailing partial frame is dropped.
    for (qsizetype i = data; i + 3 < bytes.size(); i += 4)
        left.push_back(float(qint16(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8))) / 32768.0f);
    return left;
}

// Start indices of the stretches of sound, separated by at least 50 ms of silence.
std::vector<size_t> soundStarts(const std::vector<float>& samples)
{
    // 441 samples, 10 ms per block.
    constexpr size_t block = kRate / 100;
    std::vector<size_t> starts;
    // Starting at 5 lets sound in the very first block count as a start.
    size_t quietBlocks = 5;
    for (size_t b = 0; (b + 1) * block <= samples.size(); ++b) {
        float peak = 0;
        for (size_t i = b * block; i < (b + 1) * block; ++i)
            peak = std::max(peak, std::abs(samples[i]));
        if (peak > 0.01f) {
            // A block above 0.01 begins a new stretch only after five quiet blocks, 50 ms of
            // silence.
            if (quietBlocks >= 5)
                starts.push_back(b * block);
            quietBlocks = 0;
        } else {
            ++quietBlocks;
        }
    }
    return starts;
}

// Level in dB of one frequency over a Hann-windowed stretch.
double levelDb(const std::vector<float>& samples, size_t from, size_t count, double frequency)
{
    double re = 0;
    double im = 0;
    for (size_t n = 0; n < count; ++n) {
        // A Hann window has mean 0.5, and a real sine's energy splits between two bins, so the raw
        // sum is about amplitude × count / 4.
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(n) / double(count - 1));
        const double phase = 2 * std::numbers::pi * frequency * double(n) / kRate;
        re += w * samples[from + n] * std::cos(phase);
        im -= w * samples[from + n] * std::sin(phase);
    }
    // Multiplying by 4 / count undoes that: amplitude 0.1 gives 20·log10(0.1) = -20 dB.
    return 20 * std::log10(std::hypot(re, im) * 4 / double(count));
}
} // namespace

class TestEqualiserTone : public QObject
{
    Q_OBJECT

private slots:
    void band5RaisesOneKilohertzOnlyAndOffRestoresIt()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        setExeDir(dir.path());
        setMessageBoxHandler([](MessageKind, const QString& text) {
            qWarning() << "message box:" << text;
            return true;
        });
        const QString tone = dir.filePath("tones.wav");
        const QString recording = dir.filePath("out.wav");
        writeTwoTones(tone);
        // The player reads this variable when it is created, so it must be set before the inner
        // scope.
        qputenv("RFPA_AUDIO_OUTPUT", "wav:" + recording.toLocal8Bit());
        {
            AudioPlayer player;
            QVERIFY(player.PlayerReady());
            QVERIFY(player.EffectsReady());
            Equaliser eq;
            eq.setEngine(&player);
            QSignalSpy ended(&player, &AudioEngine::OnPlayEnd);
            auto playOnce = [&] {
                QVERIFY(player.Open(tone));
                player.Play();
                // Waits up to 5 s for the end-of-play signal.
                QVERIFY(ended.wait(5000));
                QTest::qWait(120); // a gap of silence between the stretches
            };
            playOnce();
            // Band 5 (index 4) is raised before the equaliser goes on, so the second run plays
            // with +12 dB at 1 kHz.
            eq.setValue(4, 12, false);
            eq.toggle();
            QVERIFY(eq.isOn());
            playOnce();
            eq.toggle();
            QVERIFY(!eq.isOn());
            playOnce();
        }
        // The inner scope has ended the player's lifetime before the recording is read.
        qputenv("RFPA_AUDIO_OUTPUT", "null");

        const std::vector<float> left = readLeft(recording);
        const std::vector<size_t> starts = soundStarts(left);
        // The 120 ms gaps exceed the 50 ms that soundStarts needs, so exactly three stretches are
        // expected.
        QCOMPARE(starts.size(), size_t(3));
        // Past the filter's settling, well before the tone ends.
        const size_t skip = kRate / 8;
        // 11025 samples (0.25 s) from 5512 onwards end near 0.375 s, inside the 0.6 s tone.
        const size_t count = kRate / 4;
        double at1k[3];
        double at80[3];
        for (size_t run = 0; run < 3; ++run) {
            QVERIFY(starts[run] + skip + count <= left.size());
            at1k[run] = levelDb(left, starts[run] + skip, count, 1000);
            at80[run] = levelDb(left, starts[run] + skip, count, 80);
        }
        qInfo("1 kHz: %.2f / %.2f / %.2f dB, 80 Hz: %.2f / %.2f / %.2f dB (off / on / off)", at1k[0], at1k[1], at1k[2],
            at80[0], at80[1], at80[2]);
        const double off = 20 * std::log10(kAmplitude);
        QVERIFY2(std::abs(at1k[0] - off) < 1.0, qPrintable(QString::number(at1k[0])));
        QVERIFY2(std::abs(at1k[1] - at1k[0] - 12) <= 1.0, qPrintable(QString::number(at1k[1] - at1k[0])));
        QVERIFY2(std::abs(at80[1] - at80[0]) <= 1.0, qPrintable(QString::number(at80[1] - at80[0])));
        // Switching off should restore the first run almost exactly, hence 0.1 dB instead of 1 dB.
        QVERIFY2(std::abs(at1k[2] - at1k[0]) <= 0.1, qPrintable(QString::number(at1k[2] - at1k[0])));
        QVERIFY2(std::abs(at80[2] - at80[0]) <= 0.1, qPrintable(QString::number(at80[2] - at80[0])));
    }
};

QTEST_MAIN(TestEqualiserTone)
#include "test_equalisertone.moc"
