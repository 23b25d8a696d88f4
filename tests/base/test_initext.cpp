#include "Gbk.h"
#include "IniText.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Gbk, RoundTripsChinese)
{
    const QString text = QStringLiteral("默认列表");
    const QByteArray bytes = gbk::encode(text);
    EXPECT_EQ(bytes, QByteArray("\xC4\xAC\xC8\xCF\xC1\xD0\xB1\xED"));
    EXPECT_EQ(gbk::decode(bytes), text);
    EXPECT_EQ(gbk::byteLength(QStringLiteral("分区A")), 5);
}

// Every text is converted on its own: a lead byte cut off at the end of one is dropped, never joined to
// the first byte of the next, on any thread; what GBK cannot hold becomes "?".
TEST(Gbk, EachTextStandsAlone)
{
    EXPECT_EQ(gbk::decode(QByteArray("\xC4\xE3\xBA")), QStringLiteral("你"));
    EXPECT_EQ(gbk::decode(QByteArray("\xC4\xE3")), QStringLiteral("你"));
    EXPECT_EQ(gbk::decode(QByteArray("\xBA")), QString());
    EXPECT_EQ(gbk::decode(QByteArray("\xC3" "A")), QStringLiteral("肁"));
    EXPECT_EQ(gbk::encode(QStringLiteral("é你")), QByteArray("\xA8\xA6\xC4\xE3"));
    EXPECT_EQ(gbk::encode(QStringLiteral("\U0001F600你")), QByteArray("?\xC4\xE3"));
    QString onOtherThread;
    std::thread([&] { onOtherThread = gbk::decode(QByteArray("\xC4\xAC\xC8\xCF")); }).join();
    EXPECT_EQ(onOtherThread, QStringLiteral("默认"));
}

namespace {
const QByteArray kFile = "; comment\r\n"
                         "[Device]\r\n"
                         "Language=0\r\n"
                         "COM = 3 \r\n"
                         "language=9\r\n"
                         "\r\n"
                         "[Remark]\r\n"
                         "Q5=\r\n"
                         "Q6=\"quoted\"\r\n"
                         ";Q7=commented out\r\n"
                         "[device]\r\n"
                         "BOUNDRATE=4800\r\n"
                         "[SONG]\r\n"
                         "\xD7\xD4\xB6\xA8\xD2\xE5=1,2,3,4,5,6,7,8,9,10\r\n";

struct ReadCase
{
    const char* section;
    const char* key;
    std::optional<QString> expected;
};
} // namespace

class IniRead : public ::testing::TestWithParam<ReadCase>
{};

TEST_P(IniRead, FindsTheFirstMatchIgnoringCase)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(initext::read(kFile, QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniRead,
    ::testing::Values(ReadCase {"Device", "Language", QStringLiteral("0")},
        ReadCase {"DEVICE", "language", QStringLiteral("0")}, // first match wins
        ReadCase {"Device", "COM", QStringLiteral("3")},       // trimmed
        ReadCase {"Remark", "Q5", QString("")},                // present and empty is not absent
        ReadCase {"Remark", "Q6", QStringLiteral("quoted")},
        ReadCase {"Remark", "Q7", std::nullopt},                // a comment line is no key
        ReadCase {"Device", "BOUNDRATE", std::nullopt},         // only the first [Device] counts
        ReadCase {"Missing", "Language", std::nullopt},
        ReadCase {"SONG", "自定义", QStringLiteral("1,2,3,4,5,6,7,8,9,10")}));

// Reads come one after another from the content of one file; a change of a single byte counts at the
// next read, and so does the return to the first content.
TEST(IniReadAgain, FollowsEveryChangeOfTheContent)
{
    const QByteArray edited = QByteArray(kFile).replace("COM = 3", "COM = 4");
    EXPECT_EQ(initext::read(kFile, "Device", "COM"), QStringLiteral("3"));
    EXPECT_EQ(initext::read(kFile, "Device", "COM"), QStringLiteral("3"));
    EXPECT_EQ(initext::read(edited, "Device", "COM"), QStringLiteral("4"));
    EXPECT_EQ(initext::read({}, "Device", "COM"), std::nullopt);
    EXPECT_EQ(initext::read(kFile, "Device", "COM"), QStringLiteral("3"));
}

TEST(IniWrite, ReplacesInPlaceAndKeepsEverythingElse)
{
    const QByteArray out = initext::write(kFile, "device", "COM", "/dev/ttyUSB0");
    QByteArray expected = kFile;
    expected.replace("COM = 3 \r\n", "COM=/dev/ttyUSB0\r\n");
    EXPECT_EQ(out, expected);
}

TEST(IniWrite, AppendsMissingKeyAfterTheSectionsLastLine)
{
    const QByteArray out = initext::write(kFile, "Device", "BOUNDRATE", "9600");
    QByteArray expected = kFile;
    expected.replace("language=9\r\n", "language=9\r\nBOUNDRATE=9600\r\n");
    EXPECT_EQ(out, expected);
}

TEST(IniWrite, AppendsMissingSectionAtTheEnd)
{
    EXPECT_EQ(initext::write(kFile, "Partition", "CurrZone", "2"), kFile + "[Partition]\r\nCurrZone=2\r\n");
    EXPECT_EQ(initext::write("[A]\nx=1", "B", "y", "2"), QByteArray("[A]\nx=1\r\n[B]\r\ny=2\r\n"));
    EXPECT_EQ(initext::write({}, "Device", "Language", "0"), QByteArray("[Device]\r\nLanguage=0\r\n"));
}

TEST(IniWrite, WritesChineseKeysAndValuesAsGbk)
{
    const QByteArray out = initext::write({}, QStringLiteral("Partition"), QStringLiteral("PartitionName"),
        QStringLiteral("一楼,二楼,"));
    EXPECT_EQ(out, QByteArray("[Partition]\r\nPartitionName=") + gbk::encode(QStringLiteral("一楼,二楼,")) + "\r\n");
    EXPECT_EQ(initext::read(out, "partition", "partitionname"), QStringLiteral("一楼,二楼,"));
}

TEST(IniWrite, SectionNameWhoseGbkBytesHoldABracket)
{
    // "荾" is C7 5D in GBK: its second byte is ']' but does not end the section name.
    const QString section = QStringLiteral("分荾区");
    const QByteArray out = initext::write({}, section, "x", "1");
    EXPECT_EQ(initext::read(out, section, "x"), QStringLiteral("1"));
    EXPECT_EQ(initext::write(out, section, "x", "2"), initext::write({}, section, "x", "2"));
}
