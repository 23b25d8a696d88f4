#pragma once

#include <QFile>
#include <QString>

// Writes 16-bit stereo PCM to a WAV file whose header is brought up to date after every block, so the
// file is a valid WAV file at every moment while it grows, and complete once closed.
class WavFileWriter
{
public:
    bool open(const QString& path, int sampleRate);
    void write(const qint16* stereo, int frames);
    void close();

private:
    void writeHeader();
    QFile m_file;
    int m_sampleRate = 44100;
    quint32 m_dataBytes = 0;
};
