/*
 * Reads the fixed 44-byte header of a WAV file and derives its duration from the RIFF size. read
 * calls reset first, so after a failed read valid() is false and every value is 0.
 */
#include "WavReader.h"

#include "FileSource.h"
#include "ReaderUtil.h"

#include <cstring>

using namespace readerutil;

bool WavReader::readFromFile(const QString& fileName)
{
    reset();
    FileSource source;
    return source.open(fileName) && read(source);
}

bool WavReader::read(ByteSource& source)
{
    reset();
    char h[HeaderSize];
    if (!source.readExact(0, h, HeaderSize))
        return false;
    const quint16 channels = le16(h + 22);
    // The "fmt " chunk must come directly after the WAVE tag, and only mono or stereo is accepted.
    if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0 || std::memcmp(h + 12, "fmt ", 4) != 0
        || (channels != 1 && channels != 2))
        return false;
    m_channels = channels;
    m_sampleRate = le32(h + 24);
    m_bitsPerSample = uchar(h[34]);
    m_fileSize = qint64(le32(h + 4)) + 8;
    // Without a sample rate or a sample size there is no length, and nothing that could play.
    if (m_sampleRate == 0 || m_bitsPerSample == 0)
        return false;
    // Example: a RIFF size of 176436 gives fileSize 176444; minus 44 bytes, times 8, over 44100
    // Hz, 16 bits and 2 channels gives 1.0 s. A size below the header gives 0.
    m_duration = qMax(0.0, double(m_fileSize - HeaderSize) * 8 / m_sampleRate / m_bitsPerSample / m_channels);
    m_valid = true;
    return true;
}
