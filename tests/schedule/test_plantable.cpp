/*
 * Tests PlanTable, which keeps the schedule as a GridTable in one file and each plan's songs in a
 * list file whose name PlanListFile checks. It also covers the Weekdays helpers. Each fixture test
 * gets its own temporary folder, language flag 1 and a message box handler that records each
 * question and answers with m_answer, so delete prompts can be checked or declined without a
 * dialog. Fixture files are written as GBK with CRLF line ends.
 */
#include "Gbk.h"
#include "Globals.h"
#include "GridFile.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "PlanListFile.h"
#include "PlanTable.h"
#include "Weekdays.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString crlf = text;
    // Line ends become CRLF before GBK encoding, so hand-written fixtures have the same layout as
    // the files read back.
    crlf.replace("\n", "\r\n");
    file.write(gbk::encode(crlf));
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? gbk::decode(file.readAll()) : QString();
}

PlanTable::Plan makePlan(const QString& name, const QString& listName)
{
    // Mask 65 = 1 + 64, Monday and Sunday by the bit test below.
    return { name, "08:00:00", "09:00:00", 2, 65, listName };
}

class PlanTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setExeDir(m_dir.path());
        setLanguageFlag(1);
        // Each question is recorded, and m_answer decides the reply; a test declines by setting it
        // to false.
        setMessageBoxHandler([this](MessageKind, const QString& text) {
            m_questions << text;
            return m_answer;
        });
    }
    // The handler captures this, so it is cleared before the fixture is destroyed.
    void TearDown() override { setMessageBoxHandler({}); }

    QString playList(const QString& name) const { return SystemInfomation.PlayListDir + name; }

    // Three plans, each with its song-list file.
    static void addThree(PlanTable& table)
    {
        const QStringList names { "Morning", "Noon", "Evening" };
        for (int i = 0; i < 3; ++i) {
            // The names end in 0, 1 and 2, giving three fourteen-digit list names that
            // PlanListFile accepts.
            const QString listName = QString("2024010108000%1").arg(i);
            ASSERT_TRUE(table.addPlan(makePlan(names[i], listName)));
            // A minimal list file, so each deletion has a file to remove.
            writeFile(PlanListFile::path(listName), "6,1\n");
        }
    }
    void addThree() { addThree(m_table); }

    QTemporaryDir m_dir;
    PlanTable m_table;
    QStringList m_questions;
    bool m_answer = true;
};
} // namespace

TEST_F(PlanTableTest, AddFillsEveryColumnAndWritesTheWholeGrid)
{
    ASSERT_TRUE(m_table.addPlan(makePlan("Morning", "20240101080000")));
    // The display column joins name, start and end; the last column shows mask 65 as day names.
    EXPECT_EQ(m_table.grid().row(1),
        QStringList({ "", "1", "Morning 08:00:00 - 09:00:00", "Morning", "08:00:00", "09:00:00", "2", "65",
            "20240101080000", "一日" }));

    GridTable stored;
    ASSERT_TRUE(GridFile::load(PlanTable::filePath(), stored));
    EXPECT_EQ(stored, m_table.grid());
    EXPECT_EQ(stored.columnWidths(), QList<int>({ 0, 30, 200, 0, 0, 0, 0, 0, 0, 100 }));
}

TEST_F(PlanTableTest, LoadRenumbersAndKeepsTenColumns)
{
    QDir().mkpath(SystemInfomation.PlayListDir);
    // Rows numbered 1 and 3 (a menu delete left a gap), and a file declaring twelve columns.
    writeFile(PlanTable::filePath(), "12,3\ncw 1,30\n1,1,1\n3,1,A\n11,1,extra\n1,2,3\n3,2,B\n");
    // Load renumbers the rows in order, so the row numbered 3 becomes 2, and the table keeps
    // ColumnCount columns.
    m_table.load();
    EXPECT_EQ(m_table.rowCount(), 3);
    EXPECT_EQ(m_table.grid().columnCount(), PlanTable::ColumnCount);
    EXPECT_EQ(m_table.cell(PlanTable::ColNumber, 1), "1");
    EXPECT_EQ(m_table.cell(PlanTable::ColNumber, 2), "2");
    EXPECT_EQ(m_table.cell(PlanTable::ColName, 2), "B");
}

