#pragma once

#include <QString>

class ByteSource;

// What an ID3v1 tag (the last 128 bytes of a file) says.
struct Id3v1Tag
{
    bool exists = false;
    int version = 0; // 1, or 2 for ID3v1.1 (which carries a track number)
    QString title;
    QString artist;
    QString album;
    QString year;
    QString comment;
    int track = 0;
    int genreId = 255; // 255 = none
    QString genre; // name of genreId; empty past the known list
};

class Id3v1Reader
{
public:
    void reset() { m_tag = {}; }
    // False only when the file cannot be opened or read; a file without a tag reads fine.
    bool readFromFile(const QString& fileName);
    bool read(ByteSource& source);
    // Decodes a 128-byte tag block; false when it is not one.
    bool readBlock(const char* block, qint64 size);

    const Id3v1Tag& tag() const { return m_tag; }

    static constexpr int TagSize = 128;

private:
    Id3v1Tag m_tag;
};
