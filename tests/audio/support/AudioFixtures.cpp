#include "AudioFixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <cmath>
#include <complex>
#include <numbers>

namespace fixtures {

std::vector<float> Pcm::channel(int c, size_t first, size_t count) const
{
    std::vector<float> out;
    // A count of size_t(-1) means up to the last frame, and end is clamped to frames(). Example: 2
    // channels and 10 frames, channel(1, 8, 5) gives end 10, so it returns samples[17] and
    // samples[19]. A first at or past the end returns an empty vector.
    const size_t end = std::min(frames(), count == size_t(-1) ? frames() : first + count);
    for (size_t i = first; i < end; ++i)
        out.push_back(samples[i * size_t(channels) + size_t(c)]);
    return out;
}

bool writeToneWav(
    const QString& path, double frequency, double seconds, double amplitude, int rate, int channels, int formatCode)
{
    const quint32 frames = quint32(std::lround(seconds * rate));
    // Example: 1 s at 44100 Hz stereo gives 44100 frames, 176 400 data bytes and a RIFF size of
    // 176 436.
    const quint32 dataBytes = frames * quint32(channels) * 2;
    QByteArray data(44, '\0');
    char* h = data.data();
    memcpy(h, "RIFF", 4);
    qToLittleEndian<quint32>(36 + dataBytes, h + 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(quint16(formatCode), h + 20);
    qToLittleEndian<quint16>(quint16(channels), h + 22);
    qToLittleEndian<quint32>(quint32(rate), h + 24);
    qToLittleEndian<quint32>(quint32(rate * channels * 2), h + 28);
    qToLittleEndian<quint16>(quint16(channels * 2), h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, h + 40);
    data.resize(44 + qsizetype(dataBytes));
    char* p = data.data() + 44;
    for (quint32 i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate);
        // Scaled to 16 bits, an amplitude of 0.125 peaks at round(4095.875) = 4096.
        const auto s = qint16(std::lround(v * 32767));
        for (int c = 0; c < channels; ++c, p += 2)
            qToLittleEndian<qint16>(s, p);
    }
    QFile file(path);
    // Succeeds only if the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

bool writeSilentMp1(const QString& path, int frames)
{
    // 12 × 128000 / 48000 = 32 slots of 4 bytes: 128 bytes per frame, no padding. All bit allocations 0.
    QByteArray frame(128, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFF); // MPEG-1, Layer I, no CRC
    frame[2] = char(0x44); // 128 kbit/s, 48 kHz
    frame[3] = char(0xC0); // mono
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < frames; ++i)
        file.write(frame);
    return true;
}

bool haveFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

bool ffmpegTone(
    const QString& path, const QStringList& codecArgs, double frequency, double seconds, int rate, int channels)
{
    if (!haveFfmpeg())
        return false;
    QProcess ffmpeg;
    QStringList args { "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
        QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3").arg(frequency).arg(rate).arg(seconds) };
    // The sine source is mono; copied to both sides at full level rather than upmixed 3 dB down.
    if (channels == 2)
        args << "-af"
             << "pan=stereo|c0=c0|c1=c0";
    args << codecArgs << path;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    // The run fails if it takes longer than 60 s, exits abnormally or returns a nonzero code.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Wav:
        return QStringLiteral("wav");
    case Kind::Mp1:
        return QStringLiteral("mp1");
    case Kind::Mp2:
        return QStringLiteral("mp2");
    case Kind::Mp3Cbr:
        return QStringLiteral("mp3-cbr");
    case Kind::Mp3Vbr:
        return QStringLiteral("mp3-vbr");
    case Kind::Ogg:
        return QStringLiteral("ogg");
    case Kind::Wma:
        return QStringLiteral("wma");
    }
    // Reached only for a value outside the enum, giving an empty name.
    return {};
}

QString makeTone(const QString& dir, Kind kind, double seconds)
{
    // Mp3Cbr and Mp3Vbr share ".mp3", but kindName keeps their file names apart.
    static const char* const extensions[] = { ".wav", ".mp1", ".mp2", ".mp3", ".mp3", ".ogg", ".wma" };
    const QString path = dir + QStringLiteral("/tone-") + kindName(kind) + extensions[int(kind)];
    bool made = false;
    switch (kind) {
    case Kind::Wav:
        made = writeToneWav(path, ToneFrequency, seconds, ToneAmplitude);
        break;
    case Kind::Mp1:
        // Frames are rounded up: 1.01 s × 48000 / 384 = 126.25 gives 127 frames.
        made = writeSilentMp1(path, int(std::ceil(seconds * 48000 / 384)));
        break;
    case Kind::Mp2:
        made = ffmpegTone(path, { "-c:a", "mp2", "-b:a", "192k" }, ToneFrequency, seconds);
        break;
    case Kind::Mp3Cbr:
        // "-write_xing 0" leaves out the Xing header, so the CBR file carries no header giving its
        // length.
        made = ffmpegTone(path, { "-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0" }, ToneFrequency, seconds);
        break;
    case Kind::Mp3Vbr:
        made = ffmpegTone(path, { "-c:a", "libmp3lame", "-q:a", "4" }, ToneFrequency, seconds);
        break;
    case Kind::Ogg:
        made = ffmpegTone(path, { "-c:a", "libvorbis", "-q:a", "4" }, ToneFrequency, seconds);
        break;
    case Kind::Wma:
        made = ffmpegTone(path, { "-c:a", "wmav2", "-b:a", "128k" }, ToneFrequency, seconds);
        break;
    }
    return made ? path : QString();
}

bool readWav(const QString& path, Pcm& pcm)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (data.size() < 44 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return false;
    qsizetype pos = 12;
    while (pos + 8 <= data.size()) {
        const QByteArray id = data.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + pos + 4);
        if (id == "fmt ") {
            // Within a "fmt " chunk, the channel count is at offset 10 and the rate at 12. Every
            // sample is then read as 16 bits, whatever size the chunk states.
            pcm.channels = qFromLittleEndian<quint16>(data.constData() + pos + 10);
            pcm.rate = int(qFromLittleEndian<quint32>(data.constData() + pos + 12));
        } else if (id == "data") {
            // The count is clamped to the bytes actually present, so a data size larger than the
            // file reads what is there. The loop returns at the first "data" chunk, so "fmt " must
            // come before it.
            const qsizetype count = std::min<qsizetype>(size, data.size() - pos - 8) / 2;
            pcm.samples.resize(size_t(count));
            for (qsizetype i = 0; i < count; ++i)
                pcm.samples[size_t(i)] = qFromLittleEndian<qint16>(data.constData() + pos + 8 + 2 * i) / 32768.0f;
            return pcm.channels > 0 && pcm.rate > 0;
        }
        // Chunks are padded to an even length, so an odd size skips one more byte.
        pos += 8 + size + (size & 1);
    }
    return false;
}

