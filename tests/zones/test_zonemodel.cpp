// Zone slots, the zone state string and the level steps, without any widget.
#include "Globals.h"
#include "LangText.h"
#include "Settings.h"
#include "ZoneModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Every zone off except the given zones, on with their levels.
QString statesWith(std::initializer_list<std::pair<int, char>> zones)
{
    // Indices are state-string positions 0..127, not panel slots. Levels are stored unchecked, so
    // tests can load odd characters such as '7' or 'X'.
    QString s(128, u'0');
    for (auto [zone, level] : zones)
        s[zone] = QLatin1Char(level);
    return s;
}
} // namespace

TEST(ZoneModel, StartsAllOnAtLevelTwo)
{
    ZoneModel m;
    // A fresh model reads every zone as on at level 2, while the all-zones level reads "3".
    EXPECT_EQ(m.GetZoneStateString(), QString(128, u'2'));
    EXPECT_TRUE(m.allOn());
    EXPECT_EQ(m.allLevel(), "3");
}

TEST(ZoneModel, WorkedExample)
{
    ZoneModel m;
    // Each toggle turns a zone on at its kept level 2. The steps then take zone 15 to 3 and zone
    // 16 (slot 17) to 1.
    m.LoadZoneStateString(QString(128, u'0'));
    // Zone "00" level 2, zone "0F" level 3, zone "10" (slot 17) level 1, switched on by hand.
    m.ToggleZone(0);
    m.ToggleZone(15);
    m.StepZoneLevel(15, 1);
    m.ToggleZone(17);
    m.StepZoneLevel(17, -1);
    const QString s = m.GetZoneStateString();
    EXPECT_EQ(s, "2" + QString(14, u'0') + "3" + "1" + QString(111, u'0'));
    EXPECT_EQ(s.size(), 128);
    EXPECT_EQ(s[15], u'3');
    EXPECT_EQ(s[16], u'1');
}

TEST(ZoneModel, ZoneCodes)
{
    // A slot's code is its row digit plus its hex column, for columns 0–15. Column 16, the
    // whole-row slot, gets the row digit, "0-F". For example, slot 33 is row 1, column 16, giving
    // "10-F", and slot 134 is row 7, column 15, giving "7F".
    const std::pair<int, const char*> cases[] = { { 0, "00" }, { 15, "0F" }, { 16, "00-F" }, { 17, "10" },
        { 33, "10-F" }, { 50, "20-F" }, { 134, "7F" }, { 135, "70-F" } };
    for (auto [slot, code] : cases)
        EXPECT_EQ(ZoneModel::ZoneCode(slot), QString::fromLatin1(code)) << slot;
}

TEST(ZoneModel, ZoneNumbersSkipTheRowSlots)
{
    // Zone k sits in slot k + k div 16, so slot 17 (zone "10") is string position 16.
    EXPECT_EQ(ZoneModel::slotOfZone(16), 17);
    // 127 + 127 div 16 = 127 + 7 = 134.
    EXPECT_EQ(ZoneModel::slotOfZone(127), 134);
    ZoneModel m;
    m.ToggleZone(17);
    // Toggling slot 17 off from the all-on start leaves the first '0' at position 16.
    EXPECT_EQ(m.GetZoneStateString().indexOf(u'0'), 16);
    // rowSlot and isRowSlot agree for all 8 rows.
    for (int row = 0; row < 8; ++row)
        EXPECT_TRUE(ZoneModel::isRowSlot(ZoneModel::rowSlot(row)));
}

TEST(ZoneModel, LoadingZeroKeepsTheLevel)
{
    ZoneModel m;
    m.LoadZoneStateString(statesWith({ { 5, '3' } }));
    QString s = m.GetZoneStateString();
    s[5] = u'0';
    // Loading '0' switches zone 5 off but keeps its level 3. Toggling it back on therefore
    // restores '3', not 2.
    m.LoadZoneStateString(s);
    EXPECT_FALSE(m.zoneSlot(5).On);
    m.ToggleZone(5);
    EXPECT_EQ(m.GetZoneStateString()[5], u'3');
}

