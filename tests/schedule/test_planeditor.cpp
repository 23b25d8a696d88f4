/*
 * Tests PlanEditor, the model behind the plan dialog. It covers the ordered validation against a
 * PlanTable, the automatic end time, and the song grid: adding files and folders, skipping
 * duplicates, moving, deleting and renumbering. It also covers saving and reloading each plan's
 * song-list file. Each test runs in a fresh temporary folder set as the executable's folder, with
 * language flag 1 and a TestClock that the fixture sets, so list names built from the clock are
 * predictable. Song lengths come from fakeInfo rather than the audio engine, so "3m.mp3" counts as
 * three minutes.
 */
#include "Gbk.h"
#include "Globals.h"
#include "GridFile.h"
#include "LangText.h"
#include "PlanEditor.h"
#include "PlanListFile.h"
#include "PlanTable.h"
#include "TestClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using Focus = PlanEditor::Focus;

void writeFile(const QString& path, const QByteArray& bytes = "x")
{
    // Missing parent folders are created first so tests can write nested paths such as
    // "sub/deep/x.wav"; the default content only makes the file non-empty.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString readFile(const QString& path)
{
    QFile file(path);
    // Decoded as GBK to match the encoding the tests compare against. A missing file gives an
    // empty string, so a log that was never written reads as empty.
    return file.open(QIODevice::ReadOnly) ? gbk::decode(file.readAll()) : QString();
}

// The engine's stream information: "<minutes>m.mp3" lasts that many minutes; ".mp3" and ".wav"
// files are readable, everything else is not.
std::optional<SongInfo> fakeInfo(const QString& path)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix().toLower();
    // ".ogg" is refused here even though folder scans list it, which is how the tests model a file
    // the engine cannot read.
    if (suffix != "mp3" && suffix != "wav")
        return std::nullopt;
    SongInfo info;
    info.title = file.completeBaseName();
    info.artist = "Singer";
    const QString base = file.completeBaseName();
    // "65m" gives 65 × 60000 = 3,900,000 ms. A base without a trailing "m", such as "a", leaves
    // durationMs at its default, which the grid shows as "00:00".
    if (base.endsWith('m'))
        info.durationMs = base.chopped(1).toUInt() * 60'000;
    return info;
}

// Each test gets its own folder, clock and PlanTable; check() compares plan names against that
// table.
class PlanEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Setting.ini and error.txt are read from and written to the temporary folder, so each
        // test starts with no log.
        setExeDir(m_dir.path());
        // Flag 1 gives the built-in Chinese messages the check cases compare against; flag 0 reads
        // the [English] section of Setting.ini instead.
        setLanguageFlag(1);
        // A new plan's list name is taken from this time, formatted as fourteen digits,
        // "20240101080000".
        m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    }

    // A plan that passes every check.
    static void fillValid(PlanEditor& editor)
    {
        editor.setName("Morning");
        // Auto end is turned off before the times are set, so the end stays at 09:00:00 instead of
        // following the start plus the song total.
        editor.setAutoEnd(false);
        editor.setStartText("08:00:00");
        editor.setEndText("09:00:00");
        // One three-minute song lets the plan pass the song check.
        editor.addSongFiles({ "/music/3m.mp3" }, fakeInfo);
    }

    QTemporaryDir m_dir;
    TestClock m_clock;
    PlanTable m_table;
};
} // namespace

