/*
 * Deletes temporary files left by interrupted QSaveFile saves, matching each by its saved file's
 * pattern plus a six-character suffix.
 */
#include "StaleSaveFiles.h"

#include "Globals.h"

#include <QDir>
#include <QRegularExpression>

int removeStaleSaveFiles(const QString& folder, const QStringList& savedFilePatterns)
{
    static const QRegularExpression temporarySuffix(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    QStringList leftoverPatterns;
    for (const QString& pattern : savedFilePatterns)
        leftoverPatterns << pattern + QStringLiteral(".??????");

    const QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList(leftoverPatterns, QDir::Files | QDir::Hidden)) {
        if (temporarySuffix.match(name).hasMatch() && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

int removeStaleSaveFiles()
{
    return removeStaleSaveFiles(SystemInfomation.ExeDir, { QStringLiteral("*.ini") })
        + removeStaleSaveFiles(
            SystemInfomation.PlayListDir, { QStringLiteral("*.lst"), QStringLiteral("Broadcast_calendar.txt") });
}
