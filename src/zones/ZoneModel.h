#pragma once

#include <QChar>
#include <QObject>
#include <QString>

#include <array>

// The 136 zone slots of the zone panel: 8 rows of 17, column 16 of each row being the slot that acts on
// the whole row. The other 128 slots are zones, zone number k = 16 × row + column, which is also the
// zone's position in the 128-character zone state string sent with "$PAR". Nothing here sends anything:
// the transmitter learns the states only when a scheme is applied.
class ZoneModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int RowCount = 8;
    static constexpr int ColumnCount = 17;
    static constexpr int SlotCount = RowCount * ColumnCount;
    static constexpr int ZoneCount = 128;
    static constexpr int RowSlotColumn = 16;

    struct ZoneSlot
    {
        bool On = true;
        // One character, normally '1'..'3'; any other character that a loaded string brings stays until stepped.
        QChar Level = u'2';
    };

    explicit ZoneModel(QObject* parent = nullptr);

    static bool isRowSlot(int slot) { return slot % ColumnCount == RowSlotColumn; }
    static int rowSlot(int row) { return row * ColumnCount + RowSlotColumn; }
    static int slotOfZone(int zone) { return zone + zone / 16; }
    // "00".."7F" for zones, "00-F".."70-F" for whole-row slots.
    static QString ZoneCode(int slot);

    const ZoneSlot& zoneSlot(int slot) const { return m_slots.at(slot); }
    bool allOn() const { return m_allOn; }
    QString allLevel() const { return m_allLevel; }

    QString GetZoneStateString() const;
    // Needs exactly 128 characters; any other text is refused (false) and nothing changes.
    bool LoadZoneStateString(const QString& states);

    void ToggleZone(int slot);
    void ToggleRow(int row);
    void ToggleAll();
    // On a whole-row slot the level is computed from that slot alone and set on all 17 slots of its row.
    void StepZoneLevel(int slot, int step);
    void StepAllLevels(int step);

    // Remarks live in Setting.ini [Remark] Q<slot>, read anew each time and written at once.
    static QString ZoneRemarkText(int slot);
    static void SetZoneRemark(int slot, const QString& text);

signals:
    // Slots first..last (inclusive) may have a new On or Level.
    void slotsChanged(int first, int last);
    void allControlChanged();

private:
    std::array<ZoneSlot, SlotCount> m_slots {};
    bool m_allOn = true;
    QString m_allLevel = QStringLiteral("3");
};