TEST_F(PlanEditorTest, TheNineChecksRunInOrder)
{
    // The existing plan "Taken" is what the duplicate-name cases collide with.
    ASSERT_TRUE(m_table.addPlan({ "Taken", "06:00:00", "07:00:00", 0, 127, "20230101000000" }));
    const struct
    {
        const char* what;
        std::function<void(PlanEditor&)> change;
        const char* message; // nullptr: all checks pass
        // The field the dialog should put the cursor on when this check fails.
        Focus focus;
    } cases[] = {
        { "valid", [](PlanEditor&) {}, nullptr, Focus::Unchanged },
        { "nothing entered", [](PlanEditor& e) { e = PlanEditor(); }, "请输入播放计划名称！", Focus::Name },
        { "empty name", [](PlanEditor& e) { e.setName(""); }, "请输入播放计划名称！", Focus::Name },
        { "no start", [](PlanEditor& e) { e.setStartText("00:00:00"); }, "请设置开始播放时间！", Focus::Start },
        { "no end", [](PlanEditor& e) { e.setEndText("00:00:00"); }, "请设置结束播放时间！", Focus::End },
        { "end = start", [](PlanEditor& e) { e.setEndText("08:00:00"); }, "播放结束时间必须大于播放开始时间！",
            Focus::End },
        { "end before start", [](PlanEditor& e) { e.setEndText("07:59:59"); }, "播放结束时间必须大于播放开始时间！",
            Focus::End },
        { "no weekday", [](PlanEditor& e) { e.setWeekdays(0); }, "请勾选执行任务的时间！", Focus::Unchanged },
        { "no song", [](PlanEditor& e) { e.clearSongs(); }, "请添加播放的歌曲！", Focus::AddSongs },
        { "no order", [](PlanEditor& e) { e.setOrder(-1); }, "请勾选播放的顺序！", Focus::Order },
        { "order 3", [](PlanEditor& e) { e.setOrder(3); }, "请勾选播放的顺序！", Focus::Order },
        { "name taken", [](PlanEditor& e) { e.setName("Taken"); }, "播放计划名称重复请更改！", Focus::Name },
        { "name taken in other case", [](PlanEditor& e) { e.setName("taken"); }, nullptr, Focus::Unchanged },
        { "taken name when modifying",
            [](PlanEditor& e) {
                // After preload the editor is modifying a plan, and this case expects the
                // duplicate-name check not to fire then.
                e.preload({ "Other", "08:00:00", "09:00:00", 0, 1, "20230101000001" });
                // The preloaded list name has no file, so a song is added to keep the song check
                // from failing first.
                e.addSongFiles({ "/music/1m.mp3" }, fakeInfo);
                e.setName("Taken");
            },
            nullptr, Focus::Unchanged },
        { "leading star", [](PlanEditor& e) { e.setName("*x"); }, "*为前置标识符，请更改！", Focus::Name },
        { "star behind", [](PlanEditor& e) { e.setName("x*"); }, nullptr, Focus::Unchanged },
    };
    // Each case starts from a fresh valid plan and makes one change, so the expected message is
    // the first check that change breaks. "nothing entered" shows that the name is checked before
    // everything else.
    for (const auto& c : cases) {
        PlanEditor editor;
        fillValid(editor);
        c.change(editor);
        const auto failure = editor.check(m_table);
        if (!c.message) {
            // The streamed text is evaluated only when the expectation fails, that is, only when
            // failure holds a value.
            EXPECT_FALSE(failure.has_value()) << c.what << ": " << failure->message.toStdString();
            continue;
        }
        // ASSERT stops at the first case that unexpectedly passes, because the lines below
        // dereference failure.
        ASSERT_TRUE(failure.has_value()) << c.what;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(failure->focus, c.focus) << c.what;
    }
}

TEST_F(PlanEditorTest, MessagesComeFromTheLanguageTable)
{
    // Key 10201 supplies the message for an empty editor's first failing check.
    writeFile(m_dir.filePath("Setting.ini"), "[English]\n10201=Enter a plan name!\n");
    setLanguageFlag(0);
    PlanEditor editor;
    EXPECT_EQ(editor.check(m_table)->message, "Enter a plan name!");
    // The language flag is set through a free function, so it is restored before the next test.
    setLanguageFlag(1);
}

TEST_F(PlanEditorTest, TheAutomaticEndFollowsTheStartOnlyWhenTouched)
{
    PlanEditor editor;
    editor.setName("Morning");
    // A fresh editor has auto end on, so setting the start sets the end to the start plus the
    // total of an empty list.
    editor.setStartText("08:00:00");
    EXPECT_EQ(editor.endText(), "08:00:00"); // empty list
    editor.addSongFiles({ "/music/3m.mp3", "/music/2m.mp3" }, fakeInfo);
    EXPECT_EQ(editor.totalText(), "00:05:00");
    EXPECT_EQ(editor.endText(), "08:00:00"); // adding songs does not move the end
    EXPECT_EQ(editor.check(m_table)->message, "播放结束时间必须大于播放开始时间！");
    editor.setAutoEnd(true); // clicking the check box
    // 3 + 2 minutes after 08:00:00 gives 08:05:00 once the box is ticked again.
    EXPECT_EQ(editor.endText(), "08:05:00");
    EXPECT_FALSE(editor.check(m_table).has_value());

    editor.setAutoEnd(false);
    editor.setStartText("10:00:00");
    // With auto end off, changing the start leaves the old end.
    EXPECT_EQ(editor.endText(), "08:05:00");
    editor.setAutoEnd(true);
    editor.setStartText("10:0"); // an unfinished entry leaves the end alone
    // Ticking the box recomputes from 10:00:00, giving 10:05:00; the half-typed start that follows
    // does not change it.
    EXPECT_EQ(editor.endText(), "10:05:00");
}

