#pragma once

#include <QString>

class ByteSource;

// Texts of a Vorbis comment header, decoded from UTF-8. artist falls back to PERFORMER, comment to
// DESCRIPTION.
struct TVorbisTags
{
    QString title;
    QString artist;
    QString album;
    QString trackNumber;
    QString date;
    QString genre;
    QString comment;
};

// Format and comments of an Ogg Vorbis file (an ID3v2 tag in front of it is skipped): the identification
// and comment headers from the start of the file, the length from the last page's granule position.
class OggVorbisReader
{
public:
    void reset();
    // False when the file cannot be read or is not valid Ogg Vorbis (valid() tells the same).
    bool readFromFile(const QString& fileName);
    bool read(ByteSource& source);

    bool valid() const { return m_valid; }
    qint64 fileSize() const { return m_fileSize; }
    int channels() const { return m_channels; }
    quint32 sampleRate() const { return m_sampleRate; }
    int nominalBitRate() const { return m_nominalBitRate; } // kbit/s from the identification header
    qint64 totalSamples() const { return m_totalSamples; }
    qint64 id3v2Size() const { return m_id3v2Size; }
    double duration() const { return m_duration; } // seconds
    int bitRate() const { return m_bitRate; } // kbit/s over the whole file
    const TVorbisTags& tags() const { return m_tags; }

private:
    bool readHeaders(ByteSource& source);
    qint64 lastGranulePosition(ByteSource& source) const;

    bool m_valid = false;
    qint64 m_fileSize = 0;
    int m_channels = 0;
    quint32 m_sampleRate = 0;
    int m_nominalBitRate = 0;
    qint64 m_totalSamples = 0;
    qint64 m_id3v2Size = 0;
    double m_duration = 0;
    int m_bitRate = 0;
    TVorbisTags m_tags;
};
