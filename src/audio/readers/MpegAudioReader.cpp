#include "MpegAudioReader.h"

#include "FileSource.h"
#include "MemorySource.h"
#include "ReaderUtil.h"
#include "RoundHalfEven.h"

#include <cstring>

using namespace readerutil;

namespace {
struct FrameHeader
{
    int version = 0; // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
    int layer = 0; // 1..3
    int bitRate = 0; // kbit/s
    int sampleRate = 0;
    bool padding = false;
    int mode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
};

constexpr int BitRates[5][16] = {
    { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0 }, // MPEG-1 Layer I
    { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0 }, // MPEG-1 Layer II
    { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 }, // MPEG-1 Layer III
    { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0 }, // MPEG-2/2.5 Layer I
    { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 }, // MPEG-2/2.5 Layers II, III
};
constexpr int SampleRates[3] = { 44100, 48000, 32000 }; // MPEG-1; halved for MPEG-2, quartered for MPEG-2.5
constexpr const char* ModeNames[4] = { "Stereo", "Joint Stereo", "Dual Channel", "Mono" };

// Positions searched for the first frame: a frame of up to 1728 bytes followed by the next header still
// fits into the block.
constexpr int LastSearchPosition = MpegAudioReader::SearchBlockSize - 1 - 1728;

bool parseHeader(const char* bytes, FrameHeader& h)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes);
    if (b[0] != 0xFF || b[1] < 0xE0)
        return false;
    const int versionBits = (b[1] >> 3) & 3;
    const int layerBits = (b[1] >> 1) & 3;
    const int rateIndex = b[2] >> 4;
    const int sampleRateIndex = (b[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || rateIndex == 0 || rateIndex == 15 || sampleRateIndex == 3
        || (b[3] & 3) == 2)
        return false;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.layer = 4 - layerBits;
    const int table = h.version == 1 ? h.layer - 1 : (h.layer == 1 ? 3 : 4);
    h.bitRate = BitRates[table][rateIndex];
    h.sampleRate = SampleRates[sampleRateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
    h.padding = b[2] & 2;
    h.mode = b[3] >> 6;
    return true;
}

// Bytes per frame divided by bit rate / sample rate: a Layer I frame holds 384 samples, Layer II 1152,
// Layer III 1152 in MPEG-1 and 576 in MPEG-2/2.5.
int coefficient(const FrameHeader& h)
{
    if (h.layer == 1)
        return 48;
    return h.layer == 3 && h.version != 1 ? 72 : 144;
}

int paddingBytes(const FrameHeader& h)
{
    return h.padding ? (h.layer == 1 ? 4 : 1) : 0;
}

// Frame lengths are whole slots with the fraction dropped (4-byte slots in Layer I): at 44.1 kHz a
// 128 kbit/s Layer III frame is 417 bytes, 418 with padding.
int frameLength(const FrameHeader& h)
{
    if (h.layer == 1)
        return (12 * h.bitRate * 1000 / h.sampleRate) * 4 + paddingBytes(h);
    return coefficient(h) * h.bitRate * 1000 / h.sampleRate + paddingBytes(h);
}

// The first position whose header is followed by another header one frame later, both within the
// got bytes actually read; -1 when there is none.
int findFrame(const char* block, qint64 got, FrameHeader& found)
{
    FrameHeader h;
    FrameHeader next;
    for (int p = 0; p <= LastSearchPosition && p + 4 <= got; ++p) {
        if (!parseHeader(block + p, h))
            continue;
        const qint64 nextPos = p + frameLength(h);
        if (nextPos + 4 <= got && parseHeader(block + nextPos, next)) {
            found = h;
            return p;
        }
    }
    return -1;
}

struct VbrHeader
{
    qint64 frames = 0;
    qint64 bytes = -1; // -1 = not given
};

// A Xing header (its CBR twin is called "Info") stands after the side information of the first frame;
// a VBRI header 32 bytes after the frame header.
bool findVbrHeader(const char* block, qint64 got, int p, const FrameHeader& h, VbrHeader& vbr)
{
    const bool mono = h.mode == 3;
    const qint64 x = p + (h.version == 1 ? (mono ? 21 : 36) : (mono ? 13 : 21));
    if (x + 8 <= got && (std::memcmp(block + x, "Xing", 4) == 0 || std::memcmp(block + x, "Info", 4) == 0)) {
        const quint32 flags = be32(block + x + 4);
        qint64 field = x + 8;
        if ((flags & 1) && field + 4 <= got) {
            vbr.frames = be32(block + field);
            field += 4;
        }
        if ((flags & 2) && field + 4 <= got)
            vbr.bytes = be32(block + field);
        return vbr.frames > 0;
    }
    const qint64 v = p + 36;
    if (v + 18 <= got && std::memcmp(block + v, "VBRI", 4) == 0) {
        vbr.bytes = be32(block + v + 10);
        vbr.frames = be32(block + v + 14);
        return vbr.frames > 0;
    }
    return false;
}

void fillFromId3v1(const Id3v1Tag& t, TMpegTagInfo& info)
{
    info = { t.title, t.artist, t.album, t.year, t.comment, t.track, t.genre };
}

void fillFromId3v2(const Id3v2Tag& t, TMpegTagInfo& info)
{
    info = { t.title, t.artist, t.album, t.year, t.comment, t.track, t.genre };
}
} // namespace

