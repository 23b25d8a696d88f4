/*
 * Tests OggVorbisReader on Ogg Vorbis streams that oggFile builds from an OggSpec. The file is an
 * identification page, a page holding the comment and setup packets, then audio pages whose last
 * page carries the final granule position. The tests check the header values, comment mapping and
 * cutting, packets spanning pages, a leading ID3v2 tag, the length found from the last page or
 * from the nominal rate, and the streams that are refused.
 */
#include "MemorySource.h"
#include "ReaderFixtures.h"
#include "OggVorbisReader.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {
// The setup packet is the type byte 5, "vorbis", and 40 filler bytes that the reader does not need
// to parse.
const QByteArray SetupHeader = QByteArray("\x05vorbis") + QByteArray(40, '\x11');

struct OggSpec
{
    int channels = 2;
    quint32 sampleRate = 44100;
    qint32 nominal = 128000;
    QList<QByteArray> comments;
    // The final granule gives 132 300 samples, which is 3 s at 44 100 Hz.
    qint64 lastGranule = 44100 * 3;
    int audioPages = 2;
};

// Identification page, comment and setup page, then audio pages of 3000 bytes; the last page carries
// lastGranule.
QByteArray oggFile(const OggSpec& s)
{
    // The 0x02 page flag is the Ogg beginning-of-stream bit. The 0x04 flag on the last audio page
    // is end-of-stream.
    QByteArray file = oggPage({ vorbisIdentification(s.channels, s.sampleRate, s.nominal) }, 0, 0, 0x02);
    file += oggPage({ vorbisComments("test vendor", s.comments), SetupHeader }, 0, 1);
    for (int i = 0; i < s.audioPages; ++i) {
        const bool last = i == s.audioPages - 1;
        // Pages before the last carry granules of 1000, 2000 and so on. Page sequence numbers
        // continue from 2.
        file += oggPage({ QByteArray(3000, char('a' + i)) }, last ? s.lastGranule : 1000 * (i + 1), quint32(2 + i),
            last ? 0x04 : 0);
    }
    return file;
}

bool readOgg(OggVorbisReader& reader, const QByteArray& bytes)
{
    MemorySource source(bytes);
    return reader.read(source);
}
} // namespace

TEST(OggReader, ReadsHeadersCommentsAndLength)
{
    OggSpec spec;
    // Keys match in any case, and values are trimmed. FOO, a comment without "=", and an empty key
    // are ignored.
    spec.comments = { "TITLE=Song", QStringLiteral("artist= 歌手 ").toUtf8(), "Album=Record", "DATE=2020", "GENRE=Pop",
        "COMMENT=Nice", "TRACKNUMBER=4/9", "FOO=bar", "NOEQUALS", "=empty" };
    const QByteArray file = oggFile(spec);
    OggVorbisReader reader;
    ASSERT_TRUE(readOgg(reader, file));
    EXPECT_EQ(reader.fileSize(), file.size());
    EXPECT_EQ(reader.channels(), 2);
    EXPECT_EQ(reader.sampleRate(), 44100u);
    EXPECT_EQ(reader.nominalBitRate(), 128);
    EXPECT_EQ(reader.totalSamples(), 44100 * 3);
    EXPECT_DOUBLE_EQ(reader.duration(), 3.0);
    // Bytes over seconds, divided by 125, gives kbit/s, because 8 / 1000 = 1 / 125.
    EXPECT_EQ(reader.bitRate(), qRound64(file.size() / 3.0 / 125));
    const TVorbisTags& t = reader.tags();
    EXPECT_EQ(t.title, "Song");
    EXPECT_EQ(t.artist, QStringLiteral("歌手"));
    EXPECT_EQ(t.album, "Record");
    EXPECT_EQ(t.date, "2020");
    EXPECT_EQ(t.genre, "Pop");
    EXPECT_EQ(t.comment, "Nice");
    EXPECT_EQ(t.trackNumber, "4/9");
}

TEST(OggReader, PerformerAndDescriptionStandInForArtistAndComment)
{
    OggSpec spec;
    spec.comments = { "PERFORMER=Band", "DESCRIPTION=About" };
    OggVorbisReader reader;
    ASSERT_TRUE(readOgg(reader, oggFile(spec)));
    EXPECT_EQ(reader.tags().artist, "Band");
    EXPECT_EQ(reader.tags().comment, "About");
    // PERFORMER and DESCRIPTION are used only when ARTIST and COMMENT are missing. PERFORMER comes
    // first in this list, so the order of comments does not decide.
    spec.comments = { "PERFORMER=Band", "ARTIST=Singer", "DESCRIPTION=About", "COMMENT=Note" };
    ASSERT_TRUE(readOgg(reader, oggFile(spec)));
    EXPECT_EQ(reader.tags().artist, "Singer");
    EXPECT_EQ(reader.tags().comment, "Note");
}

TEST(OggReader, LongCommentsAreCutWithoutHalfACharacter)
{
    OggSpec spec;
    spec.comments = { "TITLE=" + QString(300, QChar(0x4E2D)).toUtf8(), "ARTIST=After" };
    OggVorbisReader reader;
    ASSERT_TRUE(readOgg(reader, oggFile(spec)));
    // 250 bytes: "TITLE=" and 244 bytes, which is 81 whole characters.
    EXPECT_EQ(reader.tags().title, QString(81, QChar(0x4E2D)));
    EXPECT_EQ(reader.tags().artist, "After");
}

