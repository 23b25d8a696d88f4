/*
 * Keeps the album list and the song list in step with their files in the playlist folder.
 * AlbumFilePath picks the file of the selected album: a position-numbered file for a user album,
 * or the plan's song-list name for a plan album (a name starting with "*"). SavePlayList and
 * LoadPlayList write and read the song table through GridFile at that path. Album names are saved
 * without plan albums, which RefreshPlanAlbums rebuilds from m_planSource. m_loadedPlanList
 * records which plan file was last loaded, so followPlanChanges can find that plan again after the
 * schedule changes.
 */
#include "PlaylistStore.h"

#include "AlbumList.h"
#include "Gbk.h"
#include "Globals.h"
#include "GridFile.h"
#include "MessageBoxes.h"
#include "SongList.h"
#include "Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
void makeFolder()
{
    // Runs before each save and load, and its result is not checked. A folder that already exists
    // is no problem, and a failure shows up only as the error of the file step that follows.
    QDir().mkdir(PlaylistStore::folder());
}
} // namespace

PlaylistStore::PlaylistStore(AlbumList& albums, SongList& songs)
    : m_albums(albums)
    , m_songs(songs)
{
}

bool PlaylistStore::isPlanListName(const QString& baseName)
{
    // The name must be exactly 14 characters, each in the range '0' to '9'. That leaves no room
    // for a separator, a dot or a drive letter.
    if (baseName.size() != 14)
        return false;
    for (const QChar c : baseName) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString PlaylistStore::folder()
{
    return SystemInfomation.PlayListDir;
}

QString PlaylistStore::albumNamesPath()
{
    return folder() + QStringLiteral("Defalue.lst");
}

QString PlaylistStore::PlanListName(const QString& name) const
{
    // Returns empty for a user album and when no plan source is set.
    if (!IsPlanAlbum(name) || !m_planSource)
        return {};
    // Drops the leading "*", so "*Morning" is matched against "Morning". The first matching plan
    // wins, so when two plans share a name, the second plan's file is never reached.
    const QString planName = name.mid(1);
    for (const PlanAlbumRef& plan : m_planSource()) {
        if (plan.name == planName)
            return plan.listName;
    }
    return {};
}

QString PlaylistStore::albumFilePath(int position) const
{
    // "%.4d" sets a minimum of four digits: position 7 gives "0007.lst" and position 12345 gives
    // "12345.lst".
    return folder() + QString::asprintf("%.4d", position) + QStringLiteral(".lst");
}

bool PlaylistStore::AlbumFilePath(QString& path, QString* error) const
{
    const int position = m_albums.selected();
    // A selection of -1 means that no album is selected. Callers then get the reason, and the path
    // is left untouched.
    if (position < 0) {
        if (error)
            *error = QStringLiteral("No album selected");
        return false;
    }
    const QString entry = m_albums.name(position);
    if (!IsPlanAlbum(entry)) {
        path = albumFilePath(position);
        return true;
    }
    QString listName = PlanListName(entry);
    // A plan album whose plan cannot be found maps to "Error.lst" instead of failing. Load then
    // reads that file, and save writes it.
    if (listName.isEmpty())
        listName = QStringLiteral("Error");
    else if (!isPlanListName(listName)) {
        if (error)
            *error = QStringLiteral("Invalid song list name \"%1\" of plan \"%2\"").arg(listName, entry.mid(1));
        return false;
    }
    path = folder() + listName + QStringLiteral(".lst");
    return true;
}

void PlaylistStore::SavePlayList()
{
    makeFolder();
    QString path;
    QString error;
    // The check short-circuits: when no path can be built, GridFile::save is never called, and
    // `error` holds the reason from AlbumFilePath.
    if (!AlbumFilePath(path, &error) || !GridFile::save(path, m_songs.table(), &error))
        WriteErrorLog(1, error + QStringLiteral(" 保存播放列表"));
}

void PlaylistStore::LoadPlayList()
{
    makeFolder();
    QString path;
    QString error;
    if (!AlbumFilePath(path, &error)) {
        WriteErrorLog(2, error + QStringLiteral(" 载入播放列表"));
        // With no album selected the list keeps what it showed; a plan file that cannot be named is empty.
        if (m_albums.selected() >= 0)
            m_songs.setTable(GridTable(SongList::kColumnCount, 1));
        return;
    }
    // Takes the base name of the plan file (the text before its last dot), or empty for a user
    // album. followPlanChanges uses it to recognise the plan after a rename.
    m_loadedPlanList = IsPlanAlbum(m_albums.name(m_albums.selected())) ? QFileInfo(path).completeBaseName() : QString();
    GridTable table(SongList::kColumnCount, 1);
    // A file that does not exist yet (a new album) loads as an empty list without an error. A
    // failed load throws away whatever was partly read.
    if (QFile::exists(path) && !GridFile::load(path, table, &error)) {
        WriteErrorLog(2, error + QStringLiteral(" 载入播放列表"));
        table = GridTable(SongList::kColumnCount, 1);
    }
    m_songs.setTable(table);
}

bool PlaylistStore::SaveAlbumNames()
{
    // Plan albums are taken out first, so only user albums reach the file. The caller must call
    // RefreshPlanAlbums afterwards to show them again.
    RemovePlanAlbums();
    makeFolder();
    QString text;
    // Starts at position 1, so the album at position 0 is never written. On load, the names are
    // appended after whatever the list already holds.
    for (int i = 1; i < m_albums.count(); ++i)
        text += m_albums.name(i) + QStringLiteral("\r\n");
    const QByteArray bytes = gbk::encode(text);
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed or
    // short write leaves the previous names file whole.
    QSaveFile file(albumNamesPath());
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    ShowInfo(QStringLiteral("Cannot create file \"%1\". %2")
                 .arg(QDir::toNativeSeparators(albumNamesPath()), file.errorString()));
    return false;
}

void PlaylistStore::LoadAlbumNames()
{
    QFile file(albumNamesPath());
    // A missing names file is not an error: nothing is appended and nothing is shown.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        ShowInfo(QStringLiteral("Cannot open file \"%1\". %2")
                     .arg(QDir::toNativeSeparators(albumNamesPath()), file.errorString()));
        return;
    }
    // Accepts CRLF, CR or LF line ends. Empty lines, including the one after the final line end,
    // add no album. Names are appended and nothing is cleared.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = gbk::decode(file.readAll()).split(lineEnd);
    for (const QString& line : lines) {
        if (!line.isEmpty())
            m_albums.append(line);
    }
}

