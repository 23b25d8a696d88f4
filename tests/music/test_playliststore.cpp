/*
 * Exercises PlaylistStore through the fixture's library, covering album names, the list file
 * behind each album, the GBK list format with CRLF line ends, and plan albums. Plan albums come
 * from a source function; each test sets the namespace-level g_plans and then calls
 * RefreshPlanAlbums or followPlanChanges to pass changes in. Both the album list and the song list
 * are reached through the same library, so the tests can check what loads and saves leave on
 * screen.
 */
#include "GridFile.h"
#include "MusicTestSupport.h"

#include <gtest/gtest.h>

namespace {
// g_plans is global and shared by every test, so the constructor clears it before installing the
// lambda that returns it.
QList<PlanAlbumRef> g_plans;

struct StoreTest : ::testing::Test
{
    MusicFixture f;
    AlbumList& albums = f.library.albums();
    SongList& songs = f.library.songs();
    PlaylistStore& store = f.library.store();

    StoreTest()
    {
        g_plans.clear();
        store.setPlanSource([] { return g_plans; });
    }

    // The error log is GBK; decoding it lets the tests match the Chinese action names and the
    // tab-separated codes.
    QString errorLog() const { return gbk::decode(f.fileBytes(SystemInfomation.ExeDir + "error.txt")); }
};
} // namespace

TEST_F(StoreTest, FirstSongCreatesTheFolderAndTheDefaultAlbumFile)
{
    EXPECT_EQ(albums.names(), QStringList { "默认列表" });
    EXPECT_EQ(albums.selected(), 0);
    EXPECT_EQ(songs.songCount(), 0);

    // The playlist folder is removed before the first add, so the add must create it again.
    QDir(SystemInfomation.PlayListDir).removeRecursively();
    const QString a = f.song("a.mp3", "Song A", "Singer A", 205000);
    // 3,910,000 ms is 65 min 10 s and is written as "05:10", dropping the hour. With no artist,
    // this song has no column-4 line.
    const QString b = f.song("b.mp3", "Song, B", "", 3'910'000); // 65 min 10 s, no artist
    const QString c = f.song("c.mp3", "Song C", "Singer C");
    for (const QString& path : { a, b, c })
        f.library.AddSongFile(path);
    const QByteArray bytes = f.fileBytes(f.playList("0000.lst"));
    // The width lines come first ("cw column,width"), then number, path, title, artist and time
    // for each song. The title "Song, B" is written with its comma as is.
    EXPECT_EQ(bytes,
        gbkCrlf("6,4\ncw 0,0\ncw 1,40\ncw 2,0\ncw 3,200\ncw 4,120\ncw 5,50\n"
                "1,1,1\n2,1,"
            + a
            + "\n3,1,Song A\n4,1,Singer A\n5,1,03:25\n"
              "1,2,2\n2,2,"
            + b
            + "\n3,2,Song, B\n5,2,05:10\n"
              "1,3,3\n2,3,"
            + c + "\n3,3,Song C\n4,3,Singer C\n5,3,03:25\n"));

    // A second instance of the console shows the same list and writes the same bytes back.
    MusicLibrary second;
    // Reading the same bytes gives the same table and writes them back unchanged, which confirms
    // that the comma in the title survives a round trip.
    second.startUp(true);
    EXPECT_EQ(second.songs().table(), songs.table());
    second.store().SavePlayList();
    EXPECT_EQ(f.fileBytes(f.playList("0000.lst")), bytes);
}