TEST(OggReader, CommentPacketRunningOverPages)
{
    const QByteArray comments = vorbisComments("v", { "METADATA_BLOCK_PICTURE=" + QByteArray(700, 'p'), "TITLE=Far" });
    QByteArray file = oggPage({ vorbisIdentification(2, 48000, 96000) }, 0, 0, 0x02);
    // The first 510 bytes of the comment packet end on a page with granule -1, where no packet
    // ends. The next page, flagged 0x01 as continued, holds the rest and the setup packet.
    file += oggPage({ comments.left(510) }, -1, 1, 0, true);
    file += oggPage({ comments.mid(510), SetupHeader }, 0, 2, 0x01);
    file += oggPage({ QByteArray(3000, 'a') }, 48000 * 2, 3, 0x04);
    OggVorbisReader reader;
    ASSERT_TRUE(readOgg(reader, file));
    EXPECT_EQ(reader.tags().title, "Far");
    EXPECT_DOUBLE_EQ(reader.duration(), 2.0);
}

TEST(OggReader, SkipsAnId3v2TagInFront)
{
    OggSpec spec;
    spec.comments = { "TITLE=Tagged" };
    const QByteArray tag = id3v2Tag(3, id3v2Text(3, "TIT2", 0, "Other"), 500);
    const QByteArray file = tag + oggFile(spec);
    OggVorbisReader reader;
    ASSERT_TRUE(readOgg(reader, file));
    EXPECT_EQ(reader.id3v2Size(), tag.size());
    EXPECT_EQ(reader.tags().title, "Tagged");
    // The bit rate counts only the bytes after the ID3v2 tag.
    EXPECT_EQ(reader.bitRate(), qRound64((file.size() - tag.size()) / 3.0 / 125));
}

TEST(OggReader, LengthFromTheNominalRateWhenNoLastPageIsFound)
{
    // 13 000 bytes after the last page put it out of reach. The nominal rate covers all channels: a mono
    // file lasts as long as a stereo one of the same size and rate.
    for (const int channels : { 1, 2 }) {
        OggSpec spec;
        spec.channels = channels;
        spec.nominal = 64000;
        const QByteArray file = oggFile(spec) + QByteArray(13000, '\0');
        OggVorbisReader reader;
        ASSERT_TRUE(readOgg(reader, file)) << channels;
        EXPECT_EQ(reader.totalSamples(), 0);
        // Duration is the file size in bits over the nominal rate: bytes × 8 / 64 000, the same
        // for one channel or two.
        EXPECT_DOUBLE_EQ(reader.duration(), file.size() * 8.0 / 64000) << channels;
    }
    // Within the last 4 KiB, and within the last 12 060 bytes only.
    for (const int trailing : { 500, 5000 }) {
        const QByteArray file = oggFile(OggSpec()) + QByteArray(trailing, '\0');
        OggVorbisReader reader;
        ASSERT_TRUE(readOgg(reader, file));
        // 500 and 5000 trailing bytes both leave the last page within reach, so its granule gives
        // 3 s.
        EXPECT_DOUBLE_EQ(reader.duration(), 3.0) << trailing;
    }
}

TEST(OggReader, PassesOverAPageOnWhichNoPacketEnds)
{
    OggSpec spec;
    spec.lastGranule = 44100 * 5;
    // The extra page ends no packet and carries granule -1. The reader must pass over it to the
    // earlier page's 5 s.
    const QByteArray file = oggFile(spec) + oggPage({ QByteArray(255, 'z') }, -1, 9, 0, true);
    OggVorbisReader reader;
    ASSERT_TRUE(readOgg(reader, file));
    EXPECT_DOUBLE_EQ(reader.duration(), 5.0);
}

TEST(OggReader, RefusesWhatDoesNotPlay)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const auto with = [](auto change) {
        OggSpec s;
        change(s);
        return oggFile(s);
    };
    QByteArray badMagic = oggFile(OggSpec());
    // Offset 29 is past the 27-byte page header, the one-entry segment table and the packet type
    // byte, so this replaces the "vorbis" magic.
    badMagic.replace(28 + 1, 6, "vorbiz");
    const Case cases[] = {
        { "no channels", with([](OggSpec& s) { s.channels = 0; }) },
        { "7 channels", with([](OggSpec& s) { s.channels = 7; }) },
        { "no sample rate", with([](OggSpec& s) { s.sampleRate = 0; }) },
        { "too short", with([](OggSpec& s) { s.lastGranule = 4000; }) },
        { "no length at all", with([](OggSpec& s) {
             s.lastGranule = 0;
             s.nominal = 0;
         }) },
        { "not Ogg", "RIFF" + oggFile(OggSpec()) },
        { "not Vorbis", badMagic },
        { "cut in the first page", oggFile(OggSpec()).left(40) },
        { "empty", {} },
    };
    for (const Case& c : cases) {
        OggVorbisReader reader;
        EXPECT_FALSE(readOgg(reader, c.bytes)) << c.name;
        EXPECT_FALSE(reader.valid()) << c.name;
    }
}

TEST(OggReader, DamagedCommentsGiveFewerTexts)
{
    // A comment count far beyond what the packet holds, and a length past the end of the file.
    QByteArray packet = QByteArray("\x03vorbis") + QByteArray("\x01\0\0\0v", 5) + QByteArray("\xFF\xFF\xFF\xFF", 4)
        + QByteArray("\x09\0\0\0TITLE=Yes", 13) + QByteArray("\xF0\xFF\xFF\x7F", 4) + "ARTIST=No";
    QByteArray file = oggPage({ vorbisIdentification(2, 44100, 128000) }, 0, 0, 0x02);
    file += oggPage({ packet }, 0, 1);
    file += oggPage({ QByteArray(3000, 'a') }, 44100 * 3, 2, 0x04);
    OggVorbisReader reader;
    ASSERT_TRUE(readOgg(reader, file));
    // The title before the damaged length is still kept, and the read as a whole succeeds.
    EXPECT_EQ(reader.tags().title, "Yes");
}