TEST(ZoneModel, LoadLeavesRowAndAllControlsAlone)
{
    ZoneModel m;
    m.ToggleAll();
    // ToggleAll switched everything off, row slots included. Loading all '1' then turns every zone
    // on, but leaves row slot 16 and the all state off.
    m.LoadZoneStateString(QString(128, u'1'));
    EXPECT_FALSE(m.allOn());
    EXPECT_FALSE(m.zoneSlot(16).On);
    EXPECT_TRUE(m.zoneSlot(0).On);
}

TEST(ZoneModel, RefusesStringsOfOtherLengths)
{
    ZoneModel m;
    // Both lengths are refused with false, and the initial all-'2' state stays.
    EXPECT_FALSE(m.LoadZoneStateString(QString(127, u'1')));
    EXPECT_FALSE(m.LoadZoneStateString(QString(129, u'1')));
    EXPECT_EQ(m.GetZoneStateString(), QString(128, u'2'));
}

TEST(ZoneModel, LevelSteps)
{
    struct Case
    {
        char stored;
        int step;
        char expected;
    };
    // An odd level from a loaded string: "5" and "7" go to 3 on +1 but one down on -1; a non-digit counts as 0.
    const Case cases[]
        = { { '1', 1, '2' }, { '2', 1, '3' }, { '3', 1, '3' }, { '3', -1, '2' }, { '2', -1, '1' }, { '1', -1, '1' },
              { '5', 1, '3' }, { '5', -1, '4' }, { '7', 1, '3' }, { '7', -1, '6' }, { 'X', 1, '1' }, { 'X', -1, '1' } };
    for (const Case& c : cases) {
        ZoneModel m;
        // Each case loads into a fresh model. The first check shows the odd character is kept as
        // stored before the step. For example, 'X' counts as 0: 0+1 gives 1, and 0−1 clamps to 1.
        m.LoadZoneStateString(statesWith({ { 0, c.stored } }));
        EXPECT_EQ(m.GetZoneStateString()[0], QLatin1Char(c.stored));
        m.StepZoneLevel(0, c.step);
        EXPECT_EQ(m.GetZoneStateString()[0], QLatin1Char(c.expected)) << c.stored << " step " << c.step;
    }
}

TEST(ZoneModel, RowLevelStepOverwritesTheWholeRow)
{
    ZoneModel m;
    // Positions 16, 17 and 31 are slots 17, 18 and 32. All three are zones of row 1, with mixed
    // levels.
    m.LoadZoneStateString(statesWith({ { 16, '1' }, { 17, '1' }, { 31, '2' } }));
    m.StepZoneLevel(33, 1); // row 1's slot starts at "2"
    for (int slot = 17; slot <= 33; ++slot)
        EXPECT_EQ(m.zoneSlot(slot).Level, u'3') << slot;
    m.StepZoneLevel(33, 1); // from its own "3"
    // At the top already, the row stays at 3.
    EXPECT_EQ(m.zoneSlot(17).Level, u'3');
    EXPECT_EQ(m.zoneSlot(16).Level, u'2'); // row 0 untouched
    EXPECT_EQ(m.zoneSlot(34).Level, u'2'); // row 2 untouched
}

TEST(ZoneModel, ToggleRowFollowsTheRowSlotOnly)
{
    ZoneModel m;
    m.ToggleZone(18);
    // Slot 18 is off, but row slot 33 is still on. ToggleRow therefore follows the row slot and
    // switches all 17 off. The second call switches all 17 back on, 18 included.
    m.ToggleRow(1);
    for (int slot = 17; slot <= 33; ++slot)
        EXPECT_FALSE(m.zoneSlot(slot).On) << slot;
    m.ToggleRow(1);
    for (int slot = 17; slot <= 33; ++slot)
        EXPECT_TRUE(m.zoneSlot(slot).On) << slot;
    EXPECT_TRUE(m.zoneSlot(0).On);
}

