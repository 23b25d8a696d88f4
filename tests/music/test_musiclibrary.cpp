/*
 * Drives MusicLibrary over the fixture's temporary song files and play-list folder, and checks
 * both what its song and album lists show and what it writes to disk. Changes to the shown album
 * are expected on disk at once, and stored() reads the .lst file back for comparison. Album tests
 * cover naming, refusals (their message boxes collected in f.messages), deletion, and a restart
 * that rebuilds the album list from the stored names file.
 */
#include "GridFile.h"
#include "MusicTestSupport.h"
#include "SongFolder.h"

#include <gtest/gtest.h>

namespace {
struct LibraryTest : ::testing::Test
{
    MusicFixture f;
    MusicLibrary& lib = f.library;
    AlbumList& albums = f.library.albums();
    SongList& songs = f.library.songs();

    void addThree()
    {
        for (const QString& name : QStringList { "1", "2", "3" })
            lib.AddSongFile(f.song(name + ".mp3", "Song " + name));
    }

    // The result of load is not checked, so a file that can't be read yields the
    // default-constructed table.
    GridTable stored(const QString& name) const
    {
        GridTable table;
        GridFile::load(f.playList(name), table);
        return table;
    }
};
} // namespace

TEST_F(LibraryTest, AddSongFileSkipsDuplicatesAndUnreadableFiles)
{
    const QString a = f.song("Dir/a.mp3", "Song A");
    EXPECT_TRUE(lib.AddSongFile(a));
    // The upper-cased path counts as the same song, so duplicates are matched regardless of case.
    EXPECT_FALSE(lib.AddSongFile(a.toUpper()));
    EXPECT_FALSE(lib.AddSongFile(f.dir.filePath("not-a-song.mp3")));
    // A path that GBK cannot hold would not survive the store.
    EXPECT_FALSE(lib.AddSongFile(f.song(QString::fromUtf8("노래.mp3"), "Korean")));
    EXPECT_EQ(f.titles(), QStringList { "Song A" });
    EXPECT_EQ(stored("0000.lst"), songs.table());

    // "添加歌曲" with three files chosen adds all three, in the dialog's order.
    lib.addSongFiles({ f.song("c.mp3", "C"), f.song("b.mp3", "B2"), a });
    // a is already listed and is skipped; "C" is under two bytes, so its file name shows instead.
    EXPECT_EQ(f.titles(), (QStringList { "Song A", "c.mp3", "B2" }));
    EXPECT_EQ(f.numbers(), (QStringList { "1", "2", "3" }));
}

// The limit counts GBK bytes: "歌" is one character but two bytes and is kept, while the one-byte
// "A" and the empty title give way; song rows start at 1, so row songCount() is the one just
// added.
TEST_F(LibraryTest, TitleOfFewerThanTwoBytesGivesWayToTheFileName)
{
    const struct
    {
        const char* tagTitle;
        const char* shown;
    } cases[] = { { "A", "t0.ogg" }, { "歌", "歌" }, { "AB", "AB" }, { "", "t3.ogg" } };
    int i = 0;
    for (const auto& c : cases) {
        const QString path = f.song(QString("t%1.ogg").arg(i++), QString::fromUtf8(c.tagTitle));
        lib.AddSongFile(path);
        EXPECT_EQ(songs.title(songs.songCount()), QString::fromUtf8(c.shown)) << c.tagTitle;
    }
}

