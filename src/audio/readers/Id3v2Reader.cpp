#include "Id3v2Reader.h"

#include "FileSource.h"
#include "Id3Genres.h"
#include "ReaderUtil.h"

#include <array>
#include <cstring>

using namespace readerutil;

namespace {
enum Slot { Title, Title1, Artist, Artist1, Album, Album1, Track, Year, Year1, Genre, Comment, SlotCount };

// Frame IDs per slot for versions 3/4 and for version 2. The "1" slots are fallbacks for the slot before.
constexpr const char* FrameIds[SlotCount]
    = { "TIT2", "TIT1", "TPE1", "TOPE", "TALB", "TOAL", "TRCK", "TYER", "TDRC", "TCON", "COMM" };
constexpr const char* FrameIdsV2[SlotCount]
    = { "TT2", "TT1", "TP1", "TOA", "TAL", "TOT", "TRK", "TYE", "TOR", "TCO", "COM" };

// Only the start of a frame matters for these texts; a long frame is not read further.
constexpr qint64 MaxFrameBytes = 500;

int slotOf(const char* id, bool v2)
{
    for (int s = 0; s < SlotCount; ++s) {
        if (v2 ? std::memcmp(id, FrameIdsV2[s], 3) == 0 : std::memcmp(id, FrameIds[s], 4) == 0)
            return s;
    }
    return -1;
}

QString decodeText(char encoding, QByteArrayView bytes)
{
    if (encoding == 1)
        return trimmedText(utf16Text(bytes));
    return ansiText(trimmedBytes(untilNul(bytes)));
}

// A comment frame: encoding, 3-byte language, a terminated description, then the text.
QString commentText(char encoding, QByteArrayView bytes)
{
    if (bytes.size() < 3)
        return {};
    bytes = bytes.sliced(3);
    qsizetype textStart = -1;
    if (encoding == 1) {
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            if (bytes[i] == 0 && bytes[i + 1] == 0) {
                textStart = i + 2;
                break;
            }
        }
    } else {
        const qsizetype nul = bytes.indexOf('\0');
        if (nul >= 0)
            textStart = nul + 1;
    }
    return textStart < 0 ? QString() : decodeText(encoding, bytes.sliced(textStart));
}

// "3/12" and "3" give 3; anything that is not a number gives 0.
int trackNumber(const QString& text)
{
    const qsizetype slash = text.indexOf(u'/');
    bool ok = false;
    const int n = trimmedText(slash < 0 ? text : text.left(slash)).toInt(&ok);
    return ok && n >= 0 ? n : 0;
}

// "(17)Rock" gives "Rock". A bare "(17)" gives the name of genre 17, since nothing else names the genre.
QString genreText(const QString& text)
{
    const qsizetype close = text.lastIndexOf(u')');
    if (close < 0)
        return text;
    QString rest = trimmedText(text.sliced(close + 1));
    if (!rest.isEmpty() || !text.startsWith(u'('))
        return rest;
    bool ok = false;
    const int index = text.mid(1, text.indexOf(u')') - 1).toInt(&ok);
    return ok ? id3GenreName(index) : QString();
}
} // namespace

qint64 Id3v2Reader::tagSize(const char* header, qint64 sourceSize)
{
    if (std::memcmp(header, "ID3", 3) != 0)
        return 0;
    qint64 size = HeaderSize + qint64(syncSafe32(header + 6));
    if (uchar(header[5]) & 0x10)
        size += HeaderSize; // footer
    return size > sourceSize ? 0 : size;
}

bool Id3v2Reader::readFromFile(const QString& fileName)
{
    reset();
    FileSource source;
    return source.open(fileName) && read(source);
}

bool Id3v2Reader::read(ByteSource& source)
{
    reset();
    char header[HeaderSize];
    const qint64 got = source.readAt(0, header, HeaderSize);
    if (got < 0)
        return false;
    if (got < HeaderSize || std::memcmp(header, "ID3", 3) != 0)
        return true;
    m_tag.exists = true;
    m_tag.version = uchar(header[3]);
    m_tag.size = tagSize(header, source.size());
    if (m_tag.version >= 2 && m_tag.version <= 4 && m_tag.size > 0)
        readFrames(source, uchar(header[5]));
    return true;
}

void Id3v2Reader::readFrames(ByteSource& source, quint8 flags)
{
    const bool v2 = m_tag.version == 2;
    const qint64 frameHeaderSize = v2 ? 6 : 10;
    const qint64 end = m_tag.size - ((flags & 0x10) ? HeaderSize : 0);
    qint64 pos = HeaderSize;
    if (flags & 0x40) {
        // Version 2 used this bit for a compression that was never defined: nothing is readable.
        if (v2)
            return;
        // An extended header stands between the tag header and the first frame.
        char ext[4];
        if (!source.readExact(HeaderSize, ext, 4))
            return;
        pos = m_tag.version == 3 ? HeaderSize + 4 + qint64(be32(ext)) : HeaderSize + qint64(syncSafe32(ext));
    }

    std::array<QString, SlotCount> texts;
    std::array<bool, SlotCount> found {};
    char frame[MaxFrameBytes];
    while (pos + frameHeaderSize <= end) {
        char fh[10];
        if (!source.readExact(pos, fh, frameHeaderSize) || fh[0] < 'A' || fh[0] > 'Z')
            break; // padding or garbage: no more frames
        qint64 size;
        if (v2) {
            size = be24(fh + 3);
        } else if (m_tag.version == 4 && !((fh[4] | fh[5] | fh[6] | fh[7]) & 0x80)) {
            size = syncSafe32(fh + 4);
        } else {
            // Version 3, or a version 4 tag written with plain sizes, as some programs do.
            size = be32(fh + 4);
        }
        const qint64 content = pos + frameHeaderSize;
        size = qMin(size, end - content);
        const int slot = slotOf(fh, v2);
        // Flag bit 0x80 of the second flag byte marks a compressed frame.
        const bool skipped = !v2 && (uchar(fh[9]) & 0x80);
        if (slot >= 0 && !skipped && !found[size_t(slot)] && size > 0) {
            const qint64 n = qMin(size, MaxFrameBytes);
            if (!source.readExact(content, frame, n))
                break;
            const char encoding = frame[0];
            if (encoding == 0 || encoding == 1) {
                const QByteArrayView body(frame + 1, n - 1);
                texts[size_t(slot)] = slot == Comment ? commentText(encoding, body) : decodeText(encoding, body);
                found[size_t(slot)] = true;
            }
        }
        pos = content + size;
    }

    const auto pick = [&](Slot first, Slot second) {
        return texts[size_t(first)].isEmpty() ? texts[size_t(second)] : texts[size_t(first)];
    };
    m_tag.title = pick(Title, Title1);
    m_tag.artist = pick(Artist, Artist1);
    m_tag.album = pick(Album, Album1);
    m_tag.track = trackNumber(texts[Track]);
    m_tag.year = texts[Year].isEmpty() ? texts[Year1].left(4) : texts[Year];
    m_tag.genre = genreText(texts[Genre]);
    m_tag.comment = texts[Comment];
}