void MpegAudioReader::reset()
{
    m_id3v1.reset();
    m_id3v2.reset();
    m_valid = false;
    m_fileSize = 0;
    m_sampleRate = 0;
    m_bitRate = 0;
    m_duration = 0;
    m_channelMode.clear();
}

bool MpegAudioReader::readFromFile(const QString& fileName)
{
    reset();
    FileSource source;
    return source.open(fileName) && read(source);
}

bool MpegAudioReader::read(ByteSource& source)
{
    reset();
    if (!m_id3v2.read(source))
        return false;
    m_fileSize = source.size();
    const qint64 audioStart = m_id3v2.tag().size;

    // A fresh block each time: bytes that were not read must never look like a frame.
    char block[SearchBlockSize];
    FrameHeader h;
    qint64 got = source.readAt(audioStart, block, SearchBlockSize);
    if (got < 0)
        return false;
    int p = findFrame(block, got, h);
    if (p < 0 && got == SearchBlockSize) {
        // Junk before the audio: try the middle of the audio.
        got = source.readAt(audioStart + (m_fileSize - audioStart) / 2, block, SearchBlockSize);
        if (got < 0)
            return false;
        p = findFrame(block, got, h);
    }
    if (!m_id3v1.read(source))
        return false;
    if (p < 0)
        return false;

    m_sampleRate = h.sampleRate;
    m_channelMode = QString::fromLatin1(ModeNames[h.mode]);
    const qint64 audioBytes = m_fileSize - audioStart - (m_id3v1.tag().exists ? Id3v1Reader::TagSize : 0) - p;
    VbrHeader vbr;
    if (findVbrHeader(block, got, p, h, vbr)) {
        const double bytes = vbr.bytes >= 0 ? double(vbr.bytes) : double(audioBytes);
        const qint64 rate
            = roundHalfEven((bytes / double(vbr.frames) - paddingBytes(h)) * h.sampleRate / coefficient(h) / 1000.0);
        m_bitRate = int(qBound(qint64(-1), rate, qint64(100000))); // far outside 8..448 stays outside
        m_duration = double(vbr.frames) * coefficient(h) * 8 / h.sampleRate;
    } else {
        m_bitRate = h.bitRate;
        m_duration = double(audioBytes) / m_bitRate / 1000.0 * 8;
    }
    m_valid = m_bitRate >= 8 && m_bitRate <= 448 && m_duration >= 0.1;
    return m_valid;
}

bool MpegAudioReader::readTagBlock(TagBlock type, QByteArrayView block, TMpegTagInfo& info)
{
    info = {};
    if (type == TagBlock::Id3v1) {
        Id3v1Reader reader;
        if (!reader.readBlock(block.data(), block.size()))
            return false;
        fillFromId3v1(reader.tag(), info);
        return true;
    }
    MemorySource source(block);
    Id3v2Reader reader;
    if (!reader.read(source) || !reader.tag().exists)
        return false;
    fillFromId3v2(reader.tag(), info);
    return true;
}