void PlaylistStore::RemovePlanAlbums()
{
    // Walks backwards so that each removal shifts only positions that have already been checked.
    for (int i = m_albums.count() - 1; i >= 0; --i) {
        if (IsPlanAlbum(m_albums.name(i)))
            m_albums.removeAt(i);
    }
}

void PlaylistStore::RefreshPlanAlbums()
{
    const int selected = m_albums.selected();
    // Keeps the name rather than the position, because the selected plan album may land at another
    // position once the plan albums are rebuilt. A selected user album needs no restoring here.
    const QString selectedName
        = selected >= 0 && IsPlanAlbum(m_albums.name(selected)) ? m_albums.name(selected) : QString();
    RemovePlanAlbums();
    if (m_planSource) {
        for (const PlanAlbumRef& plan : m_planSource()) {
            if (!plan.name.isEmpty())
                m_albums.append(QStringLiteral("*") + plan.name);
        }
    }
    if (!selectedName.isEmpty())
        m_albums.setSelected(m_albums.indexOf(selectedName, 1, Qt::CaseSensitive));
}

void PlaylistStore::followPlanChanges()
{
    const int selected = m_albums.selected();
    // Only a plan album that is above position 0 and was loaded from a named file counts as shown.
    // The list name is copied before RefreshPlanAlbums changes the albums.
    const bool planShown = selected > 0 && IsPlanAlbum(m_albums.name(selected)) && !m_loadedPlanList.isEmpty();
    const QString listName = m_loadedPlanList;
    RefreshPlanAlbums();
    if (!planShown)
        return;
    int position = -1;
    if (m_planSource) {
        for (const PlanAlbumRef& plan : m_planSource()) {
            // Matches the plan by its song-list file rather than its display name, so a renamed
            // plan is followed to its new "*" name.
            if (plan.listName == listName && !plan.name.isEmpty()) {
                position = m_albums.indexOf(QStringLiteral("*") + plan.name, 1, Qt::CaseSensitive);
                break;
            }
        }
    }
    // Saves the row first, because LoadPlayList resets the current row to 1.
    const int row = m_songs.currentRow();
    // When the plan is gone, position stays -1 and the default album at 0 is selected and loaded
    // instead.
    m_albums.setSelected(qMax(position, 0));
    LoadPlayList();
    // The row is restored only when the plan is still there; setCurrentRow clamps it if the
    // reloaded list is shorter.
    if (position > 0)
        m_songs.setCurrentRow(row);
}

bool PlaylistStore::removeUserAlbum(int position)
{
    // Refuses the default album at position 0, positions out of range, and plan albums.
    if (position < 1 || position >= m_albums.count() || IsPlanAlbum(m_albums.name(position)))
        return false;
    int lastUser = 0;
    // Counts the unbroken run of user albums after position 0, before the removal, so lastUser is
    // the old position of the last user file.
    while (lastUser + 1 < m_albums.count() && !IsPlanAlbum(m_albums.name(lastUser + 1)))
        ++lastUser;
    m_albums.removeAt(position);
    // The deleted album's file goes first; each later file then takes the number freed before it. A move
    // that fails stops the shifting, so no file is ever overwritten.
    QFile::remove(albumFilePath(position));
    for (int p = position + 1; p <= lastUser; ++p) {
        // Example with user albums 1 to 4, removing 2: 0002.lst is deleted, 0003 becomes 0002 and
        // 0004 becomes 0003. A number that was never saved is skipped.
        if (!QFile::exists(albumFilePath(p)))
            continue;
        if (!QFile::rename(albumFilePath(p), albumFilePath(p - 1))) {
            WriteErrorLog(1,
                QStringLiteral("Cannot rename \"%1\" to \"%2\" 保存播放列表")
                    .arg(albumFilePath(p), albumFilePath(p - 1)));
            break;
        }
    }
    return true;
}

void PlaylistStore::removePlanAlbum(const QString& planName)
{
    const int position = m_albums.indexOf(QStringLiteral("*") + planName, 1, Qt::CaseSensitive);
    // indexOf searches from position 1, so "not found" and position 0 are both ignored.
    if (position <= 0)
        return;
    const bool wasSelected = m_albums.selected() == position;
    m_albums.removeAt(position);
    if (wasSelected) {
        m_albums.setSelected(0);
        LoadPlayList();
    }
}