TEST_F(PlanEditorTest, AnEndPastMidnightWrapsAndFailsTheOrderCheck)
{
    PlanEditor editor;
    editor.setName("Late");
    editor.addSongFiles({ "/music/15m.mp3", "/music/20m.mp3", "/music/10m.mp3" }, fakeInfo);
    // 15 + 20 + 10 = 45 minutes after 23:30:00 wraps to 00:15:00, which is earlier than the start.
    editor.setStartText("23:30:00");
    EXPECT_EQ(editor.endText(), "00:15:00");
    EXPECT_EQ(editor.check(m_table)->message, "播放结束时间必须大于播放开始时间！");
}

TEST_F(PlanEditorTest, TotalCountsMinutesWithinTheHourAndIsNotRecomputedByClearing)
{
    PlanEditor editor;
    editor.addSongFiles({ "/music/65m.mp3", "/music/broken.ogg" }, fakeInfo);
    // Row 0 is the header, so songs start at row 1. The duration cell keeps only minutes and
    // seconds, so 65 minutes shows as "05:00", and the total likewise drops the hour.
    EXPECT_EQ(editor.songs().cell(PlanEditor::SongDuration, 1), "05:00");
    // A file the engine cannot read is still added, with an empty title and "00:00".
    EXPECT_EQ(editor.songs().row(2), QStringList({ "", "2", QDir::toNativeSeparators("/music/broken.ogg"), "", "", "00:00" }));
    EXPECT_EQ(editor.totalText(), "00:05:00");
    editor.clearSongs();
    EXPECT_EQ(editor.songCount(), 0);
    // Clearing empties the grid but leaves the total text as it was.
    EXPECT_EQ(editor.totalText(), "00:05:00");
    editor.addSongFiles({ "/music/1m.mp3", "/music/2m.mp3" }, fakeInfo);
    // Deleting recomputes the total from the songs left (2 minutes) and renumbers the remaining
    // song as 1.
    editor.deleteSong(1);
    EXPECT_EQ(editor.totalText(), "00:02:00");
    EXPECT_EQ(editor.songs().cell(PlanEditor::SongNumber, 1), "1");
}

TEST_F(PlanEditorTest, AFileAlreadyListedIsSkippedWhateverItsLetterCase)
{
    PlanEditor editor;
    // The repeat and the upper-case copy of "a.mp3" match an entry already listed, so only two
    // songs are added and the return value is 2.
    EXPECT_EQ(editor.addSongFiles({ "/music/a.mp3", "/music/a.mp3", "/MUSIC/A.MP3", "/music/b.mp3" }, fakeInfo), 2);
    EXPECT_EQ(editor.addSongFiles({ "/Music/B.mp3" }, fakeInfo), 0);
    EXPECT_EQ(editor.songCount(), 2);
    EXPECT_EQ(editor.songs().cell(PlanEditor::SongNumber, 2), "2");
}

TEST_F(PlanEditorTest, AFolderScanTakesOnlyExtensionsWrittenAsListed)
{
    const QString root = m_dir.filePath("songs");
    writeFile(root + "/song.mp3");
    writeFile(root + "/SONG.MP3");
    writeFile(root + "/notes.txt");
    writeFile(root + "/tune.mp"); // passes the extension text, then refused by the engine
    writeFile(root + "/sub/deep/x.wav");
    writeFile(root + "/.hidden/y.mp3"); // a hidden folder is not entered
    // A link back to the root inside the tree; the scan must still end and add x.wav only once.
    QFile::link(root, root + "/sub/loop");
    PlanEditor editor;
    // song.mp3 is listed beforehand, so the scan's return value counts only the newly added x.wav.
    editor.addSongFiles({ root + "/song.mp3" }, fakeInfo);
    const QString extensions = "*.wav;*.mp1;*.mp2;*.mp3;*.ogg;*.wma;";
    EXPECT_EQ(editor.addFolder(root, extensions, fakeInfo), 1);
    ASSERT_EQ(editor.songCount(), 2);
    EXPECT_EQ(editor.songs().cell(PlanEditor::SongPath, 2), QDir::toNativeSeparators(root + "/sub/deep/x.wav"));
    EXPECT_EQ(editor.songs().cell(PlanEditor::SongTitle, 2), "x");
    // An empty folder path adds nothing.
    EXPECT_EQ(editor.addFolder(QString(), extensions, fakeInfo), 0);
}

