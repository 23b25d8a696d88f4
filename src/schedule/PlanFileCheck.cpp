/*
 * Decides whether each plan's song-list files would play. checkPlan finds the plan's list through
 * PlanListFile and loads it with GridFile. It skips blank paths and stream names, passes every
 * other path to the injected file test, and records one issue per fault. checkAll joins the
 * per-plan results in the given order. The default test, testFile, checks that the file exists and
 * then asks StreamInfoReader to read it; faultText gives a fault's text in the console's language.
 */
#include "PlanFileCheck.h"

#include "GridFile.h"
#include "LangText.h"
#include "PlanListFile.h"
#include "SongList.h"
#include "StreamInfoReader.h"

#include <QFileInfo>

PlanFileCheck::PlanFileCheck(FileTest test)
    : m_test(std::move(test))
{
}

PlanFileFault PlanFileCheck::testFile(const QString& path)
{
    // A directory or an absent path counts as Missing, and the reader is never started for it.
    if (!QFileInfo(path).isFile())
        return PlanFileFault::Missing;
    StreamInfoReader reader;
    TStreamInfo info;
    return reader.read(path, info) ? PlanFileFault::None : PlanFileFault::Unreadable;
}

bool PlanFileCheck::isStream(const QString& name)
{
    return name.startsWith(QLatin1String("http://")) || name.startsWith(QLatin1String("ftp://"))
        || name.startsWith(QLatin1String("mms://"));
}

QString PlanFileCheck::faultText(PlanFileFault fault)
{
    switch (fault) {
    case PlanFileFault::None:
        break;
    case PlanFileFault::Missing:
        return GetLangText(10886, QStringLiteral("文件不存在"));
    case PlanFileFault::Unreadable:
        return GetLangText(10887, QStringLiteral("文件格式无法读取"));
    case PlanFileFault::ListUnreadable:
        return GetLangText(10888, QStringLiteral("播放列表无法读取"));
    case PlanFileFault::NoSongs:
        return GetLangText(10889, QStringLiteral("播放列表中没有歌曲"));
    }
    return {};
}

QList<PlanFileIssue> PlanFileCheck::checkPlan(const PlanTable::Plan& plan) const
{
    auto issue = [&plan](const QString& file, PlanFileFault fault) {
        return PlanFileIssue { plan.name, plan.start, file, fault };
    };
    const QString listPath = PlanListFile::path(plan.listName);
    GridTable songs;
    // An invalid list name makes an empty path, so the issue names the base name instead. A list
    // that fails to load yields only this one issue, and no NoSongs is added.
    if (listPath.isEmpty() || !GridFile::load(listPath, songs))
        return { issue(listPath.isEmpty() ? plan.listName : listPath, PlanFileFault::ListUnreadable) };
    QList<PlanFileIssue> issues;
    int songCount = 0;
    // Row 0 of a song list is its header row, so songs start at row 1.
    for (int song = 1; song < songs.rowCount(); ++song) {
        const QString path = songs.cell(SongList::ColPath, song);
        if (path.isEmpty())
            continue;
        // Streams count as songs, so a list holding only stream names is not reported as NoSongs.
        ++songCount;
        if (isStream(path))
            continue;
        if (const PlanFileFault fault = m_test(path); fault != PlanFileFault::None)
            issues.append(issue(path, fault));
    }
    if (songCount == 0)
        issues.append(issue(listPath, PlanFileFault::NoSongs));
    return issues;
}

QList<PlanFileIssue> PlanFileCheck::checkAll(const QList<PlanTable::Plan>& plans) const
{
    QList<PlanFileIssue> issues;
    for (const PlanTable::Plan& plan : plans)
        issues += checkPlan(plan);
    return issues;
}
