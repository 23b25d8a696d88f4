/*
 * Picks one of four format readers by the file name's extension, runs it, and copies its format
 * values and tag texts into a cleared TStreamInfo. The helpers in the anonymous namespace narrow
 * the readers' 64-bit and double values to the record's fields: seconds become milliseconds, sizes
 * and rates are clamped to the 32-bit range, and byte values out of range become 0. An unknown
 * extension or a failed read returns false with only the file name set. A title still empty after
 * the tags becomes the file's base name.
 */
#include "StreamInfoReader.h"

#include "ReaderUtil.h"
#include "RoundHalfEven.h"
#include "MpegAudioReader.h"
#include "OggVorbisReader.h"
#include "WavReader.h"
#include "WmaReader.h"

#include <limits>

using namespace readerutil;

namespace {
// The text from the last "." of the name, when no folder separator follows it.
QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    // A separator after the last dot, as in "C:\music.d\song", means the dot is part of a folder
    // name, so there is no extension.
    for (qsizetype i = dot + 1; i < name.size(); ++i) {
        if (name[i] == u'/' || name[i] == u'\\' || name[i] == u':')
            return {};
    }
    // The result keeps the dot, so ".mp3" is four characters long.
    return name.sliced(dot);
}

// The file name with its extension, without the folder.
QString baseName(const QString& name)
{
    // With no separator both searches give -1, so slicing from 0 keeps the whole name.
    const qsizetype slash = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return name.sliced(slash + 1);
}

quint32 toMs(double seconds)
{
    const double ms = seconds * 1000;
    // Written as !(ms > 0) so that NaN gives 0, as zero and negative values do.
    if (!(ms > 0))
        return 0;
    // Values at or above 2^32-1 ms (about 49.7 days) saturate rather than wrap in the cast.
    if (ms >= double(std::numeric_limits<quint32>::max()))
        return std::numeric_limits<quint32>::max();
    return quint32(roundHalfEven(ms));
}

quint32 toUInt32(qint64 value)
{
    return quint32(qBound<qint64>(0, value, std::numeric_limits<quint32>::max()));
}

quint8 toByte(int value)
{
    // Out of range gives 0, not the low byte: 300 becomes 0, not 44.
    return value >= 0 && value <= 255 ? quint8(value) : 0;
}

int trackNumber(const QString& text)
{
    bool ok = false;
    // Only the part before the first "/" counts, so "7/12" gives 7; text that is not a number
    // gives 0.
    const int n = text.section(u'/', 0, 0).trimmed().toInt(&ok);
    return ok ? n : 0;
}
} // namespace

StreamInfoReader::StreamInfoReader()
    : m_mpeg(std::make_unique<MpegAudioReader>())
    , m_ogg(std::make_unique<OggVorbisReader>())
    , m_wma(std::make_unique<WmaReader>())
    , m_wav(std::make_unique<WavReader>())
{
}

StreamInfoReader::~StreamInfoReader() = default;

bool StreamInfoReader::read(const QString& name, TStreamInfo& info)
{
    info = TStreamInfo();
    info.fileName = name;
    const QString ext = extensionOf(name).toUpper();
    // Each accepted extension is a dot and three letters, so any other length fails before the
    // comparisons.
    if (ext.size() != 4)
        return false;

    if (ext == u".WAV") {
        if (!m_wav->readFromFile(name))
            return false;
        info.fileSize = toUInt32(m_wav->fileSize());
        info.sampleRate = m_wav->sampleRate();
        info.bitsPerSample = quint16(m_wav->bitsPerSample());
        info.channels = quint16(m_wav->channels());
        info.duration = toMs(m_wav->duration());
        // Sample rate times sample size, in kbit/s: 44100 Hz at 16 bits gives 705.
        info.bitRate = toUInt32(qint64(m_wav->sampleRate()) * m_wav->bitsPerSample() / 1000);
    } else if (ext == u".MP1" || ext == u".MP2" || ext == u".MP3") {
        if (!m_mpeg->readFromFile(name))
            return false;
        info.fileSize = toUInt32(m_mpeg->fileSize());
        info.sampleRate = quint32(m_mpeg->sampleRate());
        info.bitRate = quint32(m_mpeg->bitRate());
        info.duration = toMs(m_mpeg->duration());
        // Any channel mode other than the text "Mono" counts as two channels.
        info.channels = m_mpeg->channelMode() == u"Mono" ? 1 : 2;
        // An existing ID3v1 tag takes precedence; ID3v2 is read only when there is no v1 tag, and
        // it supplies no genre index.
        if (const Id3v1Tag& v1 = m_mpeg->id3v1(); v1.exists) {
            info.title = v1.title;
            info.artist = v1.artist;
            info.album = v1.album;
            info.year = v1.year;
            info.comment = v1.comment;
            info.genre = v1.genre;
            info.genreId = toByte(v1.genreId);
            info.track = toByte(v1.track);
        } else if (const Id3v2Tag& v2 = m_mpeg->id3v2(); v2.exists) {
            info.title = v2.title;
            info.artist = v2.artist;
            info.album = v2.album;
            info.year = v2.year;
            info.genre = v2.genre;
            info.track = toByte(v2.track);
            info.comment = v2.comment;
        }
    } else if (ext == u".OGG") {
        if (!m_ogg->readFromFile(name))
            return false;
        const TVorbisTags& tags = m_ogg->tags();
        info.fileSize = toUInt32(m_ogg->fileSize());
        info.sampleRate = m_ogg->sampleRate();
        info.bitRate = toUInt32(m_ogg->bitRate());
        info.duration = toMs(m_ogg->duration());
        info.channels = quint16(m_ogg->channels());
        info.title = tags.title;
        info.artist = tags.artist;
        info.album = tags.album;
        info.year = tags.date;
        info.genre = tags.genre;
        // The Vorbis track text is parsed to a number first, then narrowed to a byte.
        info.track = toByte(trackNumber(tags.trackNumber));
        info.comment = tags.comment;
    } else if (ext == u".WMA") {
        if (!m_wma->readFromFile(name))
            return false;
        info.fileSize = toUInt32(m_wma->fileSize());
        info.sampleRate = m_wma->sampleRate();
        info.bitRate = toUInt32(m_wma->bitRate());
        info.duration = toMs(m_wma->duration());
        info.channels = quint16(m_wma->channels());
        info.title = m_wma->title();
        info.artist = m_wma->artist();
        // WMA supplies no album, year, genre or track, so those stay empty or 0.
        info.comment = m_wma->comment();
    } else {
        return false;
    }
    // Runs for every format, so a WAV file, which sets no title, always gets its file name as
    // title.
    if (info.title.isEmpty())
        info.title = baseName(name);
    return true;
}
