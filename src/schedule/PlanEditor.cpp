/*
 * Keeps a plan's fields, season and song grid apart from any widgets. Row 0 of the grid is a
 * header row, and songs occupy rows 1..n. Adding songs renumbers the rows and recomputes the
 * total; deleting does too, in the other order. The total then drives the automatic end time.
 * check() must pass before save() writes the grid to the plan's song-list file, and plan() then
 * gives the fields for the schedule row.
 */
#include "PlanEditor.h"

#include "Globals.h"
#include "GridFile.h"
#include "LangText.h"
#include "MusicLibrary.h"
#include "PlanListFile.h"
#include "SongFolder.h"
#include "TimeText.h"
#include "Utils.h"

#include <QDir>
#include <QFileInfo>

namespace {
// One width per SongColumn, in enum order; SongEmpty and SongPath get width 0.
constexpr int kSongWidths[PlanEditor::SongColumnCount] = { 0, 40, 0, 190, 70, 50 };
const QString kZero = QStringLiteral("00:00:00");

// A stored time as the time edit shows it: a hand-edited "8:00" becomes "08:00:00", and a text that is
// no time shows as "00:00:00", which Save then reports.
QString asShown(const QString& text)
{
    const QTime time = TimeText::parse(text);
    return time.isValid() ? TimeText::format(time) : kZero;
}
} // namespace

// The grid starts with only row 0, which songCount() leaves out, so a new plan has no songs.
PlanEditor::PlanEditor()
    : m_songs(SongColumnCount, 1)
{
    for (int c = 0; c < SongColumnCount; ++c)
        m_songs.setColumnWidth(c, kSongWidths[c]);
}

void PlanEditor::preload(const PlanTable::Plan& plan)
{
    m_modify = true;
    m_name = plan.name;
    m_start = asShown(plan.start);
    m_end = asShown(plan.end);
    // Only the seven weekday bits are kept: a stored 255 becomes 127.
    m_weekdays = plan.weekdays & 127;
    m_order = plan.order;
    m_listName = plan.listName;

    const QString path = PlanListFile::checkedPath(m_listName, 2, QStringLiteral(" 载入播放列表"));
    // A missing file is not an error; the plan keeps an empty song grid.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    GridTable loaded;
    QString error;
    if (!GridFile::load(path, loaded, &error)) {
        WriteErrorLog(2, error + QStringLiteral(" 载入播放列表"));
        return;
    }
    // Forcing six columns lets a file with more or fewer columns still fit the SongColumn layout.
    loaded.setColumnCount(SongColumnCount);
    m_songs = std::move(loaded);
}

void PlanEditor::setStartText(const QString& text)
{
    m_start = text;
    if (m_autoEnd)
        applyAutoEnd();
}

void PlanEditor::setAutoEnd(bool on)
{
    m_autoEnd = on;
    if (on)
        applyAutoEnd();
}

void PlanEditor::applyAutoEnd()
{
    const QTime start = TimeText::parse(m_start);
    const QTime total = TimeText::parse(m_total);
    if (!start.isValid() || !total.isValid())
        return;
    // The end wraps past midnight: a start of "23:30:00" plus a total of "01:00:00" gives
    // "00:30:00".
    m_end = TimeText::format(start.addSecs(total.msecsSinceStartOfDay() / 1000));
}

