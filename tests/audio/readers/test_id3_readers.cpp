/*
 * Tests the ID3v1 and ID3v2 tag readers on tags built in memory by the fixtures, and tests
 * MpegAudioReader::readTagBlock on raw tag blocks. readV1 and readV2 wrap the bytes in a
 * MemorySource and expect read to succeed even when there is no tag, so absence shows only in the
 * tag's exists field. The ID3v1 tests cover the version bytes, GBK text, genre names and short
 * input. The ID3v2 tests cover versions 2 to 4, text encodings, fallback frames, sync-safe sizes,
 * flags, padding, footers and damaged sizes.
 */
#include "Gbk.h"
#include "MemorySource.h"
#include "ReaderFixtures.h"
#include "Id3v1Reader.h"
#include "Id3v2Reader.h"
#include "MpegAudioReader.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {
Id3v1Tag readV1(const QByteArray& fileBytes)
{
    MemorySource source(fileBytes);
    Id3v1Reader reader;
    // read returns true for untagged input as well, which the NoTagInShortOrUntaggedFiles test
    // relies on.
    EXPECT_TRUE(reader.read(source));
    return reader.tag();
}

Id3v2Tag readV2(const QByteArray& fileBytes)
{
    MemorySource source(fileBytes);
    Id3v2Reader reader;
    EXPECT_TRUE(reader.read(source));
    return reader.tag();
}

// Filler audio put before an ID3v1 tag or after an ID3v2 tag, so each tag must be found at its end
// of the file and not assumed to fill it.
const QByteArray Audio(2000, '\x55');
} // namespace

// ---- ID3v1 ----

TEST(Id3v1, ReadsVersion10Fields)
{
    // A full 30-byte comment leaves no room for a track number, so this reads as version 1 with
    // track 0. The trailing spaces of "Title  " are trimmed.
    const Id3v1Tag t = readV1(Audio + id3v1("Title  ", "Artist", "Album", "1999", QByteArray(30, 'c'), -1, 17));
    EXPECT_TRUE(t.exists);
    EXPECT_EQ(t.version, 1);
    EXPECT_EQ(t.title, "Title");
    EXPECT_EQ(t.artist, "Artist");
    EXPECT_EQ(t.album, "Album");
    EXPECT_EQ(t.year, "1999");
    EXPECT_EQ(t.comment, QString(30, u'c'));
    EXPECT_EQ(t.track, 0);
    EXPECT_EQ(t.genreId, 17);
    EXPECT_EQ(t.genre, "Rock");
}

TEST(Id3v1, ReadsVersion11TrackAndShortComment)
{
    const Id3v1Tag t = readV1(Audio + id3v1("T", "A", {}, {}, "comment", 7, 0));
    // The reader numbers ID3v1.1 as version 2, and genre 0 names "Blues".
    EXPECT_EQ(t.version, 2);
    EXPECT_EQ(t.track, 7);
    EXPECT_EQ(t.comment, "comment");
    EXPECT_EQ(t.genre, "Blues");
}

TEST(Id3v1, TellsVersionsByBytes125And126)
{
    struct Case
    {
        char b125;
        char b126;
        int version;
    };
    // A zero byte 125 with a nonzero byte 126 means a track is present (version 2). So does a
    // space followed by a non-space. Two zeros, two spaces, or a letter at 125 leave version 1.
    for (const Case c :
        { Case { 0, 5, 2 }, Case { 0, 0, 1 }, Case { ' ', 'x', 2 }, Case { ' ', ' ', 1 }, Case { 'a', 5, 1 } }) {
        QByteArray tag = id3v1("T", "A");
        tag[125] = c.b125;
        tag[126] = c.b126;
        EXPECT_EQ(readV1(tag).version, c.version) << int(c.b125) << ' ' << int(c.b126);
    }
}

TEST(Id3v1, DecodesGbkAndEndsTextsAtTheirFirstZero)
{
    // The title is read as GBK. The artist ends at its first zero, so "xyz" after it is dropped.
    const Id3v1Tag t = readV1(id3v1(gbk::encode(QStringLiteral("默认列表")), QByteArray("abc\0xyz", 7)));
    EXPECT_EQ(t.title, QStringLiteral("默认列表"));
    EXPECT_EQ(t.artist, "abc");
}

TEST(Id3v1, NamesGenresOfTheList)
{
    // 147 is the last index with a name; 148 and 255 give an empty genre.
    const std::pair<int, const char*> cases[] = { { 0, "Blues" }, { 40, "AlternRock" }, { 92, "Progessive Rock" },
        { 147, "Synthpop" }, { 148, "" }, { 255, "" } };
    for (const auto& [index, name] : cases)
        EXPECT_EQ(readV1(id3v1("T", "A", {}, {}, {}, -1, index)).genre, QString::fromLatin1(name)) << index;
}