// A folder gives the plan what it gives the music page, in the same order (letter case ignored); a path
// GBK cannot hold is refused with the music page's message, from the folder and from the file dialog.
TEST_F(PlanEditorTest, FoldersAndPathsAreTakenAsOnTheMusicPage)
{
    const QString root = m_dir.filePath("songs");
    const QString outsideGbk = QString::fromUtf8("c\xF0\x9F\x8E\xB5.mp3"); // a musical-note emoji
    for (const char* name : { "b.mp3", "A.mp3", "sub/a.wav" })
        writeFile(root + "/" + name);
    writeFile(root + "/" + outsideGbk);
    PlanEditor editor;
    // Three of the four files are added; the one whose name GBK cannot hold is refused.
    EXPECT_EQ(editor.addFolder(root, "*.wav;*.mp3;", fakeInfo), 3);
    QStringList paths;
    for (int row = 1; row <= editor.songCount(); ++row)
        paths << editor.songs().cell(PlanEditor::SongPath, row).mid(root.size() + 1);
    EXPECT_EQ(paths, QStringList({ "A.mp3", "b.mp3", QDir::toNativeSeparators("sub/a.wav") }));
    // Adding the same file directly is refused too, which writes a second log line.
    EXPECT_EQ(editor.addSongFiles({ root + "/" + outsideGbk }, fakeInfo), 0);
    const QString log = readFile(m_dir.filePath("error.txt"));
    // The match stops before the character GBK cannot hold; one line from the folder scan and one
    // from addSongFiles make the count 2.
    EXPECT_EQ(log.count("Path cannot be stored in the song list: " + QDir::toNativeSeparators(root + "/c")), 2);
}

TEST_F(PlanEditorTest, MovingASongRenumbers)
{
    PlanEditor editor;
    editor.addSongFiles({ "/m/a.mp3", "/m/b.mp3", "/m/c.mp3" }, fakeInfo);
    // Moving row 3 to row 1 gives c, a, b and renumbers every row.
    editor.moveSong(3, 1);
    EXPECT_EQ(editor.songs().row(1), QStringList({ "", "1", QDir::toNativeSeparators("/m/c.mp3"), "c", "Singer", "00:00" }));
    // A target of 0, the header row, is expected to leave c first and the numbering 1 to 3.
    editor.moveSong(1, 0);
    EXPECT_EQ(editor.songs().cell(PlanEditor::SongPath, 1), QDir::toNativeSeparators("/m/c.mp3"));
    EXPECT_EQ(editor.songs().cell(PlanEditor::SongNumber, 3), "3");
}

TEST_F(PlanEditorTest, SavingANewPlanNamesItsListAfterTheClock)
{
    PlanEditor first;
    fillValid(first);
    ASSERT_TRUE(first.save());
    EXPECT_TRUE(first.isSaved());
    EXPECT_EQ(first.listName(), "20240101080000");
    GridTable stored;
    ASSERT_TRUE(GridFile::load(PlanListFile::path("20240101080000"), stored));
    EXPECT_EQ(stored, first.songs());
    // Column widths are saved in the file along with the cells.
    EXPECT_EQ(stored.columnWidths(), QList<int>({ 0, 40, 0, 190, 70, 50 }));

    PlanEditor second; // saved within the same second
    fillValid(second);
    ASSERT_TRUE(second.save());
    // The clock has not moved, so the second plan takes the next second's name, and the first
    // plan's file is left as it was.
    EXPECT_EQ(second.listName(), "20240101080001");
    EXPECT_TRUE(GridFile::load(PlanListFile::path("20240101080000"), stored));
    EXPECT_EQ(stored, first.songs());

    const PlanTable::Plan plan = second.plan();
    EXPECT_EQ(plan.name, "Morning");
    // fillValid sets neither weekdays nor order, so these are the editor's defaults: all seven
    // bits (127) and order 0.
    EXPECT_EQ(plan.weekdays, 127);
    EXPECT_EQ(plan.order, 0);
}

