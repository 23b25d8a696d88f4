/*
 * Holds the on/off state and the level character of every zone slot. It changes them for one zone,
 * a whole row or all slots at once, and converts them to and from the 128-character zone state
 * string. Every change emits slotsChanged for the range it touched, and the all-zones changes also
 * emit allControlChanged. Zone numbers and slots differ because each row has an extra whole-row
 * slot: slotOfZone skips those slots, so zone 20 is slot 21 (row 1, column 4). Remarks are not
 * held here; each call reads or writes them in the settings file.
 */
#include "ZoneModel.h"

#include "LangText.h"
#include "Settings.h"

namespace {
// The integer value of a level character; fallback for anything that is not a digit.
int levelValue(QChar level, int fallback)
{
    return level >= u'0' && level <= u'9' ? level.unicode() - u'0' : fallback;
}

QString remarkKey(int slot)
{
    return QStringLiteral("Q") + QString::number(slot);
}
} // namespace

ZoneModel::ZoneModel(QObject* parent)
    : QObject(parent)
{
}

QString ZoneModel::ZoneCode(int slot)
{
    // Example: slot 30 is row 1, column 13, which gives "1D"; slot 33 is row 1, column 16, which
    // gives "10-F".
    const int row = slot / ColumnCount;
    const int column = slot % ColumnCount;
    if (column == RowSlotColumn)
        return QString::number(row) + QStringLiteral("0-F");
    return QString::number(row) + QString::number(column, 16).toUpper();
}

QString ZoneModel::GetZoneStateString() const
{
    QString states;
    states.reserve(ZoneCount);
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (isRowSlot(slot))
            continue;
        // An off zone is written as '0' whatever its level, and whole-row slots are skipped, so
        // the result has exactly 128 characters.
        states += m_slots[slot].On ? m_slots[slot].Level : QChar(u'0');
    }
    return states;
}

bool ZoneModel::LoadZoneStateString(const QString& states)
{
    if (states.size() != ZoneCount)
        return false;
    for (int zone = 0; zone < ZoneCount; ++zone) {
        ZoneSlot& s = m_slots[slotOfZone(zone)];
        if (states[zone] == u'0') {
            s.On = false; // the level stays, so switching the zone on again shows it
        } else {
            s.On = true;
            s.Level = states[zone];
        }
    }
    // Whole-row slots are left as they were, yet the full slot range is reported.
    emit slotsChanged(0, SlotCount - 1);
    return true;
}

void ZoneModel::ToggleZone(int slot)
{
    if (slot < 0 || slot >= SlotCount || isRowSlot(slot))
        return;
    m_slots[slot].On = !m_slots[slot].On;
    emit slotsChanged(slot, slot);
}

void ZoneModel::ToggleRow(int row)
{
    if (row < 0 || row >= RowCount)
        return;
    // Decided by the row control's own state, not by the zones, some of which may have been switched by hand.
    const bool on = !m_slots[rowSlot(row)].On;
    // The loop includes the row slot itself, so it takes the new state too, and the next press
    // inverts it again.
    const int first = row * ColumnCount;
    for (int slot = first; slot < first + ColumnCount; ++slot)
        m_slots[slot].On = on;
    emit slotsChanged(first, first + ColumnCount - 1);
}

void ZoneModel::ToggleAll()
{
    // m_allOn flips from its own flag and is set on every slot, including the whole-row slots.
    m_allOn = !m_allOn;
    for (ZoneSlot& s : m_slots)
        s.On = m_allOn;
    emit slotsChanged(0, SlotCount - 1);
    emit allControlChanged();
}

void ZoneModel::StepZoneLevel(int slot, int step)
{
    if (slot < 0 || slot >= SlotCount || (step != 1 && step != -1))
        return;
    // A level that is not a digit counts as 0, and both +1 and -1 then give '1'.
    int n = levelValue(m_slots[slot].Level, 0);
    // Asymmetric on purpose: an odd stored level such as '7' goes to 3 on +1 but to 6 on -1.
    if (step > 0)
        n = n <= 2 ? n + 1 : 3;
    else
        n = n >= 2 ? n - 1 : 1;
    const QChar level = QChar(u'0' + n);
    if (!isRowSlot(slot)) {
        m_slots[slot].Level = level;
        emit slotsChanged(slot, slot);
        return;
    }
    // The slot is at column 16 of its row, so slot − 16 is column 0 of the same row; slot 33 gives
    // 17.
    const int first = slot - RowSlotColumn;
    for (int s = first; s < first + ColumnCount; ++s)
        m_slots[s].Level = level;
    emit slotsChanged(first, first + ColumnCount - 1);
}

void ZoneModel::StepAllLevels(int step)
{
    if (step != 1 && step != -1)
        return;
    // m_allLevel counts as 1 unless it is a single digit: "3" stays 3 on +1 and becomes 2 on −1.
    int n = m_allLevel.size() == 1 ? levelValue(m_allLevel[0], 1) : 1;
    if (step > 0)
        n = n < 3 ? n + 1 : 3;
    else
        n = n > 1 ? n - 1 : 1;
    const QChar level = QChar(u'0' + n);
    for (ZoneSlot& s : m_slots)
        s.Level = level;
    m_allLevel = level;
    emit slotsChanged(0, SlotCount - 1);
    emit allControlChanged();
}

QString ZoneModel::ZoneRemarkText(int slot)
{
    if (isRowSlot(slot))
        return GetLangText(10112, QStringLiteral("全部设定"));
    const QString remark = ReadSetting({}, QStringLiteral("Remark"), remarkKey(slot), QString());
    // An unset or emptied remark shows the prompt text instead of nothing.
    return remark.isEmpty() ? GetLangText(10113, QStringLiteral("修改备注")) : remark;
}

void ZoneModel::SetZoneRemark(int slot, const QString& text)
{
    if (slot < 0 || slot >= SlotCount || isRowSlot(slot))
        return;
    WriteSetting({}, QStringLiteral("Remark"), remarkKey(slot), text);
}
