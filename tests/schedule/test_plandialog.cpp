/*
 * Exercises PlanDialog with the test clock, a temporary executable directory and a message-box
 * handler that records texts instead of showing them. fakeInfo replaces reading audio files, so a
 * song's length comes from its name. The file chooser returns whatever m_files holds at the time
 * it is called, so each test sets m_files before adding songs. The tests follow a plan from entry
 * through save to the list file written for it, and check the validation messages with their focus
 * moves, preload for editing, the all-year, season and one-day choices, editing of the song grid,
 * and cancel.
 */
#include "DateSpanEdit.h"
#include "Globals.h"
#include "GridFile.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "PlanListFile.h"
#include "PlanTable.h"
#include "PlanDialog.h"
#include "TestClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>
#include <QTimeEdit>

#include <memory>

namespace {
// "<minutes>m.mp3" lasts that many minutes; ".ogg" files cannot be read.
std::optional<SongInfo> fakeInfo(const QString& path)
{
    const QFileInfo file(path);
    if (file.suffix() == "ogg")
        return std::nullopt;
    SongInfo info;
    info.title = file.completeBaseName();
    // The base name minus its last character is read as minutes. For example "3m" becomes "3",
    // which gives 180000 ms; "3M" gives the same.
    info.durationMs = file.completeBaseName().chopped(1).toUInt() * 60'000;
    return info;
}
} // namespace

class TestPlanDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PlanDialog> makeDialog()
    {
        // The filter text lists the three extensions; fakeInfo is what the dialog calls for a
        // song's title and length.
        auto dialog = std::make_unique<PlanDialog>(*m_table, fakeInfo, "*.wav;*.mp3;*.ogg;");
        // The chooser captures this test object, so the list it returns is m_files at click time,
        // not at creation.
        dialog->setFileChooser([this] { return m_files; });
        dialog->setFolderChooser([] { return QString(); });
        return dialog;
    }
    // Shows the dialog and clicks Save; the message shown, if any.
    QString clickSave(PlanDialog& dialog)
    {
        m_messages.clear();
        QTest::mouseClick(dialog.BtnSave, Qt::LeftButton);
        // value(0) gives an empty string when no message was shown, which the tests read as a
        // successful save.
        return m_messages.value(0);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    TestClock m_clock;
    std::unique_ptr<PlanTable> m_table;
    QStringList m_files;
    QStringList m_messages;

private slots:
    // QtTest runs init before every test slot, so each test gets its own directory, table, file
    // list and message record.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        setExeDir(m_dir->path());
        setLanguageFlag(1);
        // The clock's moment, 2024-01-01 07:30:00, is what new list names are built from.
        m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(7, 30)));
        m_table = std::make_unique<PlanTable>();
        m_files.clear();
        setMessageBoxHandler([this](MessageKind, const QString& text) {
            m_messages << text;
            // The handler returns true for every message box, in place of the user's answer.
            return true;
        });
    }
    // Clears the handler so no later message reaches the lambda that holds this test object.
    void cleanup() { setMessageBoxHandler({}); }

    void everyControlHasItsCaption()
    {
        auto dialog = makeDialog();
        QCOMPARE(dialog->windowTitle(), QString("添加播放计划"));
        QCOMPARE(dialog->BtnAddSong->text(), QString("添加歌曲"));
        QCOMPARE(dialog->BtnAddDir->text(), QString("添加歌曲目录"));
        QCOMPARE(dialog->BtnClear->text(), QString("清空列表"));
        QCOMPARE(dialog->BtnDelete->text(), QString("删除"));
        QCOMPARE(dialog->BtnSave->text(), QString("保存"));
        QCOMPARE(dialog->BtnCancel->text(), QString("取消"));
        QCOMPARE(dialog->ChkAutoEnd->text(), QString("自动计算结束时间"));
        QCOMPARE(dialog->ChkWeek[6]->text(), QString("星期日"));
        QCOMPARE(dialog->RdoOrder[2]->text(), QString("乱序播放"));
        QCOMPARE(dialog->EditName->accessibleName(), QString("播放计划名称："));
        // The plan name is limited to 28 characters.
        QCOMPARE(dialog->EditName->maxLength(), 28);
        QCOMPARE(dialog->LblNote->text(), QString("注：开始播放时间不能与其它计划相同"));
        // A new plan: all weekdays, the first order, zero times, automatic end on.
        for (QCheckBox* day : dialog->ChkWeek)
            QVERIFY(day->isChecked());
        QVERIFY(dialog->RdoOrder[0]->isChecked());
        QVERIFY(dialog->ChkAutoEnd->isChecked());
        QCOMPARE(dialog->TimeEnd->time(), QTime(0, 0));
        // Every named widget except Qt's internal "qt_" children must carry an accessible name; a
        // failure prints the widget's object name.
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }

    void addingAPlanEndToEnd()
    {
        auto dialog = makeDialog();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QTest::keyClicks(dialog->EditName, "Morning");
        // The third path differs from the first only in letter case and is not added as a separate
        // song.
        m_files = { "/music/3m.mp3", "/music/2m.mp3", "/music/3M.MP3" };
        QTest::mouseClick(dialog->BtnAddSong, Qt::LeftButton);
        // Row 0 is a hidden row, so three rows hold two songs: 3m and 2m.
        QCOMPARE(dialog->GrdSong->rowCount(), 3);
        QVERIFY(dialog->GrdSong->isRowHidden(0));
        QVERIFY(dialog->GrdSong->isColumnHidden(PlanEditor::SongPath));
        QCOMPARE(dialog->GrdSong->item(2, PlanEditor::SongDuration)->text(), QString("02:00"));
        // Total length is 3 + 2 = 5 minutes.
        QCOMPARE(dialog->TimeTotal->time(), QTime(0, 5));
        dialog->TimeStart->setTime(QTime(8, 0));
        // With automatic end on, setting the start to 08:00 moves the end to 08:00 plus the
        // 5-minute total.
        QCOMPARE(dialog->TimeEnd->time(), QTime(8, 5));
        // ChkWeek[5] is Saturday, bit 32, so clicking it off leaves 127 - 32.
        QTest::mouseClick(dialog->ChkWeek[5], Qt::LeftButton);
        QTest::mouseClick(dialog->RdoOrder[2], Qt::LeftButton);

        QCOMPARE(clickSave(*dialog), QString());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(dialog->isSaved());
        const PlanTable::Plan plan = dialog->plan();
        QCOMPARE(plan.name, QString("Morning"));
        QCOMPARE(plan.start, QString("08:00:00"));
        QCOMPARE(plan.end, QString("08:05:00"));
        QCOMPARE(plan.weekdays, 127 - 32);
        QCOMPARE(plan.order, 2);
        // A new plan's list name is the clock's moment as year, month, day, hour, minute and
        // second digits.
        QCOMPARE(plan.listName, QString("20240101073000"));
        GridTable stored;
        QVERIFY(GridFile::load(PlanListFile::path(plan.listName), stored));
        QCOMPARE(stored.rowCount(), 3);
        // The stored list keeps the hidden first row, and song paths are saved with native
        // separators.
        QCOMPARE(stored.cell(PlanEditor::SongPath, 1), QDir::toNativeSeparators("/music/3m.mp3"));
    }

    void aFailedCheckShowsItsMessageAndMovesTheFocus()
    {
        auto dialog = makeDialog();
        dialog->show();
        // Focus changes are checked with hasFocus, which needs the dialog to be the active window.
        QApplication::setActiveWindow(dialog.get());
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        dialog->BtnCancel->setFocus();
        // The checks run in a fixed order: name, then times, then songs. Each failure moves focus
        // to the control at fault.
        QCOMPARE(clickSave(*dialog), QString("请输入播放计划名称！"));
        QTRY_VERIFY(dialog->EditName->hasFocus());
        QTest::keyClicks(dialog->EditName, "Morning");
        // The end follows the start while automatic end is on, and the list is empty, so the end
        // is also 08:00 and the time check fails.
        dialog->TimeStart->setTime(QTime(8, 0)); // the end follows: 08:00:00, an empty list
        QCOMPARE(clickSave(*dialog), QString("播放结束时间必须大于播放开始时间！"));
        QTRY_VERIFY(dialog->TimeEnd->hasFocus());
        dialog->TimeEnd->setTime(QTime(9, 0));
        QCOMPARE(clickSave(*dialog), QString("请添加播放的歌曲！"));
        QTRY_VERIFY(dialog->BtnAddSong->hasFocus());
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isSaved());
        // No failed save writes a list file.
        QVERIFY(QDir(SystemInfomation.PlayListDir).isEmpty());
    }

    void modifyingShowsThePlanAndKeepsItsFile()
    {
        {
            auto creator = makeDialog();
            creator->EditName->setText("Evening");
            m_files = { "/music/4m.mp3" };
            // The slots are called directly, so this part needs no shown window.
            creator->BtnAddSongClick();
            creator->TimeStart->setTime(QTime(18, 0));
            creator->BtnSaveClick();
            QVERIFY(creator->isSaved());
            // The new plan becomes row 1 of the table, which plan(1) reads back below.
            QVERIFY(m_table->addPlan(creator->plan()));
        }
        auto dialog = makeDialog();
        dialog->preload(m_table->plan(1));
        QCOMPARE(dialog->EditName->text(), QString("Evening"));
        QCOMPARE(dialog->TimeStart->time(), QTime(18, 0));
        // The end comes from the stored plan (18:00 plus the 4-minute song).
        QCOMPARE(dialog->TimeEnd->time(), QTime(18, 4));
        QCOMPARE(dialog->TimeTotal->time(), QTime(0, 0)); // not recomputed by showing
        // The hidden row plus the one song from the saved list.
        QCOMPARE(dialog->GrdSong->rowCount(), 2);
        // Renaming to another plan's name is not checked when modifying; the order must be chosen.
        QVERIFY(m_table->addPlan({ "Other", "06:00:00", "07:00:00", 0, 1, "20240101060000" }));
        auto bad = makeDialog();
        // Order 7 matches no radio button, and mask 1 checks only Monday.
        bad->preload({ "Other", "06:00:00", "07:00:00", 7, 1, "20240101060000" });
        for (int day = 1; day < 7; ++day)
            QVERIFY(!bad->ChkWeek[day]->isChecked());
        for (QRadioButton* order : bad->RdoOrder)
            QVERIFY(!order->isChecked());
        bad->EditName->setText("Evening");
        m_files = { "/music/1m.mp3" };
        bad->BtnAddSongClick();
        // A plan without a chosen order cannot be saved, even with a name and a song.
        QCOMPARE(clickSave(*bad), QString("请勾选播放的顺序！"));
        QTest::mouseClick(bad->RdoOrder[1], Qt::LeftButton);
        QCOMPARE(clickSave(*bad), QString());
        QVERIFY(bad->isSaved());
        // A preloaded plan keeps its list name rather than taking one from the clock.
        QCOMPARE(bad->plan().listName, QString("20240101060000"));
    }

    void theDaysAPlanRunsOnAreAllYearASeasonOrOneDay()
    {
        auto fresh = makeDialog();
        QVERIFY(fresh->RdoAllYear->isChecked());
        QVERIFY(!fresh->SeasonDays->isEnabled());
        QVERIFY(!fresh->season().isValid());

        auto dialog = makeDialog();
        const PlanTable::Plan plan { "Summer noon", "12:30:00", "12:35:00", 0, 31, "20240101060000" };
        // A season that repeats every year is stored with the year 2000, and the fields show month
        // and day only.
        dialog->preload(plan, DateSpan(QDate(2000, 5, 1), QDate(2000, 9, 30), true));
        QVERIFY(dialog->RdoSeason->isChecked());
        QVERIFY(dialog->SeasonDays->ChkEveryYear->isChecked());
        QCOMPARE(dialog->SeasonDays->DateFrom->text(), QString("05-01"));
        QCOMPARE(dialog->SeasonDays->DateTo->text(), QString("09-30"));
        m_files = { "/music/1m.mp3" };
        dialog->BtnAddSongClick();

        // Once, a season must not end before it starts; every year it runs round New Year.
        dialog->SeasonDays->ChkEveryYear->setChecked(false);
        // Turning off the yearly repeat shows the dates in the clock's year, 2024.
        QCOMPARE(dialog->SeasonDays->DateFrom->text(), QString("2024-05-01"));
        dialog->SeasonDays->DateTo->setDate(QDate(2024, 4, 30));
        QCOMPARE(clickSave(*dialog), QString("结束日期不能早于开始日期！"));
        dialog->SeasonDays->ChkEveryYear->setChecked(true);
        // Repeated every year, a season from May 1 to April 30 is accepted and runs across New
        // Year.
        QCOMPARE(dialog->season(), DateSpan(QDate(2000, 5, 1), QDate(2000, 4, 30), true));

        // One day runs whatever its weekday: the weekdays are not asked for.
        QTest::mouseClick(dialog->RdoOneDay, Qt::LeftButton);
        // For one day the weekday group is disabled, so unchecking every weekday below does not
        // block the save.
        QVERIFY(!dialog->GrpWeek->isEnabled());
        QVERIFY(dialog->DateOneDay->isEnabled());
        dialog->DateOneDay->setDate(QDate(2024, 6, 15));
        for (QCheckBox* day : dialog->ChkWeek)
            day->setChecked(false);
        QCOMPARE(clickSave(*dialog), QString());
        QVERIFY(dialog->isSaved());
        QCOMPARE(dialog->season(), DateSpan::oneDay(QDate(2024, 6, 15)));

        auto again = makeDialog();
        again->preload(dialog->plan(), dialog->season());
        QVERIFY(again->RdoOneDay->isChecked());
        QCOMPARE(again->DateOneDay->date(), QDate(2024, 6, 15));
        // Back to all year, the weekdays count again, and the plan saved for one day has none
        // checked, so saving fails on them.
        again->RdoAllYear->setChecked(true);
        QVERIFY(again->GrpWeek->isEnabled());
        QVERIFY(!again->season().isValid());
        QCOMPARE(clickSave(*again), QString("请勾选执行任务的时间！"));
    }

    void songsAreDeletedClearedAndDroppedOntoAnotherRow()
    {
        auto dialog = makeDialog();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        m_files = { "/m/1m.mp3", "/m/2m.mp3", "/m/3m.mp3", "/m/4m.mp3" };
        dialog->BtnAddSongClick();
        // Four songs of 1, 2, 3 and 4 minutes total 10 minutes.
        QCOMPARE(dialog->TimeTotal->time(), QTime(0, 10));

        // Drag row 1 onto row 3.
        dialog->GrdSong->setCurrentCell(1, PlanEditor::SongTitle);
        // Dropping the current row 1 onto row 3 shifts rows 2 and 3 up. The order becomes 2m, 3m,
        // 1m, 4m, and row numbers are rewritten, so row 3 reads "3".
        dialog->GrdSongDragDrop(3);
        QCOMPARE(dialog->GrdSong->item(3, PlanEditor::SongTitle)->text(), QString("1m"));
        QCOMPARE(dialog->GrdSong->item(1, PlanEditor::SongTitle)->text(), QString("2m"));
        QCOMPARE(dialog->GrdSong->item(3, PlanEditor::SongNumber)->text(), QString("3"));

        dialog->GrdSong->setFocus();
        dialog->GrdSong->setCurrentCell(2, PlanEditor::SongTitle);
        // Row 2 now holds 3m, so Delete removes it: five rows become four and the total drops to 7
        // minutes.
        QTest::keyClick(dialog->GrdSong, Qt::Key_Delete);
        QCOMPARE(dialog->GrdSong->rowCount(), 4);
        QCOMPARE(dialog->TimeTotal->time(), QTime(0, 7));
        QTest::mouseClick(dialog->BtnClear, Qt::LeftButton);
        // Clearing leaves only the hidden first row.
        QCOMPARE(dialog->GrdSong->rowCount(), 1);
        QCOMPARE(dialog->TimeTotal->time(), QTime(0, 7)); // clearing does not recompute
    }

    void cancelWritesNothing()
    {
        auto dialog = makeDialog();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->EditName->setText("Morning");
        m_files = { "/music/3m.mp3" };
        dialog->BtnAddSongClick();
        // Escape closes the dialog as rejected.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!dialog->isSaved());
        // Either no list directory was made or it holds no file.
        QVERIFY(!QDir(SystemInfomation.PlayListDir).exists() || QDir(SystemInfomation.PlayListDir).isEmpty());
    }
};

// Builds the QtTest main that runs each private slot of TestPlanDialog, with init and cleanup
// around each one.
QTEST_MAIN(TestPlanDialog)
#include "test_plandialog.moc"