TEST_F(PlanEditorTest, ModifyingLoadsAndOverwritesThePlansOwnFile)
{
    PlanEditor created;
    fillValid(created);
    ASSERT_TRUE(created.save());

    PlanEditor editor;
    // This is the list name the plan above was saved under, so preload loads its one song.
    editor.preload({ "Morning", "08:00:00", "09:00:00", 2, 65, "20240101080000" });
    EXPECT_TRUE(editor.isModify());
    EXPECT_EQ(editor.songCount(), 1);
    EXPECT_EQ(editor.totalText(), "00:00:00"); // not recomputed by showing
    EXPECT_EQ(editor.weekdays(), 65);
    editor.addSongFiles({ "/music/2m.mp3" }, fakeInfo);
    // Moving the clock shows that saving a modified plan keeps its list name instead of taking a
    // new one.
    m_clock.set(m_clock.now().addSecs(60));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(editor.listName(), "20240101080000");
    GridTable stored;
    ASSERT_TRUE(GridFile::load(PlanListFile::path("20240101080000"), stored));
    // Header row plus two songs.
    EXPECT_EQ(stored.rowCount(), 3);
}

TEST_F(PlanEditorTest, AForeignListNameIsNeitherReadNorWritten)
{
    writeFile(m_dir.filePath("victim.lst"), GridFile::serialize(GridTable(6, 3)));
    PlanEditor editor;
    // The list name is not fourteen digits, so preload loads nothing from it.
    editor.preload({ "Evil", "08:00:00", "09:00:00", 0, 1, "../victim" });
    EXPECT_EQ(editor.songCount(), 0);
    editor.addSongFiles({ "/music/1m.mp3" }, fakeInfo);
    // Saving takes a new name from the clock instead of writing through the refused one.
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(editor.listName(), "20240101080000");
    EXPECT_TRUE(QFile::exists(PlanListFile::path("20240101080000")));
    EXPECT_EQ(readFile(m_dir.filePath("victim.lst")), gbk::decode(GridFile::serialize(GridTable(6, 3))));
    const QString log = readFile(m_dir.filePath("error.txt"));
    EXPECT_TRUE(log.contains("../victim")) << log.toStdString();
    // Both the refused load and the refused save leave a log line.
    EXPECT_TRUE(log.contains(" 载入播放列表\t2\r\n"));
    EXPECT_TRUE(log.contains(" 保存播放列表\t1\r\n"));
}

TEST_F(PlanEditorTest, ABrokenListFileIsLoggedAndLeavesTheGridEmpty)
{
    // The file lacks the header line that GridFile needs, so loading it fails.
    writeFile(PlanListFile::path("20240101070000"), "no header");
    PlanEditor editor;
    editor.preload({ "Broken", "08:00:00", "09:00:00", 0, 1, "20240101070000" });
    EXPECT_EQ(editor.songCount(), 0);
    // A failed load still leaves the grid with its full column layout.
    EXPECT_EQ(editor.songs().columnCount(), PlanEditor::SongColumnCount);
    const QString log = readFile(m_dir.filePath("error.txt"));
    EXPECT_TRUE(log.contains("File contains no data or corrupt file ")) << log.toStdString();
    EXPECT_TRUE(log.endsWith(" 载入播放列表\t2\r\n"));
}

TEST_F(PlanEditorTest, AListThatCannotBeWrittenLeavesThePlanUnsaved)
{
    writeFile(SystemInfomation.PlayListDir + "20240101080000.lst/blocker"); // a folder in the file's place
    PlanEditor editor;
    fillValid(editor);
    // preload points the editor at the blocked name, so save has to write there and fails.
    editor.preload({ "Morning", "08:00:00", "09:00:00", 0, 1, "20240101080000" });
    editor.addSongFiles({ "/music/1m.mp3" }, fakeInfo);
    QString error;
    EXPECT_FALSE(editor.save(&error));
    EXPECT_FALSE(editor.isSaved());
    EXPECT_FALSE(error.isEmpty());
}
