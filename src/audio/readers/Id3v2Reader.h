#pragma once

#include <QString>

class ByteSource;

// What an ID3v2 tag at the start of a file says. Only the frames below are read, and of each only text in
// the 8-bit code page (encoding 0) or UTF-16 (encoding 1); frames in other encodings are passed over.
struct Id3v2Tag
{
    bool exists = false;
    int version = 0; // 2, 3 or 4 for the versions whose frames are read
    qint64 size = 0; // bytes of the whole tag, header and footer included; 0 when none or damaged
    QString title;
    QString artist;
    QString album;
    int track = 0;
    QString year;
    QString genre;
    QString comment;
};

class Id3v2Reader
{
public:
    void reset() { m_tag = {}; }
    // False only when the file cannot be opened or read; a missing or damaged tag reads fine, with fewer
    // texts.
    bool readFromFile(const QString& fileName);
    bool read(ByteSource& source);

    const Id3v2Tag& tag() const { return m_tag; }

    static constexpr int HeaderSize = 10;
    // Size of the tag whose first 10 bytes are header (header and footer included); 0 when these bytes do
    // not start a tag or the tag would end past sourceSize.
    static qint64 tagSize(const char* header, qint64 sourceSize);

private:
    void readFrames(ByteSource& source, quint8 flags);

    Id3v2Tag m_tag;
};
