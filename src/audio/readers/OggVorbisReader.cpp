#include "OggVorbisReader.h"

#include "FileSource.h"
#include "ReaderUtil.h"
#include "RoundHalfEven.h"
#include "Id3v2Reader.h"

#include <QVarLengthArray>

#include <climits>
#include <cstring>

using namespace readerutil;

namespace {
constexpr qint64 PageHeaderSize = 27;
// Comments are looked at up to this many bytes; the rest of a long one (a picture) is skipped unread.
constexpr qint64 MaxCommentBytes = 250;
// The last page is looked for in the last 50 x 241 + 10 bytes of the file, the last 4 KiB first.
constexpr qint64 LastPageRegion = 50 * 241 + 10;
constexpr qint64 LastPageFirstTry = 4096;

// Reads one packet that may run over several pages, following the pages' lacing values. Skipping does
// not read the skipped bytes.
class OggPacket
{
public:
    OggPacket(ByteSource& source, qint64 pageOffset)
        : m_source(source)
        , m_nextPage(pageOffset)
    {
    }

    // Loads the page at the offset given; false when no page starts there.
    bool start() { return loadPage(); }
    bool read(char* dest, qint64 n) { return take(dest, n); }
    bool skip(qint64 n) { return take(nullptr, n); }

private:
    bool loadPage()
    {
        char header[PageHeaderSize];
        uchar lacing[255];
        if (!m_source.readExact(m_nextPage, header, PageHeaderSize) || std::memcmp(header, "OggS", 4) != 0)
            return false;
        const int segments = uchar(header[26]);
        if (!m_source.readExact(m_nextPage + PageHeaderSize, reinterpret_cast<char*>(lacing), segments))
            return false;
        // The packet goes on to the next page when every lacing value on this page is 255.
        qint64 packetBytes = 0;
        qint64 pageBytes = 0;
        bool continues = true;
        for (int i = 0; i < segments; ++i) {
            if (continues)
                packetBytes += lacing[i];
            if (continues && lacing[i] < 255)
                continues = false;
            pageBytes += lacing[i];
        }
        m_dataPos = m_nextPage + PageHeaderSize + segments;
        m_available = packetBytes;
        m_continues = continues;
        m_nextPage = m_dataPos + pageBytes;
        return true;
    }

    bool take(char* dest, qint64 n)
    {
        while (n > 0) {
            if (m_available == 0) {
                if (!m_continues || !loadPage())
                    return false;
                continue;
            }
            const qint64 k = qMin(n, m_available);
            if (dest) {
                if (!m_source.readExact(m_dataPos, dest, k))
                    return false;
                dest += k;
            }
            m_dataPos += k;
            m_available -= k;
            n -= k;
        }
        return true;
    }

    ByteSource& m_source;
    qint64 m_nextPage;
    qint64 m_dataPos = 0;
    qint64 m_available = 0; // bytes of the packet left on the loaded page
    bool m_continues = false;
};

void readComments(OggPacket& packet, TVorbisTags& tags)
{
    QString performer;
    QString description;
    char number[4];
    if (!packet.read(number, 4) || !packet.skip(le32(number)) || !packet.read(number, 4))
        return;
    const quint32 count = le32(number);
    char text[MaxCommentBytes];
    for (quint32 i = 0; i < count; ++i) {
        if (!packet.read(number, 4))
            return;
        const quint32 length = le32(number);
        const qint64 taken = qMin<qint64>(length, MaxCommentBytes);
        if (!packet.read(text, taken))
            return;
        const QByteArrayView comment = trimmedBytes(QByteArrayView(text, taken));
        const qsizetype eq = comment.indexOf('=');
        if (eq > 0) {
            const QByteArray name = comment.first(eq).toByteArray().toUpper();
            QString value = QString::fromUtf8(trimmedBytes(comment.sliced(eq + 1)));
            // A cut in the middle of a character leaves a replacement character at the end.
            if (length > MaxCommentBytes && value.endsWith(QChar::ReplacementCharacter))
                value.chop(1);
            value = trimmedText(value);
            if (name == "TITLE")
                tags.title = value;
            else if (name == "ARTIST")
                tags.artist = value;
            else if (name == "ALBUM")
                tags.album = value;
            else if (name == "TRACKNUMBER")
                tags.trackNumber = value;
            else if (name == "DATE")
                tags.date = value;
            else if (name == "GENRE")
                tags.genre = value;
            else if (name == "COMMENT")
                tags.comment = value;
            else if (name == "PERFORMER")
                performer = value;
            else if (name == "DESCRIPTION")
                description = value;
        }
        if (!packet.skip(length - taken))
            break;
    }
    if (tags.artist.isEmpty())
        tags.artist = performer;
    if (tags.comment.isEmpty())
        tags.comment = description;
}

// The granule position of the last complete page header in bytes, scanning from the end; -1 when none.
// A granule of -1 marks a page on which no packet ends; it says nothing of the length.
qint64 lastGranuleIn(const char* bytes, qint64 length)
{
    for (qint64 i = length - 14; i >= 0; --i) {
        if (bytes[i] == 'O' && std::memcmp(bytes + i, "OggS", 4) == 0) {
            const auto granule = qint64(le64(bytes + i + 6));
            if (granule != -1)
                return granule;
        }
    }
    return -1;
}
} // namespace

