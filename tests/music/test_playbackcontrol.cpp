/*
 * Drives PlaybackControl against the fixture's scripted engine and library, as the timer would: a
 * test adds songs, starts a row, ends the item with finishItem and calls playbackStep, then checks
 * which files the engine was asked to open. A fixed clock and a reseeded shared generator make
 * every random pick repeatable, and tests move the clock to change the picks. opened() drains the
 * engine's recorded calls, so each check sees only the opens since the previous one. Failures are
 * checked three ways: message boxes in f.messages, the songFailed signal and the failedUnattended
 * signal with its logged text.
 */
#include "Clock.h"
#include "LcgRandom.h"
#include "MusicTestSupport.h"
#include "PlaybackControl.h"

#include <gtest/gtest.h>

namespace {
// now() returns the public `at`, which the random tests push forward between ticks to vary the
// picks; tickCount is pinned at 0.
class FixedClock : public Clock
{
public:
    QDateTime at = QDateTime(QDate(2024, 1, 1), QTime(8, 0, 0));
    QDateTime now() const override { return at; }
    quint32 tickCount() const override { return 0; }
};

// Members are built in declaration order, so the clock and the fixture exist before the player
// takes f.library; `songs` refers into that same library.
struct PlaybackTest : ::testing::Test
{
    FixedClock clock;
    MusicFixture f;
    PlaybackControl player { f.library };
    SongList& songs = f.library.songs();
    QStringList paths;

    PlaybackTest()
    {
        // The clock is installed globally and the shared generator reseeded to 0, so each test
        // starts from the same random sequence; the destructor clears the clock pointer so no
        // later test reaches this fixture's clock.
        Clock::setInstance(&clock);
        LcgRandom::shared().setSeed(0);
        player.setEngine(&f.engine);
    }
    ~PlaybackTest() override { Clock::setInstance(nullptr); }

