/*
 * Reads an ID3v1 tag from the last 128 bytes of a source. readFromFile opens a FileSource and
 * hands it to read, which fetches the final block and passes it to readBlock to decode into m_tag.
 * Each entry point resets the tag first, so a tagless or failed read leaves it empty.
 */
#include "Id3v1Reader.h"

#include "FileSource.h"
#include "Id3Genres.h"
#include "ReaderUtil.h"

#include <cstring>

using namespace readerutil;

namespace {
// Fields are padded with zeros or spaces; a field is text only up to its first zero byte.
QString field(const char* block, int offset, int length)
{
    return ansiText(trimmedTrailing(untilNul(QByteArrayView(block + offset, length))));
}
} // namespace

bool Id3v1Reader::readFromFile(const QString& fileName)
{
    reset();
    FileSource source;
    return source.open(fileName) && read(source);
}

bool Id3v1Reader::read(ByteSource& source)
{
    reset();
    // Too short to hold a tag: no tag, but not a read failure.
    if (source.size() < TagSize)
        return true;
    char block[TagSize];
    if (!source.readExact(source.size() - TagSize, block, TagSize))
        return false;
    readBlock(block, TagSize);
    return true;
}

bool Id3v1Reader::readBlock(const char* block, qint64 size)
{
    reset();
    if (size != TagSize || std::memcmp(block, "TAG", 3) != 0)
        return false;
    const auto* u = reinterpret_cast<const uchar*>(block);
    m_tag.exists = true;
    // A zero or space at 125, followed by a different byte at 126, marks version 1.1, whose last
    // two comment bytes hold the track number.
    m_tag.version = (u[125] == 0 && u[126] != 0) || (u[125] == ' ' && u[126] != ' ') ? 2 : 1;
    m_tag.title = field(block, 3, 30);
    m_tag.artist = field(block, 33, 30);
    m_tag.album = field(block, 63, 30);
    m_tag.year = field(block, 93, 4);
    if (m_tag.version == 2) {
        m_tag.comment = field(block, 97, 28);
        m_tag.track = u[126];
    } else {
        m_tag.comment = field(block, 97, 30);
    }
    m_tag.genreId = u[127];
    m_tag.genre = id3GenreName(m_tag.genreId);
    return true;
}
