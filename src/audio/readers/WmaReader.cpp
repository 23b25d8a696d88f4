/*
 * Walks the top-level objects of an ASF header, taking format values from the file and stream
 * properties objects and up to three texts from the content description object. read checks the
 * 30-byte header, then steps from object to object up to the smaller of the declared header size
 * and the file size. Each object handler fills its members on its own and returns quietly on short
 * or unreadable data. After the walk, ranges on bit rate, channels, sample rate and byte rate
 * decide validity, and only then are duration and bit rate derived.
 */
#include "WmaReader.h"

#include "FileSource.h"
#include "ReaderUtil.h"

#include <cstring>

using namespace readerutil;

namespace {
// ASF GUIDs as stored in the file: the first three fields little-endian.
constexpr char HeaderObject[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
constexpr char FilePropertiesObject[] = "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65";
constexpr char StreamPropertiesObject[] = "\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65";
constexpr char ContentDescriptionObject[] = "\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
constexpr char AudioMedia[] = "\x40\x9E\x69\xF8\x4D\x5B\xCF\x11\xA8\xFD\x00\x80\x5F\x5C\x44\x2B";

// Every object starts with this header, so a declared object size must be at least 24.
constexpr qint64 ObjectHeaderSize = 24; // GUID and 64-bit size
// Bounds each text read into the fixed stack buffer; a longer text is cut, and the rest is skipped
// by its length.
constexpr qint64 MaxTextBytes = 500; // 250 UTF-16 characters

bool isGuid(const char* bytes, const char* guid)
{
    return std::memcmp(bytes, guid, 16) == 0;
}
} // namespace

void WmaReader::reset()
{
    *this = WmaReader();
}

bool WmaReader::readFromFile(const QString& fileName)
{
    reset();
    FileSource source;
    return source.open(fileName) && read(source);
}

bool WmaReader::read(ByteSource& source)
{
    reset();
    m_fileSize = source.size();
    char header[30];
    if (!source.readExact(0, header, sizeof header) || !isGuid(header, HeaderObject))
        return false;
    // Clamped to the file size, so a declared header size past the end cannot drive reads beyond
    // it.
    const auto headerEnd = qint64(qMin<quint64>(le64(header + 16), quint64(m_fileSize)));
    const quint32 objects = le32(header + 24);
    qint64 pos = sizeof header;
    // Stops after the declared object count, or when no full object header fits before headerEnd.
    for (quint32 i = 0; i < objects && pos + ObjectHeaderSize <= headerEnd; ++i) {
        char object[ObjectHeaderSize];
        if (!source.readExact(pos, object, ObjectHeaderSize))
            break;
        const quint64 declared = le64(object + 16);
        // A size below an object header would never move pos forward; one past headerEnd would run
        // out of the header.
        if (declared < quint64(ObjectHeaderSize) || declared > quint64(headerEnd - pos))
            break; // damaged: the objects after it cannot be found
        const auto size = qint64(declared);
        if (isGuid(object, FilePropertiesObject))
            readFileProperties(source, pos, size);
        else if (isGuid(object, StreamPropertiesObject))
            readStreamProperties(source, pos, size);
        else if (isGuid(object, ContentDescriptionObject))
            readContentDescription(source, pos, size);
        pos += size;
    }

    // Example: 128000 bit/s, stereo, 44100 Hz and 16000 bytes per second pass; no audio stream
    // properties object leaves 0 channels and fails.
    m_valid = m_maxBitRate > 0 && m_maxBitRate < 320000 && m_channels >= 1 && m_channels <= 6 && m_sampleRate >= 8000
        && m_sampleRate <= 96000 && m_bytesPerSecond > 0 && m_bytesPerSecond < 40000;
    if (!m_valid)
        return false;
    // The play duration is exact; the file size over the maximum bit rate counts packet padding and the
    // header as sound.
    m_duration = m_playDuration > 0 ? m_playDuration : double(m_fileSize) * 8 / m_maxBitRate;
    // 16000 bytes per second gives 128 kbit/s; integer division truncates.
    m_bitRate = int(m_bytesPerSecond * 8 / 1000);
    return true;
}

void WmaReader::readFileProperties(ByteSource& source, qint64 pos, qint64 size)
{
    char props[104];
    // The object must hold the 104 bytes through the maximum bit rate field at offset 100.
    if (size < qint64(sizeof props) || !source.readExact(pos, props, sizeof props))
        return;
    m_maxBitRate = le32(props + 100);
    // Play duration in 100 ns units, including the preroll given in ms.
    const double play = double(le64(props + 64)) / 1e7 - double(le64(props + 80)) / 1000;
    m_playDuration = play > 0 ? play : 0;
}

void WmaReader::readStreamProperties(ByteSource& source, qint64 pos, qint64 size)
{
    char props[90];
    // Only the first audio stream counts; a video stream's properties are something else.
    if (m_audioStreamSeen || size < qint64(sizeof props) || !source.readExact(pos, props, sizeof props)
        || !isGuid(props + 24, AudioMedia))
        return;
    m_audioStreamSeen = true;
    m_channels = le16(props + 80);
    m_sampleRate = le32(props + 82);
    m_bytesPerSecond = le32(props + 86);
}

void WmaReader::readContentDescription(ByteSource& source, qint64 pos, qint64 size)
{
    char lengths[10];
    if (size < ObjectHeaderSize + 10 || !source.readExact(pos + ObjectHeaderSize, lengths, sizeof lengths))
        return;
    const qint64 end = pos + size;
    // The texts follow the ten bytes of lengths, each right after the one before it.
    qint64 textPos = pos + ObjectHeaderSize + 10;
    // A null target marks a text that is skipped by its length but not read.
    QString* const targets[] = { &m_title, &m_artist, nullptr, &m_comment }; // title, author, copyright, description
    char text[MaxTextBytes];
    for (int i = 0; i < 4; ++i) {
        // Each length is clamped to the bytes left in the object, so a text claiming more stops at
        // the object's end.
        const qint64 length = qMin<qint64>(le16(lengths + 2 * qsizetype(i)), end - textPos);
        if (length <= 0)
            continue;
        if (targets[i]) {
            const qint64 n = qMin(length, MaxTextBytes);
            // A failed read keeps the texts already set and leaves the rest empty.
            if (!source.readExact(textPos, text, n))
                return;
            *targets[i] = trimmedText(utf16LeText(QByteArrayView(text, n)));
        }
        // Advances by the full length, not the capped one, so a long text does not shift the next.
        textPos += length;
    }
}
