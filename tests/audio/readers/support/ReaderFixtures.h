#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>

// Lets GoogleTest show texts in its failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Byte-by-byte builders of tags and format headers, and the ffmpeg command-line tool for real audio.
namespace fixtures {

// ---- ID3 ----
// 128-byte ID3v1 tag; fields are cut or zero-padded to their sizes. track < 0 writes version 1.0
// (30-byte comment), otherwise version 1.1.
QByteArray id3v1(const QByteArray& title, const QByteArray& artist, const QByteArray& album = {},
    const QByteArray& year = {}, const QByteArray& comment = {}, int track = -1, int genre = 255);
// ID3v2 frame: version 2 has 3-character IDs and 24-bit sizes; version 4 writes sync-safe sizes.
QByteArray id3v2Frame(int version, const QByteArray& id, const QByteArray& content, quint8 flags2 = 0);
// A text frame: encoding byte, then the text bytes as given.
QByteArray id3v2Text(int version, const QByteArray& id, char encoding, const QByteArray& text);
// UTF-16 with a byte-order mark, little- or big-endian, with its 0 terminator.
QByteArray utf16WithBom(const QString& text, bool bigEndian = false);
// Whole tag: header (with the given flags byte), frames, then padding zeros.
QByteArray id3v2Tag(int version, const QByteArray& frames, int padding = 0, quint8 flags = 0);
QByteArray syncSafe(quint32 value);

// ---- MPEG audio ----
// Four header bytes. versionBits 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5; layerBits 3 = Layer I,
// 2 = Layer II, 1 = Layer III; mode 3 = mono.
QByteArray mpegHeader(
    int versionBits, int layerBits, int bitRateIndex, int sampleRateIndex, bool padding = false, int mode = 0);
// count frames of frameLength bytes, each the header followed by zeros.
QByteArray mpegFrames(const QByteArray& header, int frameLength, int count);
// A first frame that carries a Xing ("Xing" or "Info") or VBRI header at offset.
QByteArray xingFrame(const QByteArray& header, int frameLength, int offset, quint32 frames, quint32 bytes,
    const QByteArray& tag = "Xing");
QByteArray vbriFrame(const QByteArray& header, int frameLength, quint32 frames, quint32 bytes);

// ---- Ogg Vorbis ----
QByteArray vorbisIdentification(int channels, quint32 sampleRate, qint32 nominalBitRate);
QByteArray vorbisComments(const QByteArray& vendor, const QList<QByteArray>& comments);
// One page holding the packets given; the last packet ends on the page unless continues is set
// (then the lacing of a packet that goes on, which must be a multiple of 255 bytes). With checksum.
QByteArray oggPage(const QList<QByteArray>& packets, qint64 granule, quint32 sequence, quint8 headerType = 0,
    bool lastContinues = false);

// ---- WAV ----
QByteArray wavHeader(quint16 channels, quint32 sampleRate, quint16 bitsPerSample, quint32 riffSize);

// ---- ASF (WMA) ----
struct AsfHeader
{
    quint32 maxBitRate = 128000;
    quint64 playDuration100ns = 0; // 0: not given
    quint64 prerollMs = 0;
    quint16 channels = 2;
    quint32 sampleRate = 44100;
    quint32 bytesPerSecond = 16000;
    bool audioStream = true; // false writes a video stream type
    QString title;
    QString author;
    QString description;
};
QByteArray asfHeader(const AsfHeader& h);

// ---- Files and tools ----
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
bool ffmpegAvailable();
// Runs ffmpeg -y -v error ARGS; true when it made the file.
bool ffmpeg(const QStringList& args, const QString& output);
// Duration in seconds that ffprobe gives for the file's container; -1 on failure.
double ffprobeDuration(const QString& path);

} // namespace fixtures
