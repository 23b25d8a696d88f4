/*
 * Drives PlanCheckWindow against real list files in a temporary directory, with the test clock
 * fixed on Monday 2024-06-03 09:00. writeList saves plan lists whose third column holds song
 * paths. The test adds plans that point at these lists and limits two of them to single days
 * through the calendar, then lets the window run its file check. Because the check runs
 * asynchronously, every result is read only after isChecking turns false. The window is then used
 * by double click and by "check again" after the files are rewritten.
 */
#include "BroadcastCalendar.h"
#include "Globals.h"
#include "GridFile.h"
#include "LangText.h"
#include "PlanCheckWindow.h"
#include "PlanListFile.h"
#include "PlanTable.h"
#include "Settings.h"
#include "TestClock.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {
void writeList(const QString& listName, const QStringList& paths)
{
    // Six columns with one row already present, so each path becomes a data row with the path in
    // the third column and a fixed title in the fourth.
    GridTable songs(6, 1);
    for (const QString& path : paths)
        songs.appendRow({ QString(), QString(), path, QStringLiteral("title"), QString(), QString() });
    // QVERIFY returns from this void helper on failure, so a list that cannot be saved fails the
    // calling test at once.
    QVERIFY(GridFile::save(PlanListFile::path(listName), songs));
}

QStringList rowTexts(const QTableWidget* grid, int row)
{
    // Takes the text of every column in the row; each cell must hold an item, or item() returns
    // null.
    QStringList texts;
    for (int column = 0; column < grid->columnCount(); ++column)
        texts << grid->item(row, column)->text();
    return texts;
}
} // namespace

class TestPlanCheckWindow : public QObject
{
    Q_OBJECT

private slots:
    // With the console's own file test: a plan with a missing and an unreadable file is listed, a plan
    // of internet streams only is not, nor a plan whose one day is past (a plan of a day to come is); a
    // double click asks for the plan's editor; after the files are put right, "check again" clears the
    // list.
    void listsPlansWithMissingOrUnreadableFiles()
    {
        TestClock clock;
        // The clock makes June 3 today, so a plan whose one day is June 2 is past and one whose
        // day is June 3 is still to come.
        clock.set(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
        QTemporaryDir dir;
        setExeDir(dir.path());
        // The play list directory is created before any list is written.
        QVERIFY(QDir().mkpath(SystemInfomation.PlayListDir));
        // Language flag 1 selects the texts that the captions are compared against below.
        setLanguageFlag(1);
        const QString missing = dir.filePath("gone.mp3");
        const QString broken = dir.filePath("broken.mp3");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an mpeg stream");
        file.close();
        // The first list mixes a missing file, a file holding plain text and an internet stream;
        // only the first two are expected as issues.
        writeList("20240101000000", { missing, broken, "http://radio.example/live" });
        writeList("20240101000001", { "http://radio.example/live" });
        writeList("20240101000002", { missing });
        writeList("20240101000003", { missing });
        PlanTable table;
        // Plan fields in order: name, start, end, order, weekday mask (127 is all seven days) and
        // list name.
        QVERIFY(table.addPlan({ "Morning", "07:30:00", "08:00:00", 0, 127, "20240101000000" }));
        QVERIFY(table.addPlan({ "Radio", "12:00:00", "13:00:00", 0, 127, "20240101000001" }));
        QVERIFY(table.addPlan({ "Opening", "10:00:00", "11:00:00", 0, 127, "20240101000002" }));
        QVERIFY(table.addPlan({ "Closing", "10:00:00", "11:00:00", 0, 127, "20240101000003" }));
        BroadcastCalendar calendar;
        // Opening runs only on June 2, which is past, so its missing file is not listed.
        QVERIFY(calendar.setSeason("20240101000002", DateSpan::oneDay(QDate(2024, 6, 2))));
        // Closing runs only on June 3, so its missing file is listed.
        QVERIFY(calendar.setSeason("20240101000003", DateSpan::oneDay(QDate(2024, 6, 3))));

        QWidget console;
        // The window is given PlanFileCheck::testFile as its file test and the console widget as
        // parent.
        PlanCheckWindow window(table, calendar, PlanFileCheck::testFile, &console);
        window.refresh();
        window.show();
        // The window must not block the console, so it is checked to be neither modal nor flagged
        // to show modal.
        QVERIFY(!window.isModal());
        QVERIFY(!window.testAttribute(Qt::WA_ShowModal));
        auto* grid = window.findChild<QTableWidget*>("GrdIssues");
        QVERIFY(grid);
        // refresh starts the check in the background; QTRY_VERIFY polls until it ends.
        QTRY_VERIFY(!window.isChecking());
        QVERIFY(grid->isVisible());
        // Three issues: two in Morning and one in Closing. The stream-only Radio and the past
        // Opening add none.
        QCOMPARE(grid->rowCount(), 3);
        // Columns: plan name, start time, file path, and the reason text.
        QCOMPARE(rowTexts(grid, 0), QStringList({ "Morning", "07:30:00", missing, "文件不存在" }));
        QCOMPARE(rowTexts(grid, 1), QStringList({ "Morning", "07:30:00", broken, "文件格式无法读取" }));
        QCOMPARE(rowTexts(grid, 2), QStringList({ "Closing", "10:00:00", missing, "文件不存在" }));

        QSignalSpy edit(&window, &PlanCheckWindow::editRequested);
        // An item view takes a double click only after the press of the first click.
        const QPoint cell = grid->visualItemRect(grid->item(1, 2)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        // One double click emits editRequested once, and its argument is the name of the plan on
        // that row.
        QCOMPARE(edit.size(), 1);
        QCOMPARE(edit[0][0].toString(), "Morning");

        // Both lists that had issues now hold only a stream, so the next check has nothing to
        // report.
        writeList("20240101000000", { "http://radio.example/live" });
        writeList("20240101000003", { "http://radio.example/live" });
        QTest::mouseClick(window.findChild<QPushButton*>("BtnCheckAgain"), Qt::LeftButton);
        // The summary changes as soon as the button is clicked, before the background check
        // finishes.
        QCOMPARE(window.findChild<QLabel*>("LblSummary")->text(), "正在检查计划的文件……");
        QTRY_VERIFY(!window.isChecking());
        // With no issues the grid is emptied and hidden, and the summary reports that all files
        // are fine.
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY(!grid->isVisible());
        QCOMPARE(window.findChild<QLabel*>("LblSummary")->text(), "所有计划的文件都正常。");
    }
};

// Builds the QtTest main that runs each private slot of TestPlanDialog's neighbour class,
// TestPlanCheckWindow, in turn.
QTEST_MAIN(TestPlanCheckWindow)
#include "test_plancheckwindow.moc"