TEST(Id3v1, NoTagInShortOrUntaggedFiles)
{
    EXPECT_FALSE(readV1(Audio).exists);
    // "TAG" alone is shorter than a whole 128-byte tag, so no tag is found.
    EXPECT_FALSE(readV1("TAG").exists);
    // With no tag, genreId keeps 255, the value that names no genre.
    EXPECT_EQ(readV1(Audio).genreId, 255);
    EXPECT_FALSE(readV1({}).exists);
}

// ---- ID3v2 ----

TEST(Id3v2, ReadsVersion3Frames)
{
    // The title loses its leading spaces and trailing zero. "(17)Rock" gives "Rock", and "3/12"
    // gives track 3. The COMM payload is an encoding byte, a language, then a description ending
    // in zero, which is skipped before the text.
    const QByteArray frames = id3v2Text(3, "TIT2", 0, "  Song\0") + id3v2Text(3, "TPE1", 0, "Singer")
        + id3v2Text(3, "TALB", 0, "Record") + id3v2Text(3, "TRCK", 0, "3/12") + id3v2Text(3, "TYER", 0, "2004")
        + id3v2Text(3, "TCON", 0, "(17)Rock")
        + id3v2Frame(3, "COMM", QByteArray("\0eng", 4) + QByteArray("desc\0text here", 14));
    const QByteArray tag = id3v2Tag(3, frames, 64);
    const Id3v2Tag t = readV2(tag + Audio);
    EXPECT_TRUE(t.exists);
    EXPECT_EQ(t.version, 3);
    // size covers the whole tag built here: header, frames and whatever padding id3v2Tag adds.
    EXPECT_EQ(t.size, tag.size());
    EXPECT_EQ(t.title, "Song");
    EXPECT_EQ(t.artist, "Singer");
    EXPECT_EQ(t.album, "Record");
    EXPECT_EQ(t.track, 3);
    EXPECT_EQ(t.year, "2004");
    EXPECT_EQ(t.genre, "Rock");
    EXPECT_EQ(t.comment, "text here");
}

TEST(Id3v2, ReadsVersion2Frames)
{
    const QByteArray frames = id3v2Text(2, "TT2", 0, "Song") + id3v2Text(2, "TP1", 0, "Singer")
        + id3v2Text(2, "TAL", 0, "Record") + id3v2Text(2, "TRK", 0, "9") + id3v2Text(2, "TYE", 0, "1988")
        + id3v2Text(2, "TCO", 0, "(8)Jazz") + id3v2Frame(2, "COM", QByteArray("\0eng\0note", 9));
    const Id3v2Tag t = readV2(id3v2Tag(2, frames) + Audio);
    EXPECT_EQ(t.title, "Song");
    EXPECT_EQ(t.artist, "Singer");
    EXPECT_EQ(t.album, "Record");
    EXPECT_EQ(t.track, 9);
    EXPECT_EQ(t.year, "1988");
    EXPECT_EQ(t.genre, "Jazz");
    EXPECT_EQ(t.comment, "note");
}

TEST(Id3v2, FallsBackToTheSecondFrameOfEachText)
{
    // No first-choice frame is present, so TIT1, TOPE, TOAL and TDRC fill the fields. The year
    // keeps only the first four characters of "2021-05-01".
    const Id3v2Tag v3 = readV2(id3v2Tag(3,
        id3v2Text(3, "TIT1", 0, "Group") + id3v2Text(3, "TOPE", 0, "Original") + id3v2Text(3, "TOAL", 0, "OrigAlbum")
            + id3v2Text(3, "TDRC", 0, "2021-05-01")));
    EXPECT_EQ(v3.title, "Group");
    EXPECT_EQ(v3.artist, "Original");
    EXPECT_EQ(v3.album, "OrigAlbum");
    EXPECT_EQ(v3.year, "2021");
    // TOR "19770101" yields the year "1977" the same way.
    const Id3v2Tag v2 = readV2(id3v2Tag(2,
        id3v2Text(2, "TT1", 0, "Group") + id3v2Text(2, "TOA", 0, "Original") + id3v2Text(2, "TOT", 0, "OrigAlbum")
            + id3v2Text(2, "TOR", 0, "19770101")));
    EXPECT_EQ(v2.title, "Group");
    EXPECT_EQ(v2.artist, "Original");
    EXPECT_EQ(v2.album, "OrigAlbum");
    EXPECT_EQ(v2.year, "1977");
}