bool PlanEditor::hasSongPath(const QString& path) const
{
    for (int row = 1; row < m_songs.rowCount(); ++row) {
        // Row 0 is skipped, and paths match regardless of letter case, so "C:\A.mp3" and
        // "c:\a.mp3" count as one song.
        if (m_songs.cell(SongPath, row).compare(path, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void PlanEditor::appendSong(const QString& path, const SongInfo& info)
{
    // The number cell is left empty here and filled by renumberSongs(); the duration is stored as
    // minutes and seconds.
    m_songs.appendRow({ QString(), QString(), path, info.title, info.artist, MusicLibrary::minutesSeconds(info.durationMs) });
}

int PlanEditor::addSongFiles(const QStringList& paths, const StreamInfoFn& info)
{
    int added = 0;
    for (const QString& chosen : paths) {
        // Stored as the folder scan and the music page store them, so a song is found listed either way.
        const QString path = QDir::toNativeSeparators(chosen);
        if (hasSongPath(path) || !SongFolder::pathStorable(path))
            continue;
        appendSong(path, info(path).value_or(SongInfo {}));
        ++added;
    }
    renumberSongs();
    recomputeTotal();
    return added;
}

int PlanEditor::addFolder(const QString& folder, const QString& extensions, const StreamInfoFn& info)
{
    int added = 0;
    SongFolder::walk(folder, extensions, [&](const QString& path) {
        if (hasSongPath(path) || !SongFolder::pathStorable(path))
            return true;
        const std::optional<SongInfo> song = info(path);
        if (!song)
            return true;
        // Unlike addSongFiles(), a file the engine cannot read is skipped rather than added with
        // empty info.
        appendSong(path, *song);
        ++added;
        return true;
    });
    renumberSongs();
    recomputeTotal();
    return added;
}

void PlanEditor::clearSongs()
{
    m_songs.setRowCount(1);
}

void PlanEditor::deleteSong(int row)
{
    if (row < 1 || row >= m_songs.rowCount())
        return;
    m_songs.removeRow(row);
    recomputeTotal();
    renumberSongs();
}

void PlanEditor::moveSong(int from, int to)
{
    if (from < 1 || to < 1 || from >= m_songs.rowCount() || to >= m_songs.rowCount())
        return;
    // Row numbers are rewritten after the move; the total is left alone, since a move does not
    // change it.
    m_songs.moveRow(from, to);
    renumberSongs();
}

void PlanEditor::renumberSongs()
{
    for (int row = 1; row < m_songs.rowCount(); ++row)
        m_songs.setCell(SongNumber, row, QString::number(row));
}

void PlanEditor::recomputeTotal()
{
    int seconds = 0;
    for (int row = 1; row < m_songs.rowCount(); ++row) {
        // Durations are "mm:ss", so "00:" is put in front to parse them as a time: "03:45" becomes
        // "00:03:45", or 225 seconds. A text that does not parse adds nothing.
        const QTime song = TimeText::parse(QStringLiteral("00:") + m_songs.cell(SongDuration, row));
        if (song.isValid())
            seconds += song.msecsSinceStartOfDay() / 1000;
    }
    // Sums of 24 hours or more wrap: 90000 seconds shows as "01:00:00".
    m_total = TimeText::format(QTime(0, 0).addSecs(seconds));
}

std::optional<PlanEditor::Failure> PlanEditor::check(const PlanTable& schedule) const
{
    auto fail = [](int id, const char16_t* text, Focus focus) {
        return Failure { GetLangText(id, QString::fromUtf16(text)), focus };
    };
    if (m_name.isEmpty())
        return fail(10201, u"请输入播放计划名称！", Focus::Name);
    if (m_start == kZero)
        return fail(10202, u"请设置开始播放时间！", Focus::Start);
    if (m_end == kZero)
        return fail(10203, u"请设置结束播放时间！", Focus::End);
    // A text comparison works as a time comparison because both times are zero-padded "hh:nn:ss":
    // "08:00:00" < "17:30:00".
    if (!(m_end > m_start))
        return fail(10204, u"播放结束时间必须大于播放开始时间！", Focus::End);
    if ((m_weekdays & 127) == 0 && !m_season.isOneDay())
        return fail(10205, u"请勾选执行任务的时间！", Focus::Unchanged);
    // A valid start date with an invalid span means the span ends before it starts.
    if (m_season.from().isValid() && !m_season.isValid())
        return fail(10981, u"结束日期不能早于开始日期！", Focus::Season);
    if (songCount() < 1)
        return fail(10206, u"请添加播放的歌曲！", Focus::AddSongs);
    if (m_order < 0 || m_order > 2)
        return fail(10207, u"请勾选播放的顺序！", Focus::Order);
    // The name clash is checked only for new plans, so a modified plan keeps its own name.
    if (!m_modify && !schedule.nameIsFree(m_name))
        return fail(10208, u"播放计划名称重复请更改！", Focus::Name);
    if (m_name.startsWith(u'*'))
        return fail(10209, u"*为前置标识符，请更改！", Focus::Name);
    return std::nullopt;
}

bool PlanEditor::save(QString* error)
{
    // A new plan is named after the clock; so is a modified one whose hand-edited name makes no path,
    // which gets a proper file of its own.
    const bool keepName
        = m_modify && !PlanListFile::checkedPath(m_listName, 1, QStringLiteral(" 保存播放列表")).isEmpty();
    const QString listName = keepName ? m_listName : PlanListFile::newName();
    // The list folder is created first so that the file can be written.
    QDir().mkpath(SystemInfomation.PlayListDir);
    if (!GridFile::save(PlanListFile::path(listName), m_songs, error))
        return false;
    // The list name and the saved flag change only after a successful write; a failed write leaves
    // both as they were.
    m_listName = listName;
    m_saved = true;
    return true;
}

PlanTable::Plan PlanEditor::plan() const
{
    return { m_name, m_start, m_end, m_order, m_weekdays, m_listName };
}
