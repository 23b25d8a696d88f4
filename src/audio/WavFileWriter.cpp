/*
 * Writes a 44-byte PCM header and then raw samples, rewriting the header after each block so its
 * sizes match the data so far. open() must succeed first; write() appends, and close() writes the
 * header once more.
 */
#include "WavFileWriter.h"

#include <QtEndian>

namespace {
constexpr quint32 HeaderBytes = 44;
// The RIFF size field is 32-bit; a file never grows past it.
constexpr quint32 MaxDataBytes = 0xFFFFFFFFu - HeaderBytes;
} // namespace

bool WavFileWriter::open(const QString& path, int sampleRate)
{
    m_file.setFileName(path);
    m_sampleRate = sampleRate;
    m_dataBytes = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    writeHeader();
    return m_file.error() == QFileDevice::NoError;
}

void WavFileWriter::writeHeader()
{
    char h[HeaderBytes];
    // WAV fields are little-endian whatever the host is.
    auto put32 = [&h](int at, quint32 v) { qToLittleEndian(v, h + at); };
    auto put16 = [&h](int at, quint16 v) { qToLittleEndian(v, h + at); };
    memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data.
    put32(4, 36 + m_dataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, 2);
    put32(24, quint32(m_sampleRate));
    // Byte rate is rate × 2 channels × 2 bytes; 44100 Hz gives 176400.
    put32(28, quint32(m_sampleRate) * 4);
    put16(32, 4);
    put16(34, 16);
    memcpy(h + 36, "data", 4);
    put32(40, m_dataBytes);
    // The header is rewritten in place, then the position returns to the end of the data; at
    // open() it is 0, so no seek back happens.
    const qint64 end = m_file.pos();
    m_file.seek(0);
    m_file.write(h, HeaderBytes);
    if (end > qint64(HeaderBytes))
        m_file.seek(end);
}

void WavFileWriter::write(const qint16* stereo, int frames)
{
    if (!m_file.isOpen() || frames <= 0)
        return;
    const quint32 bytes = quint32(frames) * 4;
    // Written as a subtraction so it cannot overflow; a block that would pass the limit is dropped
    // whole.
    if (bytes > MaxDataBytes - m_dataBytes)
        return;
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        m_file.write(reinterpret_cast<const char*>(stereo), bytes);
    } else {
        QByteArray le(int(bytes), Qt::Uninitialized);
        qToLittleEndian<qint16>(stereo, qsizetype(frames) * 2, le.data());
        m_file.write(le);
    }
    m_dataBytes += bytes;
    writeHeader();
    // Flushing keeps the file on disk readable while it grows.
    m_file.flush();
}

void WavFileWriter::close()
{
    if (m_file.isOpen()) {
        writeHeader();
        m_file.close();
    }
}