TEST(Id3v2, DecodesUtf16WithEitherByteOrderAndGbk)
{
    // U+4EFF (仿) ends in 0xFF: only the byte-order mark may be dropped, never a character.
    const QString chinese = QStringLiteral("仿古歌曲");
    // The artist uses the opposite byte order (the true argument), so both UTF-16 orders are
    // checked. The comment's description "d" is itself UTF-16 and must be skipped, and the text is
    // trimmed to "注释".
    const Id3v2Tag t = readV2(id3v2Tag(3,
        id3v2Text(3, "TIT2", 1, utf16WithBom(chinese)) + id3v2Text(3, "TPE1", 1, utf16WithBom(chinese, true))
            + id3v2Text(3, "TALB", 0, gbk::encode(QStringLiteral("专辑")))
            + id3v2Frame(3, "COMM",
                QByteArray("\x01"
                           "chi",
                    4)
                    + utf16WithBom("d") + utf16WithBom(" 注释 "))));
    EXPECT_EQ(t.title, chinese);
    EXPECT_EQ(t.artist, chinese);
    EXPECT_EQ(t.album, QStringLiteral("专辑"));
    EXPECT_EQ(t.comment, QStringLiteral("注释"));
}

TEST(Id3v2, IgnoresUtf8AndOtherEncodings)
{
    // UTF-8 (encoding 3) and encoding 2 are not decoded. The title therefore falls back to TIT1,
    // and the artist stays empty.
    const Id3v2Tag t = readV2(id3v2Tag(4,
        id3v2Text(4, "TIT2", 3, QStringLiteral("标题").toUtf8()) + id3v2Text(4, "TIT1", 0, "Fallback")
            + id3v2Text(4, "TPE1", 2, QByteArray("\0A", 2))));
    EXPECT_EQ(t.title, "Fallback");
    EXPECT_TRUE(t.artist.isEmpty());
}

TEST(Id3v2, Version4FrameSizesAreSyncSafe)
{
    // 200 bytes are written 00 00 01 48; read as a plain number that is 328 and would miss the title.
    const QByteArray frames = id3v2Frame(4, "TXXX", QByteArray(200, 'x')) + id3v2Text(4, "TIT2", 0, "After");
    EXPECT_EQ(readV2(id3v2Tag(4, frames) + Audio).title, "After");
    // Some programs write plain sizes into version 4 tags; a byte with its top bit set gives them away.
    const QByteArray plain = QByteArray("TXXX") + QByteArray("\x00\x00\x00\x80\x00\x00", 6) + QByteArray(128, 'x')
        + id3v2Text(4, "TIT2", 0, "Plain");
    EXPECT_EQ(readV2(id3v2Tag(4, plain) + Audio).title, "Plain");
}

TEST(Id3v2, SkipsCompressedFramesAndTheExtendedHeader)
{
    // The first TIT2 carries the 0x80 flag argument, marking it compressed. It is skipped, so TIT1
    // supplies the title.
    const QByteArray compressed = id3v2Frame(3, "TIT2", QByteArray("\0xx", 3), 0x80) + id3v2Text(3, "TIT1", 0, "Used");
    EXPECT_EQ(readV2(id3v2Tag(3, compressed)).title, "Used");

    // In version 3 the extended header's size leaves out its own four size bytes (4 + 6 bytes). In
    // version 4 the size is sync-safe and counts them (4 + 2 bytes).
    const QByteArray extended = QByteArray("\0\0\0\x06", 4) + QByteArray(6, '\0') + id3v2Text(3, "TIT2", 0, "Ext");
    EXPECT_EQ(readV2(id3v2Tag(3, extended, 0, 0x40)).title, "Ext");
    const QByteArray extended4 = syncSafe(6) + QByteArray(2, '\0') + id3v2Text(4, "TIT2", 0, "Ext4");
    EXPECT_EQ(readV2(id3v2Tag(4, extended4, 0, 0x40)).title, "Ext4");
}

TEST(Id3v2, LooksAtTheFirst500BytesOfAFrame)
{
    const Id3v2Tag t = readV2(id3v2Tag(3, id3v2Text(3, "TIT2", 0, QByteArray(800, 'a'))));
    // The 500 bytes looked at include the encoding byte, which leaves 499 characters.
    EXPECT_EQ(t.title, QString(499, u'a'));
}

TEST(Id3v2, StopsAtPaddingAndKeepsTheFirstOfEachFrame)
{
    const QByteArray frames = id3v2Text(3, "TIT2", 0, "First") + id3v2Text(3, "TIT2", 0, "Second");
    // The zero bytes after the two TIT2 frames end the walk, so TPE1 beyond them is never read. Of
    // the two TIT2 frames, only the first counts.
    const Id3v2Tag t = readV2(id3v2Tag(3, frames + QByteArray(10, '\0') + id3v2Text(3, "TPE1", 0, "Hidden")));
    EXPECT_EQ(t.title, "First");
    EXPECT_TRUE(t.artist.isEmpty());
}

