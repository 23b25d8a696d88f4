#include "SchemeStore.h"

#include "CommaText.h"
#include "Gbk.h"
#include "Settings.h"
#include "ZoneModel.h"

namespace {
const QString kSection = QStringLiteral("Partition");

QString schemeKey(int entry)
{
    return QStringLiteral("FA") + QString::number(entry);
}
} // namespace

SchemeStore::SchemeList SchemeStore::LoadSchemeList()
{
    SchemeList list;
    const QStringList names = splitCommaText(ReadSetting({}, kSection, QStringLiteral("PartitionName"), QString()));
    for (int n = 0; n < SchemeCount; ++n) {
        // An empty name (the item that a trailing comma leaves) would be applied as an empty ID.
        const bool named = n < names.size() && !names[n].isEmpty();
        list.entries += QString::number(n) + u'-' + (named ? names[n] : QStringLiteral("NoneName"));
    }
    list.entries += QStringLiteral("A-RDS OFF");
    bool ok = false;
    const int selected = ReadSetting({}, kSection, QStringLiteral("CurrZone"), QStringLiteral("-1")).toInt(&ok);
    list.selected = ok && selected >= -1 && selected < EntryCount ? selected : -1;
    return list;
}

void SchemeStore::SaveSchemeList(const QStringList& entries, int selected)
{
    QString names;
    for (int n = 0; n < SchemeCount && n < entries.size(); ++n)
        names += entries[n].mid(2) + u',';
    WriteSetting({}, kSection, QStringLiteral("PartitionName"), names);
    WriteSetting({}, kSection, QStringLiteral("CurrZone"), selected);
}

void SchemeStore::SaveScheme(int entry, const QString& states)
{
    WriteSetting({}, kSection, schemeKey(entry), states);
}

QString SchemeStore::LoadScheme(int entry)
{
    QString states = ReadSetting({}, kSection, schemeKey(entry), QString());
    // Each zone is one byte on the wire: a character that GBK writes as two bytes would shift every zone after it.
    if (states.size() == ZoneModel::ZoneCount && gbk::byteLength(states) == ZoneModel::ZoneCount)
        return states;
    return QString(ZoneModel::ZoneCount, u'1');
}