void OggVorbisReader::reset()
{
    *this = OggVorbisReader();
}

bool OggVorbisReader::readFromFile(const QString& fileName)
{
    reset();
    FileSource source;
    return source.open(fileName) && read(source);
}

bool OggVorbisReader::read(ByteSource& source)
{
    reset();
    m_fileSize = source.size();
    if (!readHeaders(source))
        return false;
    m_totalSamples = qMax<qint64>(0, lastGranulePosition(source));

    const auto audioBytes = double(m_fileSize - m_id3v2Size);
    if (m_totalSamples > 0 && m_sampleRate > 0)
        m_duration = double(m_totalSamples) / m_sampleRate;
    else if (m_nominalBitRate > 0 && m_channels > 0)
        m_duration = audioBytes * 8 / (m_nominalBitRate * 1000.0); // the nominal rate covers all channels
    if (m_duration > 0)
        m_bitRate = int(qMin<qint64>(roundHalfEven(audioBytes / m_duration / 125), INT_MAX));
    m_valid = m_channels >= 1 && m_channels <= 6 && m_sampleRate != 0 && m_duration > 0.1 && m_bitRate != 0;
    return m_valid;
}

bool OggVorbisReader::readHeaders(ByteSource& source)
{
    char id3[Id3v2Reader::HeaderSize];
    if (source.readAt(0, id3, sizeof id3) == sizeof id3)
        m_id3v2Size = Id3v2Reader::tagSize(id3, m_fileSize);

    char header[PageHeaderSize];
    uchar lacing[255];
    if (!source.readExact(m_id3v2Size, header, PageHeaderSize) || std::memcmp(header, "OggS", 4) != 0)
        return false;
    const int segments = uchar(header[26]);
    if (!source.readExact(m_id3v2Size + PageHeaderSize, reinterpret_cast<char*>(lacing), segments))
        return false;
    qint64 pageBytes = 0;
    for (int i = 0; i < segments; ++i)
        pageBytes += lacing[i];
    const qint64 body = m_id3v2Size + PageHeaderSize + segments;
    char ident[24];
    if (!source.readExact(body, ident, sizeof ident) || std::memcmp(ident, "\x01vorbis", 7) != 0)
        return false;
    m_channels = uchar(ident[11]);
    m_sampleRate = le32(ident + 12);
    const auto nominal = qint32(le32(ident + 20)); // 0 or negative: not given
    m_nominalBitRate = nominal > 0 ? int(roundHalfEven(nominal / 1000.0)) : 0;

    OggPacket packet(source, body + pageBytes);
    char kind[7];
    if (packet.start() && packet.read(kind, 7) && std::memcmp(kind, "\x03vorbis", 7) == 0)
        readComments(packet, m_tags);
    return true;
}

qint64 OggVorbisReader::lastGranulePosition(ByteSource& source) const
{
    const qint64 regionStart = qMax<qint64>(0, m_fileSize - LastPageRegion);
    QVarLengthArray<char, LastPageFirstTry> bytes;
    const qint64 firstStart = qMax(regionStart, m_fileSize - LastPageFirstTry);
    bytes.resize(m_fileSize - firstStart);
    qint64 got = source.readAt(firstStart, bytes.data(), bytes.size());
    qint64 granule = got > 0 ? lastGranuleIn(bytes.data(), got) : -1;
    if (granule >= 0 || firstStart == regionStart)
        return granule;
    bytes.resize(m_fileSize - regionStart);
    got = source.readAt(regionStart, bytes.data(), bytes.size());
    return got > 0 ? lastGranuleIn(bytes.data(), got) : -1;
}