TEST(Id3v2, CountsTheFooter)
{
    // The 0x10 flag announces a 10-byte footer, which the test appends as zeros. The reported size
    // must include it.
    const QByteArray tag = id3v2Tag(4, id3v2Text(4, "TIT2", 0, "F"), 0, 0x10);
    EXPECT_EQ(readV2(tag + QByteArray(10, '\0') + Audio).size, tag.size() + 10);
}

TEST(Id3v2, TrackAndGenreTexts)
{
    // "3a/4" gives 0: the part before the slash must be wholly a number, though surrounding spaces
    // are allowed.
    const std::pair<const char*, int> tracks[] = { { "3/12", 3 }, { " 05 ", 5 }, { "A", 0 }, { "", 0 }, { "3a/4", 0 } };
    for (const auto& [text, number] : tracks)
        EXPECT_EQ(readV2(id3v2Tag(3, id3v2Text(3, "TRCK", 0, text))).track, number) << text;
    const std::pair<const char*, const char*> genres[]
        = { { "(17)Rock", "Rock" }, { "(17)", "Rock" }, { "Pop", "Pop" }, { "(1)(2)Mix", "Mix" }, { "(x)", "" } };
    for (const auto& [text, genre] : genres)
        EXPECT_EQ(readV2(id3v2Tag(3, id3v2Text(3, "TCON", 0, text))).genre, QString::fromLatin1(genre)) << text;
}

TEST(Id3v2, DamagedTagsYieldFewerTexts)
{
    // Claims to be larger than the file: size 0, no frames.
    QByteArray tooBig = id3v2Tag(3, id3v2Text(3, "TIT2", 0, "X"));
    // Bytes 6 to 9 of the header hold the sync-safe tag size.
    tooBig.replace(6, 4, syncSafe(1000000));
    const Id3v2Tag big = readV2(tooBig + Audio);
    EXPECT_TRUE(big.exists);
    EXPECT_EQ(big.size, 0);
    EXPECT_TRUE(big.title.isEmpty());

    // A frame claiming more than the tag holds is cut at the tag's end.
    QByteArray frame = id3v2Text(3, "TIT2", 0, "Cut");
    // Bytes 4 to 7 of a version 3 frame hold its size.
    frame.replace(4, 4, QByteArray("\x7F\xFF\xFF\xFF", 4));
    EXPECT_EQ(readV2(id3v2Tag(3, frame) + Audio).title, "Cut");

    // Unknown versions are measured but not read.
    const Id3v2Tag v5 = readV2(id3v2Tag(5, id3v2Text(3, "TIT2", 0, "V5")) + Audio);
    EXPECT_TRUE(v5.exists);
    EXPECT_TRUE(v5.title.isEmpty());

    // Two bytes cannot hold the 10-byte header.
    EXPECT_FALSE(readV2("ID").exists);
    EXPECT_FALSE(readV2(Audio).exists);
}

// ---- Tag blocks handed over by the audio library ----

TEST(TagBlock, DecodesId3v1AndId3v2Blocks)
{
    MpegAudioReader reader;
    TMpegTagInfo info;
    // readTagBlock decodes a raw tag block that is handed in, not read from a source, into the
    // shared TMpegTagInfo.
    ASSERT_TRUE(reader.readTagBlock(MpegAudioReader::TagBlock::Id3v1,
        id3v1(gbk::encode(QStringLiteral("电台")), "DJ", "Alb", "2001", "c", 4, 13), info));
    EXPECT_EQ(info.title, QStringLiteral("电台"));
    EXPECT_EQ(info.artist, "DJ");
    EXPECT_EQ(info.album, "Alb");
    EXPECT_EQ(info.year, "2001");
    EXPECT_EQ(info.comment, "c");
    EXPECT_EQ(info.track, 4);
    EXPECT_EQ(info.genre, "Pop");

    ASSERT_TRUE(reader.readTagBlock(MpegAudioReader::TagBlock::Id3v2,
        id3v2Tag(3, id3v2Text(3, "TIT2", 1, utf16WithBom(QStringLiteral("新闻"))) + id3v2Text(3, "TRCK", 0, "2")),
        info));
    EXPECT_EQ(info.title, QStringLiteral("新闻"));
    EXPECT_EQ(info.track, 2);

    // 128 bytes without the ID3v1 marker fail. They also clear the fields that the previous
    // successful call filled.
    EXPECT_FALSE(reader.readTagBlock(MpegAudioReader::TagBlock::Id3v1, QByteArray(128, 'x'), info));
    EXPECT_TRUE(info.title.isEmpty());
    // 100 bytes cut from a real ID3v1 tag are too short.
    EXPECT_FALSE(reader.readTagBlock(MpegAudioReader::TagBlock::Id3v1, id3v1("T", "A").left(100), info));
    EXPECT_FALSE(reader.readTagBlock(MpegAudioReader::TagBlock::Id3v2, "ID", info));
}