TEST_F(PlanTableTest, MissingOrBrokenFileGivesAnEmptySchedule)
{
    m_table.load();
    EXPECT_EQ(m_table.rowCount(), 1);
    // Loading also creates the PlayList folder when it is missing.
    EXPECT_TRUE(QDir(SystemInfomation.PlayListDir).exists());

    // A header declaring no columns or rows, with a cell after it, still gives an empty schedule.
    writeFile(PlanTable::filePath(), "0,0\n3,1,A\n");
    m_table.load();
    EXPECT_EQ(m_table.rowCount(), 1);
}

TEST_F(PlanTableTest, NameIsFreeComparesExactly)
{
    addThree();
    EXPECT_FALSE(m_table.nameIsFree("Noon"));
    EXPECT_TRUE(m_table.nameIsFree("noon"));
    // Names match exactly: a different case or a trailing space counts as free.
    EXPECT_TRUE(m_table.nameIsFree("Noon "));
    EXPECT_EQ(m_table.listNameOf("Noon"), "20240101080001");
    // An unknown name gives an empty list name.
    EXPECT_EQ(m_table.listNameOf("Night"), "");
}

TEST_F(PlanTableTest, ModifyRewritesColumnsTwoToNine)
{
    addThree();
    PlanTable::Plan changed = makePlan("Dawn", "20240101080001");
    changed.start = "06:00:00";
    changed.weekdays = 127;
    // Row 2 is Noon; its contents are rewritten but it keeps its number.
    ASSERT_TRUE(m_table.modifyPlan(2, changed));
    EXPECT_EQ(m_table.cell(PlanTable::ColDisplay, 2), "Dawn 06:00:00 - 09:00:00");
    EXPECT_EQ(m_table.cell(PlanTable::ColWeekdayText, 2), "一二三四五六日");
    EXPECT_EQ(m_table.cell(PlanTable::ColNumber, 2), "2");
    // Row 0 is the header and cannot be modified.
    EXPECT_FALSE(m_table.modifyPlan(0, changed));
}

TEST(Weekdays, TextHasOneDayPerSetBitFromMondayOn)
{
    const struct
    {
        int mask;
        const char* text;
    } cases[] = { { 127, "一二三四五六日" }, { 65, "一日" }, { 1, "一" }, { 96, "六日" }, { 0, "" },
        { -1, "一二三四五六日" } };
    QTemporaryDir dir;
    setExeDir(dir.path());
    setLanguageFlag(1);
    // -1 has every bit set, so all seven days show.
    for (const auto& c : cases)
        EXPECT_EQ(Weekdays::text(c.mask), QString::fromUtf8(c.text)) << c.mask;
}

TEST(Weekdays, DayNamesFollowTheLanguage)
{
    QTemporaryDir dir;
    setExeDir(dir.path());
    writeFile(dir.filePath("Setting.ini"), "[English]\n10100=Mo\n10106=Su\n");
    setLanguageFlag(0);
    EXPECT_EQ(Weekdays::text(65), "MoSu");
    setLanguageFlag(1);
}

TEST(Weekdays, BitOfTheDate)
{
    EXPECT_EQ(Weekdays::bit(QDate(2024, 1, 1)), 1); // Monday
    EXPECT_EQ(Weekdays::bit(QDate(2024, 1, 2)), 2); // Tuesday
    EXPECT_EQ(Weekdays::bit(QDate(2024, 1, 7)), 64); // Sunday
}

