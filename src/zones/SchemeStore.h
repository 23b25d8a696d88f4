#pragma once

#include <QString>
#include <QStringList>

// The schemes as the PC keeps them, in Setting.ini [Partition]: PartitionName (the ten names, each followed
// by ","), CurrZone (the selected entry of the scheme box) and FA<entry> (a scheme's zone state string).
// The scheme box has 11 entries: "n-" + name for the schemes 0..9, and "A-RDS OFF".
class SchemeStore
{
public:
    static constexpr int SchemeCount = 10;
    static constexpr int EntryCount = 11;
    static constexpr int RdsOffEntry = 10;

    struct SchemeList
    {
        QStringList entries; // always EntryCount texts
        int selected = -1; // -1: no entry selected
    };

    // Names by the comma-text rules, "NoneName" where there is none or it is empty. A CurrZone that is not a whole
    // number in -1..10 leaves the box without a selection.
    static SchemeList LoadSchemeList();
    // Writes the names of entries 0..9 (each entry without its "n-") and the selected index.
    static void SaveSchemeList(const QStringList& entries, int selected);
    // Stores the zone states under FA<entry>; entry may be 10 or -1 as well.
    static void SaveScheme(int entry, const QString& states);
    // The stored zone states of FA<entry>, or 128 × "1" (every zone on, level 1) when what is stored is not
    // 128 single-byte characters.
    static QString LoadScheme(int entry);
};