    // Songs are numbered from 1 and each lasts 200,000 ms; the file base names are the numbers, so
    // opened() reports song numbers. Rows are 1-based, so row n holds song n. A second call starts
    // again at "1.mp3".
    void addSongs(int count)
    {
        for (int i = 1; i <= count; ++i) {
            paths << f.song(QString("%1.mp3").arg(i), QString("Song %1").arg(i), {}, 200'000);
            f.library.AddSongFile(paths.last());
        }
    }

    // The opened files (by song number) since the last call.
    QStringList opened()
    {
        QStringList out;
        // An engine call such as "Open(/x/music/2.mp3)" loses its five-character prefix and
        // closing bracket, and baseName leaves "2". Clearing afterwards keeps later calls from
        // reporting these opens again.
        for (const QString& call : f.engine.calls()) {
            if (call.startsWith("Open("))
                out << QFileInfo(call.mid(5).chopped(1)).baseName();
        }
        f.engine.clearCalls();
        return out;
    }

    // The opens made by the play press are discarded, so the next check sees only what the advance
    // opened.
    void start(int row)
    {
        songs.setCurrentRow(row);
        player.PlayButtonClick();
        opened();
    }
};
} // namespace

// After the last song ends, three ticks open nothing and the time reads "00:00", but the pause
// button stays until the operator presses it.
TEST_F(PlaybackTest, SequentialPlaysOnAndStopsAfterTheLastSong)
{
    addSongs(3);
    start(1);
    EXPECT_FALSE(player.playButtonVisible());
    EXPECT_EQ(player.titleText(), "Song 1");
    for (int expected = 2; expected <= 3; ++expected) {
        f.engine.finishItem();
        // finishItem only marks the item as ended; the advance to the next row happens on this
        // tick.
        player.playbackStep();
        EXPECT_EQ(opened(), QStringList { QString::number(expected) });
        EXPECT_EQ(songs.currentRow(), expected);
    }
    f.engine.finishItem();
    for (int tick = 0; tick < 3; ++tick)
        player.playbackStep();
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(player.stateText(), "00:00");
    EXPECT_FALSE(player.playButtonVisible()) << "the pause button stays";
    player.PauseButtonClick();
    EXPECT_TRUE(player.playButtonVisible());
}

// Single repeat reopens the same row each time it ends, until that row is the last one, which is
// not repeated.
TEST_F(PlaybackTest, SingleRepeatRepeatsButNotTheLastSong)
{
    addSongs(3);
    player.setPlayOrder(PlaybackControl::poSingleRepeat);
    start(2);
    for (int i = 0; i < 3; ++i) {
        f.engine.finishItem();
        player.playbackStep();
        EXPECT_EQ(opened(), QStringList { "2" });
    }
    start(3);
    f.engine.finishItem();
    player.playbackStep();
    player.playbackStep();
    EXPECT_TRUE(opened().isEmpty());
}

// Replay reopens row 1 even though row 2 exists, and the engine is left playing.
TEST_F(PlaybackTest, ReplayReopensTheCurrentRow)
{
    addSongs(2);
    player.setPlayOrder(PlaybackControl::poReplay);
    start(1);
    f.engine.finishItem();
    player.playbackStep();
    EXPECT_EQ(opened(), QStringList { "1" });
    EXPECT_EQ(f.engine.Mode(), pmPlaying);
}

// With hold advance set, a stopped engine is not taken as the end of a song on the tick.
TEST_F(PlaybackTest, HoldAdvanceKeepsAStoppedEngineStopped)
{
    addSongs(2);
    start(1);
    player.setHoldAdvance(true);
    f.engine.Stop();
    player.playbackStep();
    EXPECT_TRUE(opened().isEmpty());
}

// Over 400 ticks, with the clock 7 s later each time, the picks cover rows 1 to 4 exactly: all
// four are reached and row 5 never is.
TEST_F(PlaybackTest, RandomNeverPicksTheLastRow)
{
    addSongs(5);
    player.setPlayOrder(PlaybackControl::poRandom);
    start(1);
    QSet<int> rows;
    for (int i = 0; i < 400; ++i) {
        clock.at = clock.at.addSecs(7);
        f.engine.finishItem();
        player.playbackStep();
        for (const QString& song : opened())
            rows.insert(song.toInt());
    }
    EXPECT_EQ(rows, (QSet<int> { 1, 2, 3, 4 }));
}

// With one song the only row is also the last, so 50 ticks of random open nothing.
TEST_F(PlaybackTest, RandomWithOneAndWithTwoSongs)
{
    addSongs(1);
    player.setPlayOrder(PlaybackControl::poRandom);
    start(1);
    f.engine.finishItem();
    for (int i = 0; i < 50; ++i) {
        clock.at = clock.at.addSecs(1);
        player.playbackStep();
    }
    EXPECT_TRUE(opened().isEmpty());

    // Re-adding "1.mp3" does not duplicate it, as the count of 2 confirms.
    addSongs(2); // a second song: paths 1 and 2 (path 1 already listed)
    ASSERT_EQ(songs.songCount(), 2);
    for (int from : { 1, 2 }) {
        start(from);
        f.engine.finishItem();
        QStringList all;
        // The loop stops at the first tick that opens anything, so `all` holds that one pick,
        // which from either row is song 1.
        for (int i = 0; i < 50 && all.isEmpty(); ++i) {
            clock.at = clock.at.addSecs(1);
            player.playbackStep();
            all = opened();
        }
        EXPECT_EQ(all, QStringList { "1" }) << from;
    }
}

TEST_F(PlaybackTest, RandomPickFollowsTheSharedGenerator)
{
    // Seed 0: the first draws of 0 … 9999 are 0, 313, 8610.
    clock.at = QDateTime(QDate(2024, 1, 1), QTime(9, 1, 2)); // second 62 of the hour
    // Each call takes one draw from the shared generator. The expected value is floor(|10·sin(62 +
    // draw)|) + 1, where 62 is the second of the hour from the fixed clock. After three draws the
    // seed must match.
    const int picks[]
        = { PlaybackControl::randomPick(9), PlaybackControl::randomPick(9), PlaybackControl::randomPick(9) };
    for (int i = 0; i < 3; ++i) {
        const int draws[] = { 0, 313, 8610 };
        EXPECT_EQ(picks[i], int(std::floor(std::fabs(10 * std::sin(62.0 + draws[i])))) + 1);
    }
    EXPECT_EQ(LcgRandom::shared().seed(), 3698175007u);
}

TEST_F(PlaybackTest, PlaySongModeConditions)
{
    addSongs(3);
    songs.setCurrentRow(1);
    // Previous from row 1 and next from the last row both open nothing.
    player.previousClick();
    EXPECT_TRUE(opened().isEmpty());
    songs.setCurrentRow(3);
    player.nextClick();
    EXPECT_TRUE(opened().isEmpty());
    player.PlaySong(PlaybackControl::psRow, 3);
    EXPECT_TRUE(opened().isEmpty()) << "the last song is not accepted by row";
    player.PlaySong(PlaybackControl::psRow, 2);
    EXPECT_EQ(opened(), QStringList { "2" });
    EXPECT_EQ(songs.currentRow(), 2);

    // A file gone from disk: mode 0 does not even try it.
    QFile::remove(paths.at(2));
    songs.setCurrentRow(3);
    player.PlaySong(PlaybackControl::psCurrent);
    EXPECT_TRUE(opened().isEmpty());
    // Mode 2 moves the row even when the engine refuses the file.
    f.engine.addUnplayableFile(paths.at(2), {});
    songs.setCurrentRow(2);
    f.messages.clear();
    player.nextClick();
    EXPECT_EQ(opened(), QStringList { "3" });
    EXPECT_EQ(songs.currentRow(), 3);
    EXPECT_EQ(f.messages.size(), 1);
}

// The record ends the song that played only when a failed open really stopped it: a file the engine
// cannot read is refused before the song is released, one that no decoder plays after.
TEST_F(PlaybackTest, AFailedOpenSaysWhetherTheSongBeforeStopped)
{
    addSongs(2);
    const QString missing = f.dir.filePath("music/missing.mp3");
    const QString bad = f.song("bad.mp3");
    f.engine.addUnplayableFile(bad, {});
    songs.appendSong(missing, "missing", {}, "00:10");
    songs.appendSong(bad, "bad", {}, "00:10");
    QList<QPair<QString, bool>> failures;
    // The lambda records the path and whether the song before had stopped, in the order the signal
    // fires.
    QObject::connect(&player, &PlaybackControl::songFailed, [&failures](const QString& path, bool stoppedCurrent) {
        failures.append({ path, stoppedCurrent });
    });
    start(2);
    player.nextClick(); // row 3: the engine cannot read it, and leaves song 2 playing
    EXPECT_EQ(f.engine.Mode(), pmPlaying);
    EXPECT_TRUE(f.engine.ItemOpen());
    player.nextClick(); // row 4: read, but no decoder plays it, after song 2 was released
    EXPECT_FALSE(f.engine.ItemOpen());
    EXPECT_EQ(failures, (QList<QPair<QString, bool>> { { missing, false }, { bad, true } }));
}

// Pause then Play resumes with a single "Play" call at the paused position of 50,000 ms.
TEST_F(PlaybackTest, PlayResumesWhenPausedAndRestartsWhenStopped)
{
    addSongs(2);
    start(1);
    f.engine.setPlayedMs(50'000);
    player.PauseButtonClick();
    EXPECT_EQ(f.engine.Mode(), pmPaused);
    f.engine.clearCalls();
    player.PlayButtonClick();
    EXPECT_EQ(f.engine.calls(), QStringList { "Play" });
    EXPECT_EQ(f.engine.Position(), 50'000u);
    EXPECT_FALSE(player.playButtonVisible());

    // From a stopped engine, Play reopens the current song from 0 and clears hold advance.
    f.engine.Stop();
    player.setHoldAdvance(true);
    player.PlayButtonClick();
    EXPECT_EQ(opened(), QStringList { "1" });
    EXPECT_EQ(f.engine.Position(), 0u);
    EXPECT_FALSE(player.HoldAdvance());
}

TEST_F(PlaybackTest, TimeDisplayAndSliders)
{
    addSongs(1);
    start(1);
    // 3,725,000 ms is 62 min 5 s, and the display shows "02:05": minutes within the hour and
    // seconds.
    f.engine.setPlayedMs(3'725'000); // 1 h 2 min 5 s
    player.playbackStep();
    EXPECT_EQ(player.stateText(), "02:05");

    f.engine.setPlayedMs(100'000);
    player.playbackStep();
    // 100,000 of 200,000 ms gives 100, so the slider runs 0 to 200 over the song's length.
    EXPECT_EQ(player.positionSliderValue(), 100);
    player.PosSliderMouseDown();
    f.engine.setPlayedMs(150'000);
    player.playbackStep();
    EXPECT_EQ(player.positionSliderValue(), 100) << "held slider is left alone";
    f.engine.clearCalls();
    // Releasing at 100 seeks to 100 × 200,000 / 200 = 100,000 ms; no seek happened while the
    // slider was held.
    player.PosSliderMouseUp(100);
    EXPECT_EQ(f.engine.calls(), QStringList { "SetPosition(100000)" });

    // 4,000,000,000 / 4,294,967,295 × 200 ≈ 186.3, truncated to 186; the product exceeds 32 bits,
    // yet the value is not wrapped. A zero length gives 0.
    EXPECT_EQ(PlaybackControl::sliderValue(4'000'000'000u, 4'294'967'295u), 186);
    EXPECT_EQ(PlaybackControl::sliderValue(5, 0), 0);
    EXPECT_EQ(PlaybackControl::seekTarget(200, 4'294'967'295u), 4'294'967'295u);
    // 1 × 999 / 200 ≈ 4.995 is truncated to 4; 200 maps to the full length.
    EXPECT_EQ(PlaybackControl::seekTarget(1, 999), 4u);

    // The volume goes to the engine unchanged at 0 and at 180, and the slider reads it back.
    player.PvolumeChange(0);
    EXPECT_EQ(f.engine.Volume(), 0u);
    player.PvolumeChange(180);
    EXPECT_EQ(f.engine.Volume(), 180u);
    EXPECT_EQ(player.volumeSliderValue(), 180);
}

TEST_F(PlaybackTest, BrokenFileRaisesOneBoxUntilTheOperatorStartsAgain)
{
    // Each order gets its own fixture and player. The broken song is row 1, the good one row 2.
    for (int order : { PlaybackControl::poSingleRepeat, PlaybackControl::poReplay }) {
        MusicFixture g;
        PlaybackControl p(g.library);
        p.setEngine(&g.engine);
        p.setPlayOrder(order);
        const QString bad = g.song("bad.mp3", "Bad");
        g.engine.addUnplayableFile(bad, {});
        g.library.AddSongFile(bad);
        g.library.AddSongFile(g.song("good.mp3", "Good"));
        g.library.songs().setCurrentRow(2);
        p.PlayButtonClick();
        g.engine.finishItem();
        g.library.songs().setCurrentRow(1);
        g.messages.clear();
        // The operator's double-click on the broken row raises one box; the twenty ticks that
        // follow, under repeat or replay, add none.
        p.songDoubleClick(1);
        for (int tick = 0; tick < 20; ++tick)
            p.playbackStep();
        EXPECT_EQ(g.messages.size(), 1) << order;
        // A fresh press of Play by the operator raises the box again.
        p.PlayButtonClick();
        p.playbackStep();
        EXPECT_EQ(g.messages.size(), 2) << order;
    }
}

// The advance tries a broken file once, with no box (nobody may be at the desk), and does not loop on it.
TEST_F(PlaybackTest, RandomDoesNotLoopOnABrokenFile)
{
    // The broken song is row 1 and song "1" is row 2, the last row, so once it ends random can
    // only pick row 1.
    const QString bad = f.song("bad.mp3", "Bad");
    f.engine.addUnplayableFile(bad, {});
    f.library.AddSongFile(bad);
    addSongs(1);
    player.setPlayOrder(PlaybackControl::poRandom);
    start(2);
    f.engine.finishItem();
    f.messages.clear();
    int failed = 0;
    QObject::connect(&player, &PlaybackControl::failedUnattended, [&failed] { ++failed; });
    for (int tick = 0; tick < 100; ++tick) {
        clock.at = clock.at.addSecs(1);
        player.playbackStep();
    }
    // The broken row is tried once in 100 ticks and reported through the signal alone.
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(f.messages.isEmpty());
}

TEST_F(PlaybackTest, AlbumStartByName)
{
    addSongs(2);
    // Each line is column,row,text, with the path in column 2 and the title in column 3; row 1 is
    // song 2 and row 2 is song 1.
    f.writeFile(f.playList("20240101080000.lst"),
        gbkCrlf("6,3\n2,1," + paths.at(1) + "\n3,1,Plan 1\n2,2," + paths.at(0) + "\n3,2,Plan 2\n"));
    f.library.store().setPlanSource([] {
        return QList<PlanAlbumRef> { { "Morning", "20240101080000" }, { "Empty", "20240101090000" } };
    });
    f.library.store().RefreshPlanAlbums();

    player.setPlanOrder(PlaybackControl::poRandom);
    // An unknown plan and a plan with no list file open nothing and leave the play order
    // sequential.
    player.PlaySong(PlaybackControl::psAlbum, 0, "*Nope");
    player.PlaySong(PlaybackControl::psAlbum, 0, "*Empty");
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(player.PlayOrder(), PlaybackControl::poSequential);

    // The name matches regardless of case. The album's row 1 (song 2) plays, and the plan order
    // becomes the play order.
    player.PlaySong(PlaybackControl::psAlbum, 0, "*MORNING");
    EXPECT_EQ(f.library.albums().name(f.library.albums().selected()), "*Morning");
    EXPECT_EQ(opened(), QStringList { "2" });
    EXPECT_EQ(songs.currentRow(), 1);
    EXPECT_EQ(player.PlayOrder(), PlaybackControl::poRandom);
    EXPECT_FALSE(player.playButtonVisible());
}

// A plan on air whose list holds songs that cannot be opened or played: each is logged and reported
// without a box and the next row is played at once; when none is left the plan stays silent.
TEST_F(PlaybackTest, OnAirAFailingSongIsLoggedAndSkippedWithoutABox)
{
    const struct
    {
        const char* what;
        QStringList rows; // "ok", "missing" (no such file) or "bad" (no decoder plays it)
        int order;
        const char* plays; // the song number that plays, "" for none
        int failures;
    } cases[] = {
        { "all good", { "ok", "ok" }, PlaybackControl::poSequential, "1", 0 },
        { "first missing", { "missing", "ok", "ok" }, PlaybackControl::poSequential, "2", 1 },
        { "missing then bad", { "missing", "bad", "ok" }, PlaybackControl::poSequential, "3", 2 },
        { "single repeat moves on", { "bad", "ok", "ok" }, PlaybackControl::poSingleRepeat, "2", 1 },
        { "random moves on", { "missing", "ok", "ok" }, PlaybackControl::poRandom, "2", 1 },
        { "none plays", { "missing", "bad" }, PlaybackControl::poSequential, "", 2 },
        { "none plays, single repeat", { "bad", "missing" }, PlaybackControl::poSingleRepeat, "", 2 },
    };
    // Every case builds a fresh fixture. A "missing" row gets a path with no file behind it; a
    // "bad" one gets a real file that the engine refuses.
    for (const auto& c : cases) {
        MusicFixture g;
        PlaybackControl p(g.library);
        p.setEngine(&g.engine);
        QStringList failed;
        QObject::connect(&p, &PlaybackControl::failedUnattended, [&failed](const QString& text) { failed << text; });
        // The header's second number is the song count plus one.
        QString list = QString("6,%1\n").arg(c.rows.size() + 1);
        for (int i = 0; i < c.rows.size(); ++i) {
            const QString name = QString("%1.mp3").arg(i + 1);
            QString path = g.dir.filePath("music/" + name);
            if (c.rows[i] != "missing")
                path = g.song(name, QString("Song %1").arg(i + 1));
            if (c.rows[i] == "bad")
                g.engine.addUnplayableFile(path, {});
            list += QString("2,%1,%2\n").arg(i + 1).arg(path);
        }
        g.writeFile(g.playList("20240101080000.lst"), gbkCrlf(list));
        g.library.store().setPlanSource([] { return QList<PlanAlbumRef> { { "P", "20240101080000" } }; });
        g.library.store().RefreshPlanAlbums();

        p.setOnAir(true);
        p.setPlanOrder(c.order);
        p.PlaySong(PlaybackControl::psAlbum, 0, "*P");
        // An empty `plays` string means nothing should play.
        const bool plays = *c.plays != 0;
        EXPECT_EQ(g.engine.Mode() == pmPlaying, plays) << c.what;
        if (plays) {
            EXPECT_EQ(QFileInfo(g.engine.openedName()).baseName(), QString(c.plays)) << c.what;
        }
        // Silent: the later ticks try nothing again.
        g.engine.clearCalls();
        // The ticks run only when nothing plays, to show that the plan stays silent and does not
        // retry.
        for (int tick = 0; tick < 20 && !plays; ++tick)
            p.playbackStep();
        EXPECT_FALSE(g.engine.calls().join(' ').contains("Open(")) << c.what;
        EXPECT_TRUE(g.messages.isEmpty()) << c.what;
        EXPECT_EQ(failed.size(), c.failures) << c.what;
        // error.txt is GBK. Each failure text starts with the plan prefix and also appears in the
        // log.
        const QString log = gbk::decode(g.fileBytes(g.dir.filePath("error.txt")));
        for (const QString& text : failed) {
            EXPECT_TRUE(text.startsWith("计划歌曲无法播放：")) << c.what;
            EXPECT_TRUE(log.contains(text)) << c.what;
        }
    }
}

// The advance at the end of a song skips a failing one, on air and off it: nobody may be at the desk. A
// song the operator starts shows its box.
TEST_F(PlaybackTest, TheAdvanceSkipsAndTheOperatorKeepsTheBoxes)
{
    addSongs(3);
    // paths.at(1) is song 2, which the engine refuses.
    f.engine.addUnplayableFile(paths.at(1), {});
    QStringList failed;
    QObject::connect(&player, &PlaybackControl::failedUnattended, [&failed](const QString& text) { failed << text; });
    player.setOnAir(true);
    start(1);
    f.engine.finishItem();
    player.playbackStep();
    // On air, a single tick after song 1 ends tries song 2, which fails, and opens song 3: one
    // signal and no box.
    EXPECT_EQ(opened(), QStringList({ "2", "3" }));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_TRUE(f.messages.isEmpty());

    songs.setCurrentRow(1);
    // The operator's own next onto song 2 shows a box and emits no unattended signal.
    player.nextClick();
    EXPECT_EQ(opened(), QStringList { "2" });
    EXPECT_EQ(f.messages.size(), 1) << "the operator's own start";
    EXPECT_EQ(failed.size(), 1);

    // Off air the advance skips in the same way, but its text carries the ordinary song prefix
    // rather than the plan one.
    player.setOnAir(false);
    f.engine.finishItem();
    songs.setCurrentRow(1);
    player.playbackStep();
    EXPECT_EQ(opened(), QStringList({ "2", "3" }));
    EXPECT_EQ(f.messages.size(), 1);
    ASSERT_EQ(failed.size(), 2);
    EXPECT_TRUE(failed[1].startsWith("歌曲无法播放：")) << "not a plan's song";
}

TEST_F(PlaybackTest, DeleteKeyOnThePlayingSongPlaysTheNextOne)
{
    addSongs(3);
    start(2);
    // Deleting the playing row 2 plays song 3, and the remaining rows are numbered 1 and 2.
    player.deleteSongByKey();
    EXPECT_EQ(opened(), QStringList { "3" });
    EXPECT_EQ(f.numbers(), (QStringList { "1", "2" }));

    songs.setCurrentRow(1);
    // Deleting row 1, which is not playing, opens nothing.
    player.deleteSongByKey();
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(f.numbers(), QStringList { "1" });
}

TEST_F(PlaybackTest, EngineNoticesSetTheTitle)
{
    addSongs(1);
    start(1);
    // Metadata text from the engine replaces the shown title.
    f.engine.receiveMeta("Radio news");
    EXPECT_EQ(player.titleText(), "Radio news");
}
