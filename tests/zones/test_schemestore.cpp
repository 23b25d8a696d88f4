// The comma-text rules, the scheme names and states in Setting.ini, and the command texts.
#include "CommaText.h"
#include "Globals.h"
#include "SchemeStore.h"
#include "Settings.h"
#include "ZoneCommands.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The fixture points the executable directory at a fresh temporary directory before each test, so
// each test's Setting.ini reads start from nothing written by another test.
class SchemeStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { setExeDir(m_dir.path()); }
    QTemporaryDir m_dir;
};

// Flattens a loaded list's entries into a QStringList so that a slice of them can be compared with
// mid().
QStringList names(const SchemeStore::SchemeList& list)
{
    QStringList result;
    for (const QString& entry : list.entries)
        result += entry;
    return result;
}
} // namespace

TEST(CommaText, Splits)
{
    // Cases: a trailing comma gives a trailing empty item, an empty item between commas is kept,
    // blanks around an item are dropped, a blank inside an unquoted item splits it, quotes keep a
    // blank, a doubled quote inside quotes is one quote, and an unclosed quote takes the rest. The
    // literal is broken after \x01 because \x reads every hex digit that follows, and B is one.
    const std::pair<const char*, QStringList> cases[] = {
        { "", {} },
        { "A,B,", { "A", "B", "" } },
        { "A,,B", { "A", "", "B" } },
        { "  A , B", { "A", "B" } },
        { "AB CD,EF", { "AB", "CD", "EF" } },
        { "\"AB CD\",EF", { "AB CD", "EF" } },
        { "\"say \"\"hi\"\"\",x", { "say \"hi\"", "x" } },
        { "\"open", { "open" } },
        { "2,CAMPUS01", { "2", "CAMPUS01" } },
        { "\tA\x01"
          "B",
            { "A", "B" } },
    };
    // Streaming the text names the failing case in the test output.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(splitCommaText(QString::fromUtf8(text)), expected) << text;
}

TEST_F(SchemeStoreTest, NoSettingsGiveNoneNamesAndNoSelection)
{
    // With nothing stored, the list has ten "n-NoneName" entries followed by the fixed "A-RDS OFF"
    // entry, and selected is -1, meaning no entry is chosen.
    const SchemeStore::SchemeList list = SchemeStore::LoadSchemeList();
    ASSERT_EQ(list.entries.size(), 11);
    EXPECT_EQ(list.entries[0], "0-NoneName");
    EXPECT_EQ(list.entries[9], "9-NoneName");
    EXPECT_EQ(list.entries[10], "A-RDS OFF");
    EXPECT_EQ(list.selected, -1);
}

TEST_F(SchemeStoreTest, NamesFillTheFirstEntries)
{
    // "CAMPUS01,门厅,AB CD," splits into CAMPUS01, 门厅, AB, CD and a trailing empty item, so entry 4
    // gets NoneName just as the unnamed entries after it do.
    WriteSetting({}, "Partition", "PartitionName", "CAMPUS01,门厅,AB CD,");
    const QStringList entries = names(SchemeStore::LoadSchemeList());
    // A blank splits a name: the names after it move one entry down.
    EXPECT_EQ(entries.mid(0, 6), QStringList({ "0-CAMPUS01", "1-门厅", "2-AB", "3-CD", "4-NoneName", "5-NoneName" }));
}

TEST_F(SchemeStoreTest, SelectionFromCurrZone)
{
    // Each case overwrites the same CurrZone key. Only whole numbers from -1 to 10 are kept; a
    // value out of range, a fraction, text or an empty value gives -1.
    const std::pair<const char*, int> cases[] = { { "3", 3 }, { "10", 10 }, { "-1", -1 }, { "11", -1 }, { "-2", -1 },
        { "abc", -1 }, { "2.5", -1 }, { "", -1 } };
    for (auto [stored, expected] : cases) {
        WriteSetting({}, "Partition", "CurrZone", stored);
        EXPECT_EQ(SchemeStore::LoadSchemeList().selected, expected) << stored;
    }
}

TEST_F(SchemeStoreTest, ListRoundTrip)
{
    QStringList entries;
    for (int n = 0; n < 10; ++n)
        entries += QString::number(n) + "-N" + QString::number(n);
    entries += "A-RDS OFF";
    SchemeStore::SaveSchemeList(entries, 10);
    // Names are saved without their "n-" prefix, each followed by a comma including the last, and
    // the fixed eleventh entry is not saved. The selection is stored as decimal text, and loading
    // rebuilds identical entries.
    EXPECT_EQ(ReadSetting({}, "Partition", "PartitionName", ""), "N0,N1,N2,N3,N4,N5,N6,N7,N8,N9,");
    EXPECT_EQ(ReadSetting({}, "Partition", "CurrZone", ""), "10");
    const SchemeStore::SchemeList list = SchemeStore::LoadSchemeList();
    EXPECT_EQ(list.entries, entries);
    EXPECT_EQ(list.selected, 10);
}

