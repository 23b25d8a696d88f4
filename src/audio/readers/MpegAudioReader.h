#pragma once

#include "Id3v1Reader.h"
#include "Id3v2Reader.h"
#include "TMpegTagInfo.h"

#include <QByteArrayView>
#include <QString>

class ByteSource;

// Format of an MPEG audio file (MPEG-1, 2 and 2.5, Layers I-III) from its first frame header and its Xing
// or VBRI header, with the file's ID3v1 and ID3v2 tags.
class MpegAudioReader
{
public:
    enum class TagBlock { Id3v1 = 1, Id3v2 = 2 };

    void reset();
    // False when the file cannot be read or is not MPEG audio (valid() tells the same).
    bool readFromFile(const QString& fileName);
    bool read(ByteSource& source);

    bool valid() const { return m_valid; }
    qint64 fileSize() const { return m_fileSize; }
    int sampleRate() const { return m_sampleRate; } // Hz
    int bitRate() const { return m_bitRate; } // kbit/s
    double duration() const { return m_duration; } // seconds
    // "Stereo", "Joint Stereo", "Dual Channel" or "Mono"; empty when no frame was found.
    QString channelMode() const { return m_channelMode; }
    const Id3v1Tag& id3v1() const { return m_id3v1.tag(); }
    const Id3v2Tag& id3v2() const { return m_id3v2.tag(); }

    // Decodes a tag block: a 128-byte ID3v1 block or a whole ID3v2 tag. False when the block is not a tag
    // of that kind; info is then cleared.
    bool readTagBlock(TagBlock type, QByteArrayView block, TMpegTagInfo& info);

    // Bytes read at the start of the audio (and again in its middle) to find the first frame.
    static constexpr int SearchBlockSize = 3458;

private:
    Id3v1Reader m_id3v1;
    Id3v2Reader m_id3v2;
    bool m_valid = false;
    qint64 m_fileSize = 0;
    int m_sampleRate = 0;
    int m_bitRate = 0;
    double m_duration = 0;
    QString m_channelMode;
};
