#pragma once

#include <QString>

class ByteSource;

// Format of a WAV file from its first 44 bytes (RIFF header and a "fmt " chunk right after it).
class WavReader
{
public:
    void reset() { *this = WavReader(); }
    // False when the file cannot be read or is not a WAV file that plays (valid() tells the same).
    bool readFromFile(const QString& fileName);
    bool read(ByteSource& source);

    bool valid() const { return m_valid; }
    int channels() const { return m_channels; }
    quint32 sampleRate() const { return m_sampleRate; }
    int bitsPerSample() const { return m_bitsPerSample; }
    // The size that the RIFF header gives (its chunk size + 8), not the length on disk.
    qint64 fileSize() const { return m_fileSize; }
    double duration() const { return m_duration; } // seconds

    static constexpr int HeaderSize = 44;

private:
    bool m_valid = false;
    int m_channels = 0;
    quint32 m_sampleRate = 0;
    int m_bitsPerSample = 0;
    qint64 m_fileSize = 0;
    double m_duration = 0;
};