TEST_F(SchemeStoreTest, SchemeStates)
{
    // The state string is 128 characters long, with '2' first and '5' last, so that both ends are
    // checked to survive the round trip.
    const QString states = "2" + QString(126, u'0') + "5";
    SchemeStore::SaveScheme(4, states);
    // The key is "FA" followed by the index, so -1 is stored under "FA-1".
    SchemeStore::SaveScheme(-1, QString(128, u'3'));
    SchemeStore::SaveScheme(10, QString(128, u'2'));
    EXPECT_EQ(SchemeStore::LoadScheme(4), states);
    EXPECT_EQ(ReadSetting({}, "Partition", "FA-1", ""), QString(128, u'3'));
    EXPECT_EQ(SchemeStore::LoadScheme(10), QString(128, u'2'));
    // Missing, short, long, or with a two-byte character: every zone on at level 1.
    WriteSetting({}, "Partition", "FA5", QString(127, u'2'));
    WriteSetting({}, "Partition", "FA6", QString(129, u'2'));
    WriteSetting({}, "Partition", "FA7", "门" + QString(127, u'2'));
    for (int entry : { 3, 5, 6, 7 })
        EXPECT_EQ(SchemeStore::LoadScheme(entry), QString(128, u'1')) << entry;
}

TEST(ZoneCommands, SchemeCommands)
{
    // Index 10 goes out as "A", matching the "A-" prefix of the eleventh entry.
    EXPECT_EQ(ZoneCommands::selectScheme(2), "$ZONE=2");
    EXPECT_EQ(ZoneCommands::selectScheme(10), "$ZONE=A");
    EXPECT_EQ(ZoneCommands::uploadZoneStates(4, "21"), "$PAR4=21");
    // The id is the text before the first '-'. The name is cut at the next blank or '-', and an
    // empty name becomes NoneName. The "A" entry and an entry with no '-' give no command.
    const std::pair<const char*, std::optional<QString>> entries[] = {
        { "2-CAMPUS01", "$PS2=CAMPUS01" },
        { "3-AB CD", "$PS3=AB" },
        { "3-AB-CD", "$PS3=AB" },
        { "4-", "$PS4=NoneName" },
        { "A-RDS OFF", std::nullopt },
        { "5", std::nullopt },
    };
    for (const auto& [entry, expected] : entries)
        EXPECT_EQ(ZoneCommands::idNameFromEntry(QString::fromUtf8(entry)), expected) << entry;
}

TEST(ZoneCommands, FrequencyIgnoresTheLocale)
{
    // The German locale writes a decimal comma, but the command must still carry a point. The
    // frequency is padded to three whole digits and three decimals. The locale is reset afterwards
    // so that later tests are not affected.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::pair<double, const char*> cases[] = { { 87.5, "$FREQ=087.500" }, { 108.0, "$FREQ=108.000" },
        { 100.05, "$FREQ=100.050" }, { 76.0, "$FREQ=076.000" } };
    for (auto [mhz, expected] : cases)
        EXPECT_EQ(ZoneCommands::setFrequency(mhz), QString::fromLatin1(expected)) << mhz;
    QLocale::setDefault(QLocale::c());
}

TEST(ZoneCommands, PowerInTenthsOfAWatt)
{
    // Power is sent in tenths of a watt as three digits: 5.5 → 55 → "055". 99.9 W → 999 is the
    // largest value that fits, so 100 W and above give no command.
    const std::pair<double, std::optional<QString>> cases[]
        = { { 0.0, "$POWER=000" }, { 5.5, "$POWER=055" }, { 25.0, "$POWER=250" }, { 99.9, "$POWER=999" },
              { 100.0, std::nullopt }, { 150.0, std::nullopt }, { 300.0, std::nullopt } };
    for (const auto& [watts, expected] : cases)
        EXPECT_EQ(ZoneCommands::setPower(watts), expected) << watts;
}

TEST(ZoneCommands, IdNameIsEightBytes)
{
    // The name is padded with '-' to eight bytes, and these cases count each Chinese character as
    // two bytes. For example, "ABC门厅口" is 3+2+2 = 7 bytes; adding 口 would make 9, so it is dropped
    // and one '-' fills the last byte.
    const std::pair<const char*, const char*> cases[] = { { "AB", "AB------" }, { "", "--------" },
        { "CAMPUS01", "CAMPUS01" }, { "CAMPUS012", "CAMPUS01" }, { "门厅", "门厅----" }, { "一二三四", "一二三四" },
        { "一二三四五", "一二三四" }, { "ABC门厅口", "ABC门厅-" } };
    for (auto [entered, expected] : cases)
        EXPECT_EQ(ZoneCommands::padIdName(QString::fromUtf8(entered)), QString::fromUtf8(expected)) << entered;
}

TEST(ZoneCommands, SettingsCommands)
{
    // The indices are passed into the command unchanged.
    EXPECT_EQ(ZoneCommands::setStereoMode(3), "$MODE=3");
    EXPECT_EQ(ZoneCommands::setPreEmphasis(1), "$PR=1");
}
