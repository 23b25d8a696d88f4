/*
 * Checks the text format that GridFile::serialize writes and GridFile::parse reads, plus
 * GridTable's row edits. The expected bytes show GBK text with CR LF line ends. A "columns,rows"
 * header comes first, then a "cw column,width" line for each column, then a "column,row,text" line
 * for each filled cell. A failed parse leaves the target table untouched and reports an error that
 * names the file, while save and load run the same round trip through a file on disk.
 */
#include "Gbk.h"
#include "GridFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Six columns by two rows: row 0 stays empty and row 1 holds one song as number, path, title,
// artist and duration in columns 1 to 5, with columns 0 and 2 given width 0.
GridTable songTable()
{
    GridTable t(6, 2);
    const int widths[] = { 0, 40, 0, 200, 120, 50 };
    for (int c = 0; c < 6; ++c)
        t.setColumnWidth(c, widths[c]);
    t.setCell(1, 1, "1");
    t.setCell(2, 1, "D:\\Music\\a.mp3");
    t.setCell(3, 1, "Song A");
    t.setCell(4, 1, "Singer A");
    t.setCell(5, 1, "03:25");
    return t;
}

// Turns readable test text into stored bytes: each LF becomes CR LF before GBK encoding, so
// "6,2\n" yields 6,2 followed by CR LF.
QByteArray crlf(const QString& lines)
{
    QString text = lines;
    text.replace("\n", "\r\n");
    return gbk::encode(text);
}
} // namespace

TEST(GridFile, WritesTheDocumentedExampleByteForByte)
{
    const QByteArray expected = crlf("6,2\ncw 0,0\ncw 1,40\ncw 2,0\ncw 3,200\ncw 4,120\ncw 5,50\n"
                                     "1,1,1\n2,1,D:\\Music\\a.mp3\n3,1,Song A\n4,1,Singer A\n5,1,03:25\n");
    EXPECT_EQ(GridFile::serialize(songTable()), expected);
}

// Commas, leading and trailing spaces, non-ASCII paths and a text shaped like a width line must
// all come back unchanged; the width check shows the cell "cw 3,999" did not touch column 3.
TEST(GridFile, RoundTripsTextsThatNeedCare)
{
    GridTable t = songTable();
    t.setRowCount(4);
    t.setCell(3, 2, QString::fromUtf8("标题, 带逗号,,"));
    t.setCell(4, 2, "  spaces kept  ");
    t.setCell(3, 3, "cw 3,999"); // a text that looks like a width line
    t.setCell(2, 3, QString::fromUtf8("C:\\音乐\\歌曲.mp3"));
    GridTable back;
    ASSERT_TRUE(GridFile::parse(GridFile::serialize(t), back));
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.columnWidth(3), 200);
}

// Writing turns CR LF in a cell into TAB BS and a lone LF into BS. Reading maps BS back to LF, but
// a text holding both is cut at the tab, so "first\t\bsecond" returns as "first"; a NUL before the
// cut survives.
TEST(GridFile, LineBreaksInACellAreEscapedAndOnlyTheFirstLineIsReadBack)
{
    GridTable t(2, 2);
    t.setCell(1, 1, QString("first\r\nsecond"));
    t.setCell(0, 1, QString("lf\nonly"));
    const QByteArray bytes = GridFile::serialize(t);
    EXPECT_TRUE(bytes.contains("1,1,first\t\bsecond\r\n"));
    EXPECT_TRUE(bytes.contains("0,1,lf\bonly\r\n"));
    GridTable back;
    ASSERT_TRUE(GridFile::parse(bytes, back));
    EXPECT_EQ(back.cell(1, 1), "first");
    EXPECT_EQ(back.cell(0, 1), "lf\nonly");
    EXPECT_EQ(back.rowCount(), 2);

    t.setCell(1, 1, QString("nul") + QChar(0) + "\r\n");
    ASSERT_TRUE(GridFile::parse(GridFile::serialize(t), back));
    EXPECT_EQ(back.cell(1, 1), QString("nul") + QChar(0));
}

struct ReadCase
{
    const char* name;
    const char* text; // '\n' becomes CR LF
    int column;
    int row;
    const char* expected;
};

class GridFileReading : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(GridFileReading, Cell)
{
    const ReadCase& c = GetParam();
    GridTable t;
    ASSERT_TRUE(GridFile::parse(crlf(QString::fromUtf8(c.text)), t)) << c.name;
    EXPECT_EQ(t.cell(c.column, c.row), QString::fromUtf8(c.expected)) << c.name;
}