TEST_F(PlanTableTest, TheTwoDeleteCommandsAskDifferentlyAndOnlyTheKeyRenumbers)
{
    const struct
    {
        PlanTable::DeleteCommand command;
        const char* question;
        QStringList numbers;
    } cases[] = {
        { PlanTable::DeleteCommand::DeleteKey, "确认删除Morning计划吗？", { "1", "2" } },
        { PlanTable::DeleteCommand::MenuEntry, "确认删除\"Morning\"播放计划吗？", { "2", "3" } },
    };
    int folder = 0;
    for (const auto& c : cases) {
        // Each case gets a fresh folder, so it never sees the other case's files.
        setExeDir(m_dir.filePath(QString::number(++folder)));
        PlanTable table;
        addThree(table);
        m_questions.clear();
        QStringList deleted;
        QObject::connect(&table, &PlanTable::planDeleted, [&](const QString& name) { deleted << name; });
        // Both commands remove Morning and its list file; only DeleteKey renumbers the rest to 1
        // and 2, while MenuEntry leaves 2 and 3.
        EXPECT_TRUE(table.deletePlan(1, c.command));

        EXPECT_EQ(m_questions, QStringList { QString::fromUtf8(c.question) });
        EXPECT_EQ(deleted, QStringList { "Morning" });
        EXPECT_FALSE(QFile::exists(PlanListFile::path("20240101080000")));
        EXPECT_TRUE(QFile::exists(PlanListFile::path("20240101080001")));
        // The header plus the two remaining plans.
        EXPECT_EQ(table.rowCount(), 3);
        EXPECT_EQ(table.cell(PlanTable::ColName, 1), "Noon");
        EXPECT_EQ((QStringList { table.cell(1, 1), table.cell(1, 2) }), c.numbers);
        EXPECT_FALSE(readFile(PlanTable::filePath()).contains("Morning"));
    }
}

TEST_F(PlanTableTest, CancelOrNoSelectionTouchesNothing)
{
    addThree();
    const QString before = readFile(PlanTable::filePath());
    m_answer = false;
    EXPECT_FALSE(m_table.deletePlan(2, PlanTable::DeleteCommand::MenuEntry));
    m_answer = true;
    // Rows 0, -1 and 4 are the header or out of range; they fail without asking, so the earlier
    // decline is the only question.
    for (int row : { 0, -1, 4 })
        EXPECT_FALSE(m_table.deletePlan(row, PlanTable::DeleteCommand::DeleteKey)) << row;
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_EQ(m_table.rowCount(), 4);
    EXPECT_EQ(readFile(PlanTable::filePath()), before);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(QFile::exists(PlanListFile::path(QString("2024010108000%1").arg(i))));
}

TEST_F(PlanTableTest, APlanWhoseFileIsGoneIsStillDeleted)
{
    addThree();
    QFile::remove(PlanListFile::path("20240101080001"));
    // A missing list file does not stop the row from being removed.
    EXPECT_TRUE(m_table.deletePlan(2, PlanTable::DeleteCommand::DeleteKey));
    EXPECT_EQ(m_table.rowCount(), 3);
    EXPECT_TRUE(m_table.nameIsFree("Noon"));
}

TEST(PlanListFile, OnlyFourteenDigitsMakeAPath)
{
    QTemporaryDir dir;
    setExeDir(dir.path());
    EXPECT_EQ(PlanListFile::path("20240101080000"), SystemInfomation.PlayListDir + "20240101080000.lst");
    // Anything other than exactly fourteen ASCII digits gives an empty path, including relative,
    // absolute, padded and full-width names.
    for (const char* name : { "", "2024010108000", "202401010800000", "2024010108000x", "../../etc/passwd",
             "..\\..\\victim", "/tmp/victim", "C:\\victim", " 20240101080000", "２０２４０１０１０８００００" })
        EXPECT_TRUE(PlanListFile::path(QString::fromUtf8(name)).isEmpty()) << name;
}

TEST_F(PlanTableTest, DeletingAPlanWithAForeignListNameLeavesEveryFileAlone)
{
    // A hand-edited schedule row naming a file outside the PlayList folder.
    writeFile(m_dir.filePath("victim.lst"), "keep");
    QDir().mkpath(SystemInfomation.PlayListDir);
    // One row with the name in column 3, the times in 4 and 5, and a list name outside the
    // PlayList folder in column 8.
    writeFile(PlanTable::filePath(), "10,2\n3,1,Evil\n4,1,08:00:00\n5,1,09:00:00\n8,1,../victim\n");
    m_table.load();
    // The row is removed, the file outside the folder is kept, and the refused name is logged.
    EXPECT_TRUE(m_table.deletePlan(1, PlanTable::DeleteCommand::DeleteKey));
    EXPECT_EQ(m_table.rowCount(), 1);
    EXPECT_EQ(readFile(m_dir.filePath("victim.lst")), "keep");
    const QString log = readFile(m_dir.filePath("error.txt"));
    EXPECT_TRUE(log.contains("../victim")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("\t1\r\n"));
}