TEST_F(StoreTest, AlbumFilePathRules)
{
    for (const QString& name : QStringList { "A", "B", "C" })
        albums.append(name);
    // The plan with an empty name gives no album, and both plans named Morning are kept.
    g_plans = { { "Morning", "20240101080000" }, { "", "20240101090000" }, { "Morning", "20249999999999" },
        { "Bad", "../../etc/passwd" }, { "Newline", "20240101100000\n" } };
    store.RefreshPlanAlbums();
    EXPECT_EQ(albums.names(), (QStringList { "默认列表", "A", "B", "C", "*Morning", "*Morning", "*Bad", "*Newline" }));

    const struct
    {
        int position;
        QString expected; // empty: no path
    } cases[] = { { 0, "0000.lst" }, { 3, "0003.lst" }, { 4, "20240101080000.lst" }, { 5, "20240101080000.lst" },
        { 6, "" }, { 7, "" }, { -1, "" } };
    for (const auto& c : cases) {
        albums.setSelected(c.position);
        QString path;
        QString error;
        const bool ok = store.AlbumFilePath(path, &error);
        EXPECT_EQ(ok, !c.expected.isEmpty()) << c.position;
        if (ok)
            EXPECT_EQ(path, f.playList(c.expected));
        else
            EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(store.PlanListName("*Morning"), "20240101080000");
    // The lookup is case-sensitive and needs the leading star.
    EXPECT_EQ(store.PlanListName("*morning"), "");
    EXPECT_EQ(store.PlanListName("Morning"), "");

    g_plans.clear();
    // With the plan gone, the stale plan album still gets a path, Error.lst.
    albums.setSelected(4);
    QString path;
    ASSERT_TRUE(store.AlbumFilePath(path));
    EXPECT_EQ(path, f.playList("Error.lst"));
}

TEST_F(StoreTest, PlanAlbumLoadsThePlanSongFileWithItsWidths)
{
    f.writeFile(f.playList("20240101080000.lst"),
        gbkCrlf("6,2\ncw 0,0\ncw 1,40\ncw 2,0\ncw 3,190\ncw 4,70\ncw 5,50\n2,1,x.mp3\n3,1,计划歌曲\n"));
    g_plans = { { "Morning", "20240101080000" } };
    store.RefreshPlanAlbums();
    albums.setSelected(1);
    store.LoadPlayList();
    EXPECT_EQ(songs.songCount(), 1);
    EXPECT_EQ(songs.title(1), "计划歌曲");
    // The width from the cw line reaches the table, and the first row becomes current.
    EXPECT_EQ(songs.columnWidth(3), 190);
    EXPECT_EQ(songs.currentRow(), 1);
}

TEST_F(StoreTest, LoadingReplacesTheListAndKeepsSixColumns)
{
    f.library.AddSongFile(f.song("a.mp3", "Song A", "Singer A"));
    albums.append("Hand");
    // A hand-written GBK file with eight columns, no artist and no width line for the path column.
    f.writeFile(
        f.playList("0001.lst"), gbkCrlf("8,2\ncw 0,0\ncw 3,150\ncw 7,99\n2,1,D:\\音乐\\歌.mp3\n3,1,歌\n7,1,x\n"));
    f.library.selectAlbum(1);
    // The eight-column file is read into six columns, and its column-7 cell and width are dropped.
    EXPECT_EQ(songs.table().columnCount(), 6);
    EXPECT_EQ(songs.cell(SongList::ColArtist, 1), "");
    EXPECT_EQ(songs.path(1), "D:\\音乐\\歌.mp3");
    EXPECT_EQ(songs.columnWidth(3), 150);
    EXPECT_EQ(songs.columnWidth(2), 0) << "a width the file does not give stays";
}

TEST_F(StoreTest, RejectedAndUnreadableFilesAreLoggedAndLeaveAnEmptyList)
{
    f.library.AddSongFile(f.song("a.mp3", "Song A"));
    albums.append("Broken");
    // A file declaring 0 columns and 0 rows is rejected and logged with code 2, with no box.
    f.writeFile(f.playList("0001.lst"), "0,0\r\n");
    f.library.selectAlbum(1);
    EXPECT_EQ(songs.songCount(), 0);
    EXPECT_EQ(songs.table().columnCount(), 6);
    EXPECT_TRUE(
        errorLog().endsWith("File contains no data or corrupt file " + f.playList("0001.lst") + " 载入播放列表\t2\r\n"))
        << errorLog().toStdString();
    EXPECT_TRUE(f.messages.isEmpty());

    // No album selected: the store fails (code 1) and the load keeps what the list shows.
    f.library.selectAlbum(0);
    // With no album selected, saving logs code 1, and the load leaves the one song on show.
    albums.setSelected(-1);
    store.SavePlayList();
    store.LoadPlayList();
    EXPECT_EQ(songs.songCount(), 1);
    EXPECT_TRUE(errorLog().contains(" 保存播放列表\t1\r\n"));
}

TEST_F(StoreTest, AlbumNamesFileRoundTripAndHandWrittenFile)
{
    for (const QString& name : QStringList { "流行", "Rock, Pop", "  padded " })
        albums.append(name);
    g_plans = { { "Morning", "20240101080000" } };
    store.RefreshPlanAlbums();
    ASSERT_TRUE(store.SaveAlbumNames());
    // Only user albums are saved: no default album and no plan album, with padding and commas
    // kept.
    EXPECT_EQ(f.fileBytes(store.albumNamesPath()), gbkCrlf("流行\nRock, Pop\n  padded \n"));
    // Saving leaves four entries: the default album and the three user albums.
    EXPECT_EQ(albums.count(), 4) << "plan albums come back only through RefreshPlanAlbums";

    // A second instance of the console reads the same list.
    AlbumList second;
    SongList secondSongs;
    PlaylistStore secondStore(second, secondSongs);
    second.append("默认列表");
    // Loading appends after the entries already present; the third list starts empty and skips the
    // blank lines.
    secondStore.LoadAlbumNames();
    EXPECT_EQ(second.names(), (QStringList { "默认列表", "流行", "Rock, Pop", "  padded " }));

    // Blank lines of a hand-edited file are skipped.
    f.writeFile(store.albumNamesPath(), gbkCrlf("\nA\n\n乙\n"));
    AlbumList third;
    PlaylistStore thirdStore(third, secondSongs);
    thirdStore.LoadAlbumNames();
    EXPECT_EQ(third.names(), (QStringList { "A", "乙" }));
}

TEST_F(StoreTest, RefreshKeepsASelectedPlanAlbumSelected)
{
    albums.append("A");
    g_plans = { { "Morning", "20240101080000" }, { "Evening", "20240101180000" } };
    store.RefreshPlanAlbums();
    albums.setSelected(3);
    g_plans.prepend({ "Noon", "20240101120000" });
    store.RefreshPlanAlbums();
    // Plan albums follow the user albums in source order. The selection is kept by name, so it
    // moves from position 3 to position 4.
    EXPECT_EQ(albums.names(), (QStringList { "默认列表", "A", "*Noon", "*Morning", "*Evening" }));
    EXPECT_EQ(albums.name(albums.selected()), "*Evening");
}

TEST_F(StoreTest, DeletingAPlanAlbumThatIsShownFallsBackToTheDefaultAlbum)
{
    f.library.AddSongFile(f.song("a.mp3", "Song A"));
    g_plans = { { "Morning", "20240101080000" } };
    store.RefreshPlanAlbums();
    f.library.selectAlbum(1);
    store.removePlanAlbum("Morning");
    EXPECT_EQ(albums.names(), QStringList { "默认列表" });
    EXPECT_EQ(albums.selected(), 0);
    // Falling back reloads the default album's saved song.
    EXPECT_EQ(f.titles(), QStringList { "Song A" });
}

// A plan album on show follows its plan: saved (file rewritten), renamed (found by its file) or deleted.
TEST_F(StoreTest, APlanAlbumOnShowFollowsItsPlan)
{
    const QString file = f.playList("20240101080000.lst");
    f.writeFile(file, gbkCrlf("6,3\n2,1,a.mp3\n3,1,Old 1\n2,2,b.mp3\n3,2,Old 2\n"));
    albums.append("A");
    g_plans = { { "Morning", "20240101080000" }, { "Evening", "20240101180000" } };
    store.RefreshPlanAlbums();
    f.library.selectAlbum(2);
    songs.setCurrentRow(2);

    f.writeFile(file, gbkCrlf("6,4\n2,1,a.mp3\n3,1,New 1\n2,2,b.mp3\n3,2,New 2\n2,3,c.mp3\n3,3,New 3\n"));
    store.followPlanChanges();
    EXPECT_EQ(albums.name(albums.selected()), "*Morning");
    EXPECT_EQ(f.titles(), QStringList({ "New 1", "New 2", "New 3" }));
    // A rewritten plan file is reloaded and the current row is kept.
    EXPECT_EQ(songs.currentRow(), 2);

    g_plans = { { "Evening", "20240101180000" }, { "Breakfast", "20240101080000" } };
    store.followPlanChanges();
    // A plan with the same file id under a new name keeps the selection.
    EXPECT_EQ(albums.names(), QStringList({ "默认列表", "A", "*Evening", "*Breakfast" }));
    EXPECT_EQ(albums.name(albums.selected()), "*Breakfast");
    EXPECT_EQ(f.titles().size(), 3);

    g_plans = { { "Evening", "20240101180000" } };
    store.followPlanChanges();
    // When the plan disappears, the store falls back to album 0, which has no songs, and the add
    // that follows writes to album 0 rather than the plan's file.
    EXPECT_EQ(albums.selected(), 0);
    EXPECT_TRUE(f.titles().isEmpty());
    f.library.AddSongFile(f.song("d.mp3", "Song D"));
    EXPECT_EQ(f.fileBytes(file).size(),
        gbkCrlf("6,4\n2,1,a.mp3\n3,1,New 1\n2,2,b.mp3\n3,2,New 2\n2,3,c.mp3\n3,3,New 3\n").size())
        << "the old plan's file is not written";

    f.library.selectAlbum(1);
    f.library.AddSongFile(f.song("e.mp3", "Song E"));
    g_plans = {};
    store.followPlanChanges();
    EXPECT_EQ(albums.selected(), 1) << "a user album stays";
    EXPECT_EQ(f.titles(), QStringList { "Song E" });
}
