#pragma once

#include <QString>

class ByteSource;

// Format and descriptive texts of a WMA file from the objects of its ASF header.
class WmaReader
{
public:
    void reset();
    // False when the file cannot be read or is not a WMA file that plays (valid() tells the same).
    bool readFromFile(const QString& fileName);
    bool read(ByteSource& source);

    bool valid() const { return m_valid; }
    qint64 fileSize() const { return m_fileSize; }
    int channels() const { return m_channels; }
    quint32 sampleRate() const { return m_sampleRate; }
    double duration() const { return m_duration; } // seconds
    int bitRate() const { return m_bitRate; } // kbit/s
    QString title() const { return m_title; }
    QString artist() const { return m_artist; }
    QString comment() const { return m_comment; }

private:
    void readFileProperties(ByteSource& source, qint64 pos, qint64 size);
    void readStreamProperties(ByteSource& source, qint64 pos, qint64 size);
    void readContentDescription(ByteSource& source, qint64 pos, qint64 size);

    bool m_valid = false;
    qint64 m_fileSize = 0;
    quint32 m_maxBitRate = 0; // bit/s
    double m_playDuration = 0; // seconds, 0 when not given
    bool m_audioStreamSeen = false;
    int m_channels = 0;
    quint32 m_sampleRate = 0;
    quint32 m_bytesPerSecond = 0;
    double m_duration = 0;
    int m_bitRate = 0;
    QString m_title;
    QString m_artist;
    QString m_comment;
};