TEST(ZoneModel, ToggleAllFollowsAllOnOnly)
{
    ZoneModel m;
    m.ToggleZone(3);
    m.ToggleRow(2);
    // One zone and row 2 are already off, yet allOn is still true, so ToggleAll turns everything
    // off. Mixed states do not decide the direction.
    m.ToggleAll();
    EXPECT_EQ(m.GetZoneStateString(), QString(128, u'0'));
    EXPECT_FALSE(m.zoneSlot(16).On);
    m.ToggleAll();
    EXPECT_EQ(m.GetZoneStateString(), QString(128, u'2'));
    EXPECT_TRUE(m.allOn());
}

TEST(ZoneModel, StepAllLevelsClampsAndSetsEverySlot)
{
    ZoneModel m;
    m.LoadZoneStateString(statesWith({ { 0, '7' } }));
    // The all level starts at "3", so +1 stays at 3 despite the stored '7'. The three −1 steps
    // then give 2, 1 and 1.
    m.StepAllLevels(1);
    EXPECT_EQ(m.allLevel(), "3");
    m.StepAllLevels(-1);
    m.StepAllLevels(-1);
    m.StepAllLevels(-1);
    EXPECT_EQ(m.allLevel(), "1");
    // Every slot ends at level 1, including the whole-row slots.
    for (int slot = 0; slot < ZoneModel::SlotCount; ++slot)
        EXPECT_EQ(m.zoneSlot(slot).Level, u'1') << slot;
    EXPECT_EQ(m.GetZoneStateString()[0], u'1');
    EXPECT_EQ(m.GetZoneStateString()[1], u'0'); // levels change, on/off does not
}

TEST(ZoneModel, SignalsNameTheChangedSlots)
{
    ZoneModel m;
    std::vector<std::pair<int, int>> ranges;
    QObject::connect(&m, &ZoneModel::slotsChanged, [&](int first, int last) { ranges.emplace_back(first, last); });
    m.ToggleZone(5);
    m.ToggleRow(2);
    m.StepZoneLevel(50, 1);
    m.ToggleZone(16); // a whole-row slot is not a zone
    // ToggleZone(5) gives (5, 5). Both the row toggle and the row step report row 2's range,
    // 34..50. Toggling row slot 16 as a zone reports nothing.
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>> { { 5, 5 }, { 34, 50 }, { 34, 50 } }));
}

TEST(ZoneModel, Remarks)
{
    QTemporaryDir dir;
    setExeDir(dir.path());
    setLanguageFlag(1);
    // With nothing stored, a zone slot shows the edit prompt and a whole-row slot shows the
    // all-setting text.
    EXPECT_EQ(ZoneModel::ZoneRemarkText(17), "修改备注");
    EXPECT_EQ(ZoneModel::ZoneRemarkText(16), "全部设定");
    // The remark is stored under the Remark section with key "Q" plus the slot number.
    ZoneModel::SetZoneRemark(17, "门厅");
    EXPECT_EQ(ReadSetting({}, "Remark", "Q17", "?"), "门厅");
    EXPECT_EQ(ZoneModel::ZoneRemarkText(17), "门厅");
    // An empty remark is stored as empty, but the displayed text falls back to the prompt.
    ZoneModel::SetZoneRemark(17, "");
    EXPECT_EQ(ReadSetting({}, "Remark", "Q17", "?"), "");
    EXPECT_EQ(ZoneModel::ZoneRemarkText(17), "修改备注");
    ZoneModel::SetZoneRemark(16, "x"); // whole-row slots have no remark entry
    // The default "?" coming back means the key was never written.
    EXPECT_EQ(ReadSetting({}, "Remark", "Q16", "?"), "?");
}
