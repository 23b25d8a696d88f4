#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Sound files made by the tests themselves, and the measurements that check what was played.
namespace fixtures {

// A 16-bit PCM WAV file of a sine, the same on every channel. formatCode 1 is PCM.
bool writeToneWav(const QString& path, double frequency, double seconds, double amplitude, int rate = 44100,
    int channels = 2, int formatCode = 1);
// An MPEG-1 Layer I file of silent frames at 48 kHz, 128 kbit/s, mono (no encoder makes Layer I).
bool writeSilentMp1(const QString& path, int frames);
// A tone made by the ffmpeg command-line tool with the given codec arguments; false when the tool is
// missing or fails.
bool ffmpegTone(const QString& path, const QStringList& codecArgs, double frequency, double seconds, int rate = 44100,
    int channels = 2);
bool haveFfmpeg();

// One tone file of each type the engine plays: a 1 kHz sine of amplitude 1/8 (as ffmpeg's sine source
// makes it), except MP1, which is silence.
enum class Kind { Wav, Mp1, Mp2, Mp3Cbr, Mp3Vbr, Ogg, Wma };
constexpr double ToneFrequency = 1000;
constexpr double ToneAmplitude = 0.125;
// Writes the file into dir as "tone-<kind><ext>"; returns its path, or an empty string on failure.
QString makeTone(const QString& dir, Kind kind, double seconds);
QString kindName(Kind kind);

struct Pcm
{
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved, -1..1
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
    std::vector<float> channel(int c, size_t first = 0, size_t count = size_t(-1)) const;
};
bool readWav(const QString& path, Pcm& pcm);

// Amplitude of the sine of this frequency in the samples (Hann-windowed single-bin DFT).
double toneAmplitude(const std::vector<float>& samples, double frequency, int rate);

// [first, end) frame ranges where the sound is above the threshold, joined across gaps shorter than minGap.
struct Range
{
    size_t first;
    size_t end;
};
std::vector<Range> soundRanges(const Pcm& pcm, float threshold, size_t minGap);

} // namespace fixtures