double toneAmplitude(const std::vector<float>& samples, double frequency, int rate)
{
    const size_t n = samples.size();
    // Fewer than two samples would make the window's n - 1 zero.
    if (n < 2)
        return 0;
    std::complex<double> sum;
    double windowSum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n - 1));
        windowSum += w;
        sum += w * samples[i] * std::polar(1.0, -2 * std::numbers::pi * frequency * double(i) / rate);
    }
    // A real sine of amplitude A correlates with one complex exponential at A/2 times the window
    // sum, hence the factor 2. A 0.125 sine at exactly this frequency comes out near 0.125.
    return 2 * std::abs(sum) / windowSum;
}

std::vector<Range> soundRanges(const Pcm& pcm, float threshold, size_t minGap)
{
    std::vector<Range> ranges;
    const size_t frames = pcm.frames();
    for (size_t i = 0; i < frames; ++i) {
        bool loud = false;
        for (int c = 0; c < pcm.channels; ++c)
            loud = loud || std::fabs(pcm.samples[i * size_t(pcm.channels) + size_t(c)]) > threshold;
        if (!loud)
            continue;
        // Joins when the gap since the last range's end is below minGap. With minGap 10, loud
        // frames 0 to 4 give {0, 5}; then frame 12 (gap 7) extends it to {0, 13}.
        if (!ranges.empty() && i - ranges.back().end < minGap)
            ranges.back().end = i + 1;
        else
            ranges.push_back({ i, i + 1 });
    }
    return ranges;
}

} // namespace fixtures
