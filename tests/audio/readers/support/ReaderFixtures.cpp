/*
 * Builds audio files byte by byte for the reader tests: ID3v1 and ID3v2 tags, MPEG audio frames
 * with Xing or VBRI headers, Ogg pages of Vorbis header packets, and WAV and ASF headers. It also
 * writes and reads files and runs the ffmpeg and ffprobe tools. The small helpers in the anonymous
 * namespace turn integers into little- or big-endian bytes, and the public builders are made from
 * them. id3v2Text feeds id3v2Frame, the joined frames go to id3v2Tag, and Vorbis packets go into
 * oggPage. Each size and checksum is worked out from the bytes given, so a fixture stays
 * consistent whatever content a test puts in.
 */
#include "ReaderFixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>

namespace fixtures {
namespace {
// Each le helper writes the value into a zero-filled array of its width, low byte first, so
// le32(0x1234) gives 34 12 00 00.
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le64(quint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// High byte first, so be32(3) gives 00 00 00 03.
QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}
// Cuts the field to the size, then pads it with zeros: "ab" padded to 4 becomes "ab\0\0", and a
// 5-byte field loses its last byte.
QByteArray padded(const QByteArray& field, int size)
{
    return field.left(size).leftJustified(size, '\0');
}
QByteArray guid(const char* text)
{
    // "75B22630-668E-11CF-A6D9-00AA0062CE6C": the first three groups little-endian.
    const QByteArray hex = QByteArray(text).replace('-', "");
    const QByteArray raw = QByteArray::fromHex(hex);
    QByteArray out = raw;
    // Example: a first group 00112233 is stored as 33 22 11 00, while the last eight bytes keep
    // their order.
    std::reverse(out.begin(), out.begin() + 4);
    std::reverse(out.begin() + 4, out.begin() + 6);
    std::reverse(out.begin() + 6, out.begin() + 8);
    return out;
}
// The 64-bit size counts the 24 bytes of id and size as well as the body, so a 10-byte body gives
// 34.
QByteArray asfObject(const char* id, const QByteArray& body)
{
    return guid(id) + le64(quint64(24 + body.size())) + body;
}
// Each UTF-16 unit is written low byte first, followed by a two-byte zero terminator, so "A"
// becomes 41 00 00 00.
QByteArray utf16Le(const QString& text)
{
    QByteArray out;
    for (const QChar c : text)
        out += le16(c.unicode());
    return out + QByteArray(2, '\0');
}
// CRC-32 with polynomial 0x04C11DB7, processed high bit first, starting at 0 and with no final
// inversion. It is run over the page while its checksum field still holds zeros.
quint32 oggCrc(const QByteArray& page)
{
    quint32 crc = 0;
    for (const char c : page) {
        crc ^= quint32(uchar(c)) << 24;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}
} // namespace

// 3 + 30 + 30 + 30 + 4 + 30 + 1 gives 128 bytes. With a track number, the comment is cut to 28
// bytes and followed by a zero byte and then the track byte.
QByteArray id3v1(const QByteArray& title, const QByteArray& artist, const QByteArray& album, const QByteArray& year,
    const QByteArray& comment, int track, int genre)
{
    QByteArray tag = "TAG" + padded(title, 30) + padded(artist, 30) + padded(album, 30) + padded(year, 4);
    if (track < 0) {
        tag += padded(comment, 30);
    } else {
        tag += padded(comment, 28);
        tag += '\0';
        tag += char(track);
    }
    tag += char(genre);
    return tag;
}

// Puts 7 bits in each byte, high group first, with each top bit zero. 300 gives 00 00 02 2C, and
// bits above the 28th are dropped.
QByteArray syncSafe(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[3 - i] = char((v >> (7 * i)) & 0x7F);
    return b;
}

// Version 2 writes a 3-byte id and the low three bytes of a big-endian size, a 6-byte header. Any
// other version writes a 4-byte id, a 4-byte size (sync-safe only for version 4), a zero flags
// byte and then flags2, a 10-byte header.
QByteArray id3v2Frame(int version, const QByteArray& id, const QByteArray& content, quint8 flags2)
{
    const auto size = quint32(content.size());
    if (version == 2)
        return id.left(3) + be32(size).mid(1) + content;
    return id.left(4) + (version == 4 ? syncSafe(size) : be32(size)) + '\0' + char(flags2) + content;
}

// The encoding byte is part of the content, so the frame size counts it.
QByteArray id3v2Text(int version, const QByteArray& id, char encoding, const QByteArray& text)
{
    return id3v2Frame(version, id, encoding + text);
}

// Writes FE FF or FF FE, then each unit in the chosen order, then two zero bytes.
QByteArray utf16WithBom(const QString& text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        QByteArray unit(2, '\0');
        if (bigEndian)
            qToBigEndian(c.unicode(), unit.data());
        else
            qToLittleEndian(c.unicode(), unit.data());
        out += unit;
    }
    return out + QByteArray(2, '\0');
}

// The sync-safe size counts frames and padding but not the 10-byte header; the byte after the
// version is a zero revision.
QByteArray id3v2Tag(int version, const QByteArray& frames, int padding, quint8 flags)
{
    const QByteArray body = frames + QByteArray(padding, '\0');
    return QByteArray("ID3") + char(version) + '\0' + char(flags) + syncSafe(quint32(body.size())) + body;
}

// 0xFF and the top three bits of 0xE0 form the sync. The lowest bit of byte 1 is the protection
// bit, set here, which in MPEG audio means no CRC follows. Example: mpegHeader(3, 1, 9, 0) gives
// FF FB 90 00.
QByteArray mpegHeader(int versionBits, int layerBits, int bitRateIndex, int sampleRateIndex, bool padding, int mode)
{
    QByteArray h(4, '\0');
    h[0] = char(0xFF);
    h[1] = char(0xE0 | (versionBits << 3) | (layerBits << 1) | 1);
    h[2] = char((bitRateIndex << 4) | (sampleRateIndex << 2) | (padding ? 2 : 0));
    h[3] = char(mode << 6);
    return h;
}

// Each frame is the header padded with zeros to frameLength, so 3 frames of 417 bytes make 1251
// bytes.
QByteArray mpegFrames(const QByteArray& header, int frameLength, int count)
{
    const QByteArray frame = header + QByteArray(frameLength - header.size(), '\0');
    return frame.repeated(count);
}

// The tag, a flags value of 3 that marks the frame and byte counts as present, and both counts
// overwrite the zeros at offset. Because the replacement is the same length, the frame keeps its
// size.
QByteArray xingFrame(
    const QByteArray& header, int frameLength, int offset, quint32 frames, quint32 bytes, const QByteArray& tag)
{
    QByteArray f = header + QByteArray(frameLength - header.size(), '\0');
    const QByteArray x = tag + be32(3) + be32(frames) + be32(bytes);
    f.replace(offset, x.size(), x);
    return f;
}

// The VBRI block always goes at byte 36. After the tag come six fixed bytes, then the byte count
// before the frame count, which is the reverse of the Xing order.
QByteArray vbriFrame(const QByteArray& header, int frameLength, quint32 frames, quint32 bytes)
{
    QByteArray f = header + QByteArray(frameLength - header.size(), '\0');
    const QByteArray v = QByteArray("VBRI") + QByteArray("\x00\x01\x00\x00\x00\x4B", 6) + be32(bytes) + be32(frames);
    f.replace(36, v.size(), v);
    return f;
}

// Packet type 1 and "vorbis", then version 0, channels, sample rate, a zero maximum bit rate, the
// nominal rate and a zero minimum, then a fixed byte and the framing byte 1.
QByteArray vorbisIdentification(int channels, quint32 sampleRate, qint32 nominalBitRate)
{
    return QByteArray("\x01vorbis") + le32(0) + char(channels) + le32(sampleRate) + le32(0)
        + le32(quint32(nominalBitRate)) + le32(0) + char(0xB8) + char(1);
}

// Packet type 3 and "vorbis", then the length-prefixed vendor, the comment count, each comment
// prefixed with its length, and the framing byte 1.
QByteArray vorbisComments(const QByteArray& vendor, const QList<QByteArray>& comments)
{
    QByteArray p = QByteArray("\x03vorbis") + le32(quint32(vendor.size())) + vendor + le32(quint32(comments.size()));
    for (const QByteArray& c : comments)
        p += le32(quint32(c.size())) + c;
    return p + char(1);
}

// Each packet takes as many 255 values as fit, then its remainder: 600 bytes give 255 255 90 and
// 510 bytes give 255 255 0. With lastContinues, the last packet's remainder is left out, so 510
// bytes give only 255 255 and the packet carries on onto the next page.
QByteArray oggPage(
    const QList<QByteArray>& packets, qint64 granule, quint32 sequence, quint8 headerType, bool lastContinues)
{
    QByteArray lacing;
    QByteArray body;
    for (int i = 0; i < packets.size(); ++i) {
        qsizetype n = packets[i].size();
        while (n >= 255) {
            lacing += char(255);
            n -= 255;
        }
        if (!(lastContinues && i == packets.size() - 1))
            lacing += char(n);
        body += packets[i];
    }
    // "OggS", version 0, header type, granule, a fixed serial 0x1234, the sequence number, a zero
    // checksum placeholder, the segment count, the lacing values and then the packets.
    QByteArray page = QByteArray("OggS") + '\0' + char(headerType) + le64(quint64(granule)) + le32(0x1234)
        + le32(sequence) + le32(0) + char(lacing.size()) + lacing + body;
    const QByteArray crc = le32(oggCrc(page));
    // The checksum is computed over the page with the placeholder zeros, then written into bytes
    // 22 to 25.
    page.replace(22, 4, crc);
    return page;
}

// blockAlign is channels * bits / 8, so stereo 16-bit gives 4 and 44100 Hz gives 176400 bytes per
// second.
QByteArray wavHeader(quint16 channels, quint32 sampleRate, quint16 bitsPerSample, quint32 riffSize)
{
    const quint16 blockAlign = quint16(channels * bitsPerSample / 8);
    // The RIFF size covers "WAVE", the 24-byte fmt chunk and the 8-byte data header, 36 bytes in
    // all, so the data size is riffSize - 36. Anything below 36 gives 0 instead of wrapping.
    return QByteArray("RIFF") + le32(riffSize) + "WAVEfmt " + le32(16) + le16(1) + le16(channels) + le32(sampleRate)
        + le32(sampleRate * blockAlign) + le16(blockAlign) + le16(bitsPerSample) + "data"
        + le32(riffSize >= 36 ? riffSize - 36 : 0);
}

// File properties: a file id of sixteen 0x11 bytes and three zero 64-bit fields. Then two
// durations, both set to playDuration100ns, the preroll, the flags value 2, minimum and maximum
// packet sizes of 3200 each, and maxBitRate.
QByteArray asfHeader(const AsfHeader& h)
{
    QByteArray fileProps = QByteArray(16, '\x11') + le64(0) + le64(0) + le64(0) + le64(h.playDuration100ns)
        + le64(h.playDuration100ns) + le64(h.prerollMs) + le32(2) + le32(3200) + le32(3200) + le32(h.maxBitRate);
    const char* type = h.audioStream ? "F8699E40-5B4D-11CF-A8FD-00805F5C442B" : "BC19EFC0-5B4D-11CF-A8FD-00805F5C442B";
    const QByteArray wave = le16(0x161) + le16(h.channels) + le32(h.sampleRate) + le32(h.bytesPerSecond) + le16(2048)
        + le16(16) + le16(0);
    // The stream type chosen by audioStream, a second GUID, a zero time offset, the length of the
    // wave block, a zero second length, the value 1, a zero, then the wave block itself.
    const QByteArray streamProps = guid(type) + guid("20FB5700-5B55-11CF-A8FD-00805F5C442B") + le64(0)
        + le32(quint32(wave.size())) + le32(0) + le16(1) + le32(0) + wave;
    const QByteArray title = utf16Le(h.title);
    const QByteArray author = utf16Le(h.author);
    const QByteArray description = utf16Le(h.description);
    // Each length counts the two-byte terminator that utf16Le adds, so an empty title still has
    // length 2; the zero lengths stand for fields with no text.
    const QByteArray content = le16(quint16(title.size())) + le16(quint16(author.size())) + le16(0)
        + le16(quint16(description.size())) + le16(0) + title + author + description;
    const QByteArray objects = asfObject("8CABDCA1-A947-11CF-8EE4-00C00C205365", fileProps)
        + asfObject("B7DC0791-A9B7-11CF-8EE6-00C00C205365", streamProps)
        + asfObject("75B22633-668E-11CF-A6D9-00AA0062CE6C", content);
    // The size adds the header's own 30 bytes (24 for id and size, 4 for the object count, 2 more)
    // to the objects. The count of 3 matches the three objects joined above.
    return guid("75B22630-668E-11CF-A6D9-00AA0062CE6C") + le64(quint64(30 + objects.size())) + le32(3) + char(1)
        + char(2) + objects;
}

// Truncates any existing file, and returns true only when every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ffmpegAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty();
}

// -y overwrites the output and -nostdin keeps ffmpeg from waiting for input. The call succeeds
// only on a normal exit with code 0 within 60 s and with the output file present.
bool ffmpeg(const QStringList& args, const QString& output)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList { "-y", "-v", "error", "-nostdin" } + args + QStringList { output });
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && QFile::exists(output);
}

// ffprobe prints just the duration number. A timeout, a nonzero exit code or output that is not a
// number all give -1.
double ffprobeDuration(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
        { "-v", "error", "-show_entries", "format=duration", "-of", "default=noprint_wrappers=1:nokey=1", path });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    bool ok = false;
    const double d = p.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? d : -1;
}

} // namespace fixtures