TEST_F(LibraryTest, DurationShowsMinutesWithinTheHour)
{
    // Only minutes and seconds within the hour show, and leftover milliseconds drop: 3 910 999 ms
    // is 65 min 10 s, shown "05:10"; 3 725 000 ms is 62 min 5 s, shown "02:05".
    EXPECT_EQ(MusicLibrary::minutesSeconds(205'000), "03:25");
    EXPECT_EQ(MusicLibrary::minutesSeconds(3'910'999), "05:10");
    EXPECT_EQ(MusicLibrary::minutesSeconds(0), "00:00");
    EXPECT_EQ(MusicLibrary::minutesSeconds(3'725'000), "02:05");
}

TEST_F(LibraryTest, FolderScanTakesListedExtensionsInExactCase)
{
    const QString a = f.song("tree/a.mp3", "Song A");
    f.song("tree/B.MP3", "Song B");
    const QString c = f.song("tree/x/c.ogg", "Song C");
    f.song("tree/.hidden/d.mp3", "Song D");
    f.song("tree/readme.txt", "Text");
    // B.MP3 differs in case, and the .hidden folder and readme.txt are skipped, while the x
    // subfolder is walked; the return is the number of songs added.
    EXPECT_EQ(lib.ScanSongFolder(f.dir.filePath("music/tree")), 2);
    EXPECT_EQ(f.titles(), (QStringList { "Song A", "Song C" }));
    EXPECT_EQ(songs.path(1), a);
    EXPECT_EQ(songs.path(2), c);
    EXPECT_EQ(f.numbers(), (QStringList { "1", "2" }));
    EXPECT_EQ(stored("0000.lst"), songs.table());

    // Scanning again adds nothing.
    EXPECT_EQ(lib.ScanSongFolder(f.dir.filePath("music/tree")), 0);
}

TEST_F(LibraryTest, ExtensionRule)
{
    const QString types = "*.wav;*.mp1;*.mp2;*.mp3;*.ogg;*.wma;";
    const struct
    {
        const char* name;
        bool listed;
    } cases[] = { { "a.mp3", true }, { "B.MP3", false }, { "c.Ogg", false }, { "noext", false }, { "x.mp", true },
        { "y.tar.wav", true }, { "z.", true }, { "w.flac", false }, { ".wma", true } };
    // The cases show the match uses the text after the last dot in exact case, and that "x.mp" and
    // "z." also count as listed.
    for (const auto& c : cases)
        EXPECT_EQ(SongFolder::extensionListed(c.name, types), c.listed) << c.name;
}

TEST_F(LibraryTest, CancelledScanKeepsWhatItFound)
{
    for (int i = 0; i < 5; ++i)
        f.song(QString("many/%1.mp3").arg(i), QString("S%1").arg(i));
    lib.setScanReportInterval(0);
    int reports = 0;
    // With interval 0 the callback lets every walking report pass and refuses the third adding
    // report; the scan still returns 3, and those songs are numbered and stored.
    const int added = lib.ScanSongFolder(
        f.dir.filePath("music/many"), [&](const MusicLibrary::ScanProgress& p) { return p.walking || ++reports < 3; });
    EXPECT_EQ(added, 3);
    EXPECT_EQ(stored("0000.lst"), songs.table());
    EXPECT_EQ(f.numbers(), (QStringList { "1", "2", "3" }));
}

TEST_F(LibraryTest, MenuDeleteLeavesAGapAndKeyDeleteRenumbers)
{
    addThree();
    songs.setCurrentRow(2);
    // A menu delete of row 2 keeps the other numbers as they were ("1","3") and the current row at
    // 2; the stored file holds the header plus two songs.
    lib.deleteSongByMenu();
    EXPECT_EQ(f.numbers(), (QStringList { "1", "3" }));
    EXPECT_EQ(songs.currentRow(), 2);
    EXPECT_EQ(stored("0000.lst").rowCount(), 3);

    // The key delete removes the current song, now Song 3 in row 2, renumbers the rest and moves
    // the current row up to 1.
    EXPECT_FALSE(lib.deleteSongByKey("not playing"));
    EXPECT_EQ(f.titles(), QStringList { "Song 1" });
    EXPECT_EQ(f.numbers(), QStringList { "1" });
    EXPECT_EQ(songs.currentRow(), 1);

    songs.setCurrentRow(0);
    // Row 0 is not a song, so a menu delete there removes nothing.
    lib.deleteSongByMenu();
    EXPECT_EQ(songs.songCount(), 1);
}

TEST_F(LibraryTest, DragRowOneOntoRowThree)
{
    addThree();
    songs.setCurrentRow(1);
    // moveSong takes the current row to the given row, renumbers every row and lets the current
    // row follow the song.
    lib.moveSong(3);
    EXPECT_EQ(f.titles(), (QStringList { "Song 2", "Song 3", "Song 1" }));
    EXPECT_EQ(f.numbers(), (QStringList { "1", "2", "3" }));
    EXPECT_EQ(songs.currentRow(), 3);
    EXPECT_EQ(stored("0000.lst"), songs.table());

    // 0 and 4 lie outside rows 1..3 and leave the order unchanged.
    for (int below : { 0, 4 }) {
        lib.moveSong(below);
        EXPECT_EQ(f.titles(), (QStringList { "Song 2", "Song 3", "Song 1" }));
    }
}

TEST_F(LibraryTest, ClearAndRenameStore)
{
    addThree();
    songs.setCurrentRow(2);
    // The title keeps its spaces and comma, and an empty artist is stored empty.
    lib.renameSong(true, " New, title ", "");
    EXPECT_EQ(stored("0000.lst").cell(3, 2), " New, title ");
    EXPECT_EQ(stored("0000.lst").cell(4, 2), "");

    QFile::remove(f.playList("0000.lst"));
    // With false the texts are ignored, yet the list is stored again, which recreates the removed
    // file.
    lib.renameSong(false, "ignored", "ignored");
    EXPECT_EQ(songs.title(2), " New, title ");
    EXPECT_TRUE(QFile::exists(f.playList("0000.lst"))) << "a cancelled rename still stores";

    lib.clearSongs();
    // Clearing leaves only row 0, so the stored table has one row and the current row is 0.
    EXPECT_EQ(stored("0000.lst").rowCount(), 1);
    EXPECT_EQ(songs.currentRow(), 0);
}

TEST_F(LibraryTest, NewAlbumsAreNumberedFromTheSmallestFreeNumber)
{
    addThree();
    // Each new album is shown at once, so the three songs stay only in the default album's file;
    // finishing with the album's own name keeps that name.
    for (int i = 0; i < 4; ++i)
        lib.finishAlbumRename(albums.name(lib.newAlbum()), true);
    EXPECT_EQ(albums.names(), (QStringList { "默认列表", "新建列表1", "新建列表2", "新建列表3", "新建列表4" }));
    EXPECT_EQ(songs.songCount(), 0);
    EXPECT_EQ(stored("0000.lst").rowCount(), 4) << "the shown album is not stored empty";
    EXPECT_EQ(stored("0004.lst").rowCount(), 1);

    albums.setSelected(2);
    ASSERT_EQ(lib.beginAlbumRename(), 2);
    lib.finishAlbumRename("Jazz", true);
    lib.finishAlbumRename("ignored: the Enter already ended the rename", false);
    const int position = lib.newAlbum();
    // Renaming the second new album freed its number, so the next new album takes the smallest
    // free number, 2, and its name goes to the end of the names file.
    EXPECT_EQ(albums.name(position), "新建列表2");
    lib.finishAlbumRename("新建列表2", false);
    EXPECT_EQ(
        f.fileBytes(PlaylistStore::albumNamesPath()), gbkCrlf("新建列表1\nJazz\n新建列表3\n新建列表4\n新建列表2\n"));
    EXPECT_TRUE(f.messages.isEmpty());
}

TEST_F(LibraryTest, AlbumRenameRefusals)
{
    albums.append("A");
    // The plan source adds one plan album, listed with a leading * after the user albums.
    lib.store().setPlanSource([] { return QList<PlanAlbumRef> { { "Morning", "20240101080000" } }; });
    lib.store().RefreshPlanAlbums();

    const struct
    {
        int selected;
        const char* message;
    } refused[] = { { -1, "请选择要修改的列表" }, { 0, "不允许默认列表名称" }, { 2, "不允许修改计划名称" } };
    for (const auto& c : refused) {
        f.messages.clear();
        albums.setSelected(c.selected);
        EXPECT_EQ(lib.beginAlbumRename(), -1);
        EXPECT_EQ(f.messages, QStringList { QString::fromUtf8(c.message) });
    }

    // A blank name is refused, with wording that depends on whether Enter or focus loss ended the
    // edit. A leading * is refused because plan albums carry it. The names stay unchanged in every
    // case.
    const struct
    {
        const char* text;
        bool byEnter;
        const char* message;
    } names[] = { { "   ", true, "名称不能为空" }, { "", false, "名称不能为空!" },
        { "*Plan", true, "*为前置标识符，请更改！" } };
    for (const auto& c : names) {
        f.messages.clear();
        albums.setSelected(1);
        ASSERT_EQ(lib.beginAlbumRename(), 1);
        lib.finishAlbumRename(QString::fromUtf8(c.text), c.byEnter);
        EXPECT_EQ(f.messages, QStringList { QString::fromUtf8(c.message) });
        EXPECT_EQ(albums.names(), (QStringList { "默认列表", "A", "*Morning" }));
    }

    ASSERT_EQ(lib.beginAlbumRename(), 1);
    // Over-long names are cut to 28 characters, and the full-width first letter counts as one.
    lib.finishAlbumRename("Ａ name of more than twenty-eight characters", true);
    EXPECT_EQ(albums.name(1).size(), 28);
}

TEST_F(LibraryTest, DeletingAnAlbumKeepsTheOtherAlbumsSongs)
{
    lib.store().setPlanSource([] { return QList<PlanAlbumRef> { { "Morning", "20240101080000" } }; });
    for (const QString& name : QStringList { "A", "B", "C" }) {
        albums.setSelected(lib.newAlbum());
        lib.finishAlbumRename(name, true);
        lib.AddSongFile(f.song(name + ".mp3", "Song " + name));
    }
    lib.selectAlbum(0);
    lib.AddSongFile(f.song("d.mp3", "Default song"));
    EXPECT_EQ(albums.names(), (QStringList { "默认列表", "A", "B", "C", "*Morning" }));

    f.messages.clear();
    // The default album at 0 and the plan album at 4 cannot be deleted.
    for (int refused : { 0, 4 }) {
        lib.selectAlbum(refused);
        lib.deleteAlbum();
    }
    EXPECT_EQ(f.messages, (QStringList { "不能删除默认专辑！", "不能删除计划专辑！" }));

    lib.selectAlbum(2);
    // Deleting album B selects the default album. C's songs still load at position 2 although
    // 0003.lst is gone, so album files follow positions.
    lib.deleteAlbum();
    EXPECT_EQ(albums.names(), (QStringList { "默认列表", "A", "C", "*Morning" }));
    EXPECT_EQ(albums.selected(), 0);
    EXPECT_EQ(f.titles(), QStringList { "Default song" });
    EXPECT_EQ(f.fileBytes(PlaylistStore::albumNamesPath()), gbkCrlf("A\nC\n"));
    EXPECT_FALSE(QFile::exists(f.playList("0003.lst")));
    lib.selectAlbum(1);
    EXPECT_EQ(f.titles(), QStringList { "Song A" });
    lib.selectAlbum(2);
    EXPECT_EQ(f.titles(), QStringList { "Song C" });

    // Deleting every user album leaves an empty names file; a restart shows only the fixed entries.
    lib.deleteAlbum();
    lib.selectAlbum(1);
    lib.deleteAlbum();
    EXPECT_EQ(f.fileBytes(PlaylistStore::albumNamesPath()), QByteArray());
    MusicLibrary restarted;
    restarted.store().setPlanSource([] { return QList<PlanAlbumRef> { { "Morning", "20240101080000" } }; });
    // startUp(true) rebuilds the list from the empty names file and the plan source alone.
    restarted.startUp(true);
    EXPECT_EQ(restarted.albums().names(), (QStringList { "默认列表", "*Morning" }));
}
