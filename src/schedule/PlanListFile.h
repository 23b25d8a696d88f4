#pragma once

#include <QString>

// A plan's own song list: PlayListDir + base name + ".lst", the base name being the plan's creation
// time "yyyyMMddhhmmss" (column 8 of the schedule file). That file is loaded, overwritten and deleted
// by name, so only a name that PlaylistStore::isPlanListName accepts makes a path.
class PlanListFile
{
public:
    // The file of a valid name; empty otherwise.
    static QString path(const QString& baseName);

    // As path(), but a refused name is written to error.txt with the given code and the text that
    // says what was not done (" 载入播放列表", " 保存播放列表", " 删除播放计划").
    static QString checkedPath(const QString& baseName, int logCode, const QString& action);

    // A new base name from the clock. Should a file of that name exist already (two plans created in
    // one second), the name moves on by a second, so that no plan takes over another one's songs.
    static QString newName();
};