// Cells outside the header's counts, negative indices and lines that are not "column,row,text" are
// skipped without failing the parse, and a later line for the same cell replaces the earlier one.
// Lines may end in a bare CR, and the last line needs no line end.
INSTANTIATE_TEST_SUITE_P(Rules, GridFileReading,
    ::testing::Values(ReadCase { "commas", "3,2\n2,1,a,b,,c\n", 2, 1, "a,b,,c" },
        ReadCase { "empty text", "3,2\n2,1,\n", 2, 1, "" },
        ReadCase { "tab without bs stays", "3,2\n2,1,a\tb\n", 2, 1, "a\tb" },
        ReadCase { "bs maps back", "3,2\n2,1,a\bb\n", 2, 1, "a\nb" },
        ReadCase { "bs then cr cut", "3,2\n2,1,x\bb\ty\n", 2, 1, "x\nb" },
        ReadCase { "column beyond count", "3,2\n3,1,x\n", 2, 1, "" },
        ReadCase { "row beyond count", "3,2\n1,2,x\n1,1,y\n", 1, 1, "y" },
        ReadCase { "negative index ignored", "3,2\n-1,1,x\n1,1,y\n", 1, 1, "y" },
        ReadCase { "garbage line ignored", "3,2\nhello\n1,1,y\n", 1, 1, "y" },
        ReadCase { "later line wins", "3,2\n1,1,a\n1,1,b\n", 1, 1, "b" },
        ReadCase { "lf only line ends", "3,2\r1,1,a\r1,0,h\r", 1, 0, "h" },
        ReadCase { "no final line end", "3,2\n1,1,last", 1, 1, "last" },
        ReadCase { "gbk text", "3,2\n1,1,歌曲\n", 1, 1, "歌曲" }),
    [](const auto& info) {
        // gtest case names may hold only letters, digits and underscores, so every other character
        // becomes '_'.
        std::string s = info.param.name;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return s;
    });

// A width line for column 9 of 6, one with a non-number and one with no width are all ignored;
// columns never given a width read as kNoWidth.
TEST(GridFile, WidthLines)
{
    GridTable t;
    ASSERT_TRUE(GridFile::parse(crlf("6,1\ncw 1,40\ncw 9,77\ncw 5,50\ncw x,3\ncw 3\n"), t));
    EXPECT_EQ(t.columnWidths(),
        (QList<int> { GridTable::kNoWidth, 40, GridTable::kNoWidth, GridTable::kNoWidth, GridTable::kNoWidth, 50 }));
    EXPECT_EQ(t.columnCount(), 6);
}

// Each text lacks a header with a positive column count and a positive, in-range row count
// ("6,99999999" is refused too), so parse fails, sets the message with the given name and keeps
// the "kept" cell.
TEST(GridFile, RejectsFilesWithoutAUsableHeader)
{
    for (const char* text :
        { "", "\n", "0,0\n", "6,0\n1,0,x\n", "0,5\n", "abc\n", "6\n", "cw 0,0\n", "6,99999999\n", "-1,3\n" }) {
        GridTable t(2, 2);
        t.setCell(1, 1, "kept");
        QString error;
        EXPECT_FALSE(GridFile::parse(crlf(text), t, &error, "PlayList/0001.lst")) << text;
        EXPECT_EQ(error, "File contains no data or corrupt file PlayList/0001.lst");
        EXPECT_EQ(t.cell(1, 1), "kept");
    }
}

// A parse does not merge: the rows shrink to the header's 2, the old artist cell is gone and
// column 3's width resets to kNoWidth.
TEST(GridFile, LoadingReplacesTheWholeTable)
{
    GridTable t(6, 5);
    t.setCell(4, 1, "old artist");
    t.setColumnWidth(3, 1);
    ASSERT_TRUE(GridFile::parse(crlf("6,2\n3,1,only title\n"), t));
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.cell(4, 1), "");
    EXPECT_EQ(t.columnWidth(3), GridTable::kNoWidth);
}

TEST(GridFile, SaveAndLoadAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("0000.lst");
    ASSERT_TRUE(GridFile::save(path, songTable()));
    GridTable back;
    ASSERT_TRUE(GridFile::load(path, back));
    EXPECT_EQ(back, songTable());

    QString error;
    EXPECT_FALSE(GridFile::load(dir.filePath("missing.lst"), back, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(GridFile::save(dir.filePath("no/such/folder/x.lst"), songTable(), &error));
    EXPECT_TRUE(error.contains("x.lst"));
}

// moveRow(1, 3) takes row 1 out and puts it at 3, so rows 0..3 hold "0","2","3","1". insertRow
// keeps only as many values as there are columns (2 of 3), and the out-of-range removeRow(99) and
// moveRow(0, 99) change nothing.
TEST(GridTable, MoveInsertAndRemoveRows)
{
    GridTable t(2, 4);
    for (int r = 0; r < 4; ++r)
        t.setCell(1, r, QString::number(r));
    t.moveRow(1, 3);
    EXPECT_EQ(t.cell(1, 1), "2");
    EXPECT_EQ(t.cell(1, 2), "3");
    EXPECT_EQ(t.cell(1, 3), "1");
    t.insertRow(1, { "a", "b", "c" });
    EXPECT_EQ(t.row(1), (QStringList { "a", "b" }));
    t.removeRow(1);
    t.removeRow(99);
    t.moveRow(0, 99);
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.cell(1, 0), "0");
}
