// The broadcast calendar window with its rule and import dialogs, and the plan commands that keep a plan's
// days. With RFPA_SCREENSHOT=<file.png> it also saves a picture of the window (the English one beside it,
// named <file>-english.png).
#include "BroadcastCalendar.h"
#include "CalendarWindow.h"
#include "DateSpanEdit.h"
#include "DayRuleDialog.h"
#include "Gbk.h"
#include "Globals.h"
#include "IcsPreviewDialog.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "PlanCommands.h"
#include "PlanDialog.h"
#include "PlanGrid.h"
#include "PlanTable.h"
#include "SchedulePage.h"
#include "ScheduleSwitch.h"
#include "TestClock.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
// Answers the next modal dialog of the given kind once it is shown.
template <class Dialog> void whenShown(std::function<void(Dialog&)> answer)
{
    // The zero-delay timer fires only once the event loop runs again, which for a modal dialog
    // happens inside its exec(). So whenShown must be called before the click that opens the
    // dialog, and it answers whichever modal widget is active at that moment.
    QTimer::singleShot(0, [answer] {
        // qobject_cast gives null when no modal widget is up or when it is of another class. The
        // QVERIFY then ends the lambda with a failure before answer is called.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        answer(*dialog);
        // A dialog the answer did not close would hold the test: closed here, it fails instead.
        if (dialog->isVisible()) {
            // Rejecting first lets exec() return, so the test function can go on and the failure
            // is reported instead of the test hanging.
            dialog->reject();
            QFAIL("the dialog stayed open");
        }
    });
}

// Collects the text of one column from top to bottom. Every cell in it must hold an item, since
// item() gives null for an empty cell.
QStringList column(const QTableWidget* table, int column)
{
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row)
        cells << table->item(row, column)->text();
    return cells;
}

// An absent or unreadable file gives an empty array, so a comparison against it fails instead of
// stopping the test.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// List name of the summer noon plan added in init; init ties the every-year May 1 to September 30
// season to it.
const QString kSummerList = QStringLiteral("20260101080001");
} // namespace

// QtTest runs init before and cleanup after each slot below, so each test starts with the same
// three plans, a fresh temporary folder and an empty message list.
class TestCalendarWindow : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so init can put a new folder in place for each test; resetting it removes
    // the folder and every file written there.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Fixes the moment the window treats as today; init sets it to Monday 2026-09-21 07:00.
    TestClock m_clock;
    std::unique_ptr<PlanTable> m_table;
    std::unique_ptr<BroadcastCalendar> m_calendar;
    // Every message box text in order, as the handler installed in init collects it; m_confirm is
    // the answer that handler gives to each box.
    QStringList m_messages;
    bool m_confirm = true;

    std::unique_ptr<CalendarWindow> openWindow()
    {
        // The window works on the test's own table and calendar, so what it changes is read back
        // through m_table and m_calendar.
        auto window = std::make_unique<CalendarWindow>(*m_table, *m_calendar);
        window->show();
        // On failure QVERIFY returns from the function it sits in, which a function returning a
        // pointer cannot do, so it is wrapped in a lambda; the failure is still recorded.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(window.get())); }();
        return window;
    }

private slots:
    // Language flag 1 gives the Chinese texts that the checks below compare against.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        setExeDir(m_dir->path());
        setLanguageFlag(1);
        m_clock.set(QDateTime(QDate(2026, 9, 21), QTime(7, 0))); // a Monday
        m_table = std::make_unique<PlanTable>();
        QVERIFY(m_table->addPlan({ "早操", "07:30:00", "07:50:00", 0, 31, "20260101080000" }));
        QVERIFY(m_table->addPlan({ "夏季午休", "12:30:00", "12:35:00", 0, 31, kSummerList }));
        // The night plan runs from 23:30 past midnight to 00:30; the day view still lists it under
        // the day it starts.
        QVERIFY(m_table->addPlan({ "夜班", "23:30:00", "00:30:00", 0, 127, "20260101080002" }));
        m_calendar = std::make_unique<BroadcastCalendar>();
        // An every-year span counts only month and day, so the summer plan runs from May 1 to
        // September 30 of any year, as the grid text 05-01..09-30 and the October check below
        // show.
        QVERIFY(m_calendar->setSeason(kSummerList, DateSpan(QDate(2000, 5, 1), QDate(2000, 9, 30), true)));
        m_messages.clear();
        m_confirm = true;
        // No real box is shown: each message is recorded and answered with m_confirm, which is yes
        // unless a test sets it to false.
        setMessageBoxHandler([this](MessageKind, const QString& text) {
            m_messages << text;
            return m_confirm;
        });
    }
    // Removes the handler, whose lambda captures this, so nothing calls into the test object after
    // the test ends.
    void cleanup() { setMessageBoxHandler({}); }

    void theClickedDayShowsItsRuleAndItsPlans()
    {
        // Three overlapping rules: 国庆节 every year from Oct 1 to Oct 7 without broadcast, Sept 27
        // alone run as Monday, and the dated break 秋假 from Sept 25 to Oct 8 without broadcast. As
        // the labels checked below show, the third field reads 0 as no broadcast and 1 as Monday.
        QVERIFY(m_calendar->setRules({ { "国庆节", DateSpan(QDate(2000, 10, 1), QDate(2000, 10, 7), true), 0 },
            { "调休上班", DateSpan::oneDay(QDate(2026, 9, 27)), 1 },
            { "秋假", DateSpan(QDate(2026, 9, 25), QDate(2026, 10, 8), false), 0 } }));
        auto window = openWindow();
        QCOMPARE(window->windowTitle(), QString("播音日历"));
        QVERIFY(!window->LblDamaged->isVisible());
        QCOMPARE(column(window->GrdRules, 0), QStringList({ "国庆节", "调休上班", "秋假" }));
        // An every-year span shows month and day with the every-year mark, a one-day span shows
        // one full date, and a dated span shows both full dates.
        QCOMPARE(column(window->GrdRules, 1),
            QStringList({ "10-01..10-07（每年）", "2026-09-27", "2026-09-25..2026-10-08" }));
        QCOMPARE(column(window->GrdRules, 2), QStringList({ "不播音", "按星期一播音", "不播音" }));

        // Today, a Monday of the summer timetable: the plans by their start.
        QCOMPARE(window->LblDay->text(), QString("2026-09-21 星期一"));
        QCOMPARE(window->LblDayRule->text(), QString("照常播音"));
        QVERIFY(!window->LblOverrides->isVisible());
        // The night plan ending at 00:30 keeps its place by its 23:30 start.
        QCOMPARE(column(window->GrdDayPlans, 0), QStringList({ "07:30:00", "12:30:00", "23:30:00" }));
        QCOMPARE(column(window->GrdDayPlans, 1), QStringList({ "07:50:00", "12:35:00", "00:30:00" }));
        QCOMPARE(column(window->GrdDayPlans, 2), QStringList({ "早操", "夏季午休", "夜班" }));

        // A swapped Sunday inside the autumn break: the single date decides, and says what it overrides.
        window->Month->setSelectedDate(QDate(2026, 9, 27));
        QCOMPARE(window->LblDayRule->text(), QString("按星期一播音：调休上班"));
        QVERIFY(window->LblOverrides->isVisible());
        QCOMPARE(window->LblOverrides->text(), QString("优先于：秋假"));
        // Run as Monday, the Sunday gets the Monday plans. The summer noon plan is among them
        // because Sept 27 still falls within 05-01..09-30.
        QCOMPARE(column(window->GrdDayPlans, 2), QStringList({ "早操", "夏季午休", "夜班" }));
        window->Month->setSelectedDate(QDate(2026, 10, 1));
        // Oct 1 lies in both 国庆节 and 秋假, both without broadcast. The every-year rule is the one
        // named, the break is listed as overridden, and no plan is left for the day.
        QCOMPARE(window->LblDayRule->text(), QString("不播音：国庆节"));
        QCOMPARE(window->LblOverrides->text(), QString("优先于：秋假"));
        QCOMPARE(window->GrdDayPlans->rowCount(), 0);
        window->Month->setSelectedDate(QDate(2026, 10, 12)); // winter: no summer noon
        // Oct 12 is a Monday three weeks after the one set in init, and it lies after both the
        // break and the summer season.
        QCOMPARE(column(window->GrdDayPlans, 2), QStringList({ "早操", "夜班" }));

        // The month marks the rule days by kind.
        window->Month->setCurrentPage(2026, 9);
        // Sept 27 is the swapped day and Sept 26 a day off inside 秋假; the two kinds get different
        // valid backgrounds.
        const QColor swapped = window->Month->dateTextFormat(QDate(2026, 9, 27)).background().color();
        const QColor off = window->Month->dateTextFormat(QDate(2026, 9, 26)).background().color();
        QVERIFY(swapped.isValid() && off.isValid() && swapped != off);
        // Sept 24 comes before the break starts on Sept 25, so it keeps no format, which reads
        // back as no brush.
        QCOMPARE(window->Month->dateTextFormat(QDate(2026, 9, 24)).background().style(), Qt::NoBrush);

        // A rule clicked shows its first day.
        window->GrdRules->setCurrentCell(0, 0);
        // setCurrentCell does not emit cellClicked, so the signal is sent by hand, as a mouse
        // click would send it.
        emit window->GrdRules->cellClicked(0, 0);
        // The every-year rule's first day is shown in the year it is stored with.
        QCOMPARE(window->Month->selectedDate(), QDate(2000, 10, 1));

        // Every widget with an object name of its own must carry an accessible name, skipping Qt's
        // internal qt_ ones and those hidden in the window. A failure names the object.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_") && w->isVisibleTo(window.get()))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }

    void speaksBothLanguages_data()
    {
        // The flag takes 0 for English and 1 for Chinese.
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("Chinese") << 1;
    }

    void speaksBothLanguages()
    {
        QFETCH(int, language);
        // QFile::copy does not overwrite an existing file, so any earlier Setting.ini is removed
        // before the shipped one is copied in.
        QFile::remove(SystemInfomation.ExeDir + "Setting.ini");
        QVERIFY(QFile::copy(RFPA_SOURCE_DIR "/share/Setting.ini", SystemInfomation.ExeDir + "Setting.ini"));
        setLanguageFlag(language);
        // A fourth plan whose season is Sept 27 alone, so it shows only on that day, at 09:00
        // between the morning and noon plans.
        QVERIFY(m_table->addPlan({ "Summer assembly", "09:00:00", "09:40:00", 0, 1, "20260101080003" }));
        QVERIFY(m_calendar->setSeason("20260101080003", DateSpan::oneDay(QDate(2026, 9, 27))));
        // Rule names stay as written in either language; only the words around them change with
        // the flag.
        QVERIFY(m_calendar->setRules({ { "中秋节", DateSpan::oneDay(QDate(2026, 9, 25)), 0 },
            { "国庆节", DateSpan(QDate(2000, 10, 1), QDate(2000, 10, 7), true), 0 },
            { "调休上班", DateSpan::oneDay(QDate(2026, 9, 27)), 1 },
            { "秋假", DateSpan(QDate(2026, 9, 26), QDate(2026, 10, 8), false), 0 },
            { "调休上班", DateSpan::oneDay(QDate(2026, 10, 10)), 4 } }));
        auto window = openWindow();
        window->Month->setSelectedDate(QDate(2026, 9, 27));
        window->GrdRules->selectRow(2);
        const bool english = language == 0;
        QCOMPARE(window->windowTitle(), QString(english ? "Broadcast calendar" : "播音日历"));
        QCOMPARE(window->LblDay->text(), QString(english ? "2026-09-27 Sunday" : "2026-09-27 星期日"));
        QCOMPARE(window->LblDayRule->text(), QString(english ? "Runs as Monday: 调休上班" : "按星期一播音：调休上班"));
        QCOMPARE(window->LblOverrides->text(), QString(english ? "Takes precedence over: 秋假" : "优先于：秋假"));
        QCOMPARE(window->GrdRules->item(1, 1)->text(),
            QString(english ? "10-01..10-07 (every year)" : "10-01..10-07（每年）"));
        QCOMPARE(column(window->GrdDayPlans, 2), QStringList({ "早操", "Summer assembly", "夏季午休", "夜班" }));
        // The English row swaps a trailing .png for -english.png. A name without .png is left as
        // it is, and then both rows write the same file.
        if (QString screenshot = qEnvironmentVariable("RFPA_SCREENSHOT"); !screenshot.isEmpty()) {
            if (english)
                screenshot.replace(QRegularExpression("\\.png$"), "-english.png");
            QVERIFY(window->grab().save(screenshot));
        }
    }

    void rulesAreAddedChangedAndDeleted()
    {
        auto window = openWindow();
        window->Month->setSelectedDate(QDate(2026, 9, 27));
        // The dialog opens on the selected day with no broadcast chosen and the weekday list
        // disabled. The first save, with an empty name, is refused with a message and leaves the
        // dialog open for the second save.
        whenShown<DayRuleDialog>([](DayRuleDialog& dialog) {
            QCOMPARE(dialog.Days->DateFrom->date(), QDate(2026, 9, 27));
            QVERIFY(dialog.RdoNoBroadcast->isChecked());
            QVERIFY(!dialog.CmbWeekday->isEnabled());
            dialog.BtnSaveClick(); // no name yet
            dialog.EditName->setText("  调休  上班 ");
            dialog.RdoRunsAs->setChecked(true);
            // Index 0 of the weekday list is stored as kind 1, running as Monday.
            dialog.CmbWeekday->setCurrentIndex(0);
            dialog.BtnSaveClick();
        });
        QTest::mouseClick(window->BtnAddRule, Qt::LeftButton);
        QCOMPARE(m_messages, QStringList({ "请输入名称！" }));
        // The name is trimmed and its inner run of spaces cut to one: "  调休  上班 " becomes "调休 上班".
        QCOMPARE(m_calendar->rules(), QList<DayRule>({ { "调休 上班", DateSpan::oneDay(QDate(2026, 9, 27)), 1 } }));
        // The calendar file is GBK text with one line per rule: from, to, weekday, name. A one-day
        // rule writes its date twice.
        QVERIFY(
            gbk::decode(fileBytes(BroadcastCalendar::filePath())).contains("2026-09-27,2026-09-27,Monday,调休 上班"));
        QCOMPARE(window->LblDayRule->text(), QString("按星期一播音：调休 上班"));

        // Changed into a holiday of every year; a dated span that ends before it starts is refused.
        window->GrdRules->setCurrentCell(0, 0);
        m_messages.clear();
        whenShown<DayRuleDialog>([](DayRuleDialog& dialog) {
            QCOMPARE(dialog.EditName->text(), QString("调休 上班"));
            QVERIFY(dialog.RdoRunsAs->isChecked());
            dialog.EditName->setText("国庆节");
            dialog.RdoNoBroadcast->setChecked(true);
            // Oct 1 to Sept 30 ends before it starts, so this first save is refused with the
            // message checked after the click.
            dialog.Days->DateFrom->setDate(QDate(2026, 10, 1));
            dialog.Days->DateTo->setDate(QDate(2026, 9, 30));
            dialog.BtnSaveClick();
            // Ticking every year turns the date fields to month and day, hence 10-01. The end set
            // in year 2000 matches the year in which the every-year span is stored.
            dialog.Days->ChkEveryYear->setChecked(true);
            QCOMPARE(dialog.Days->DateFrom->text(), QString("10-01"));
            dialog.Days->DateTo->setDate(QDate(2000, 10, 7));
            dialog.BtnSaveClick();
        });
        QTest::mouseClick(window->BtnEditRule, Qt::LeftButton);
        QCOMPARE(m_messages, QStringList({ "结束日期不能早于开始日期！" }));
        QCOMPARE(m_calendar->rules(),
            QList<DayRule>({ { "国庆节", DateSpan(QDate(2000, 10, 1), QDate(2000, 10, 7), true), 0 } }));

        // Deleting asks first; a No keeps the rule.
        window->GrdRules->setCurrentCell(0, 0);
        // With the handler answering no, the question is asked and the rule is kept. The same
        // click answered yes removes the rule from the calendar, the grid and the file.
        m_confirm = false;
        QTest::mouseClick(window->BtnDeleteRule, Qt::LeftButton);
        QCOMPARE(m_messages.last(), QString("确认删除日历规则“国庆节”吗？"));
        QCOMPARE(m_calendar->rules().size(), 1);
        m_confirm = true;
        QTest::mouseClick(window->BtnDeleteRule, Qt::LeftButton);
        QVERIFY(m_calendar->rules().isEmpty());
        QCOMPARE(window->GrdRules->rowCount(), 0);
        // A fresh calendar loaded from disk shows that the deletion was written, while the summer
        // season in the same file is untouched.
        BroadcastCalendar stored;
        QVERIFY(stored.load());
        QVERIFY(stored.rules().isEmpty());
        QCOMPARE(stored.season(kSummerList), m_calendar->season(kSummerList)); // the seasons stay
    }

    void anIcsFileIsShownBeforeItsDaysAreAdded()
    {
        const QString ics = m_dir->filePath("holidays.ics");
        {
            QFile file(ics);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Three events: a holiday whose exclusive DTEND 20261008 gives Oct 1 to Oct 7, a
            // single day without an end, and a timed meeting that cannot become a day.
            file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//CN\r\n"
                       "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20261001\r\nDTEND;VALUE=DATE:20261008\r\n"
                       "SUMMARY:国庆节\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:2\r\nDTSTART;VALUE=DATE:20261010\r\nSUMMARY:国庆节补班\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:3\r\nDTSTART:20261009T090000\r\nSUMMARY:Meeting\r\nEND:VEVENT\r\n"
                       "END:VCALENDAR\r\n");
        }
        auto window = openWindow();
        QString chosen = ics;
        // The chooser replaces the file dialog and reads chosen by reference, so setting chosen
        // later changes the file the next import opens.
        window->setIcsChooser([&chosen] { return chosen; });
        whenShown<IcsPreviewDialog>([](IcsPreviewDialog& preview) {
            QCOMPARE(column(preview.GrdDays, 0), QStringList({ "国庆节", "国庆节补班" }));
            QCOMPARE(column(preview.GrdDays, 1), QStringList({ "2026-10-01..2026-10-07", "2026-10-10" }));
            QVERIFY(preview.LblLeftOut->isVisibleTo(&preview));
            // The one timed event is counted in the left-out line instead of being listed.
            QCOMPARE(preview.LblLeftOut->text(), QString("另有1个事件不是全天的日期，未导入。"));
            preview.GrdDays->item(1, 0)->setCheckState(Qt::Unchecked); // a working day, not a holiday
            QTest::mouseClick(preview.BtnAdd, Qt::LeftButton);
        });
        QTest::mouseClick(window->BtnImport, Qt::LeftButton);
        const QList<DayRule> imported { { "国庆节", DateSpan(QDate(2026, 10, 1), QDate(2026, 10, 7), false), 0 } };
        QCOMPARE(m_calendar->rules(), imported);

        // The same file again adds nothing twice; a cancelled preview adds nothing at all.
        whenShown<IcsPreviewDialog>([](IcsPreviewDialog& preview) { preview.BtnAdd->click(); });
        QTest::mouseClick(window->BtnImport, Qt::LeftButton);
        QCOMPARE(m_calendar->rules().size(), 2);
        whenShown<IcsPreviewDialog>([](IcsPreviewDialog& preview) { preview.BtnCancel->click(); });
        // Back to the one imported rule, so that the cancelled preview can be seen to add nothing.
        QVERIFY(m_calendar->setRules(imported));
        QTest::mouseClick(window->BtnImport, Qt::LeftButton);
        QCOMPARE(m_calendar->rules(), imported);

        // A file that is not iCalendar is refused with a message.
        chosen = BroadcastCalendar::filePath();
        QTest::mouseClick(window->BtnImport, Qt::LeftButton);
        QCOMPARE(m_messages.last(), QString("这不是iCalendar日历文件，没有导入任何日期。"));
        QCOMPARE(m_calendar->rules(), imported);
    }

    void aDamagedFileIsShownAndReplacedOnlyAfterAsking()
    {
        const QByteArray damaged = gbk::encode("[Days]\r\n10-01,10-32,off,国庆节\r\n");
        {
            QFile file(BroadcastCalendar::filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        // load fails on the damaged file, and the window opened over this calendar shows the bad
        // line with its number and text.
        QVERIFY(!m_calendar->load());
        auto window = openWindow();
        QVERIFY(window->LblDamaged->isVisible());
        QCOMPARE(window->LblDamaged->text(), QString("日历文件第2行有误，日历未使用：10-01,10-32,off,国庆节"));

        // Saving over a damaged file asks first. Answered no, nothing is written: the file keeps
        // its bytes and the calendar stays empty.
        m_confirm = false;
        whenShown<DayRuleDialog>([](DayRuleDialog& dialog) {
            dialog.EditName->setText("国庆节");
            dialog.BtnSaveClick();
        });
        QTest::mouseClick(window->BtnAddRule, Qt::LeftButton);
        QVERIFY(m_messages.last().startsWith("日历文件有误，未被使用。保存将建立新的日历文件"));
        QCOMPARE(fileBytes(BroadcastCalendar::filePath()), damaged);
        QVERIFY(m_calendar->rules().isEmpty());

        m_confirm = true;
        whenShown<DayRuleDialog>([](DayRuleDialog& dialog) {
            dialog.EditName->setText("国庆节");
            dialog.BtnSaveClick();
        });
        QTest::mouseClick(window->BtnAddRule, Qt::LeftButton);
        QCOMPARE(m_calendar->rules().size(), 1);
        QVERIFY(!window->LblDamaged->isVisible());
        // Answered yes, the rule is saved into a new file and the damaged one is kept beside it.
        // Its name ends in the time init set on the clock, followed by .damaged.
        QCOMPARE(fileBytes(BroadcastCalendar::filePath() + ".20260921070000.damaged"), damaged);
    }

    void aPlansDaysAreSavedWithItAndLeaveWithIt()
    {
        // The page and the commands share the test's table and calendar. The song reader gives
        // every file a one-minute song named Song, and the second function gives the file filter.
        ScheduleSwitch scheduleSwitch;
        SchedulePage page(*m_table, *m_calendar, scheduleSwitch);
        PlanCommands commands(
            *m_table, *m_calendar, page,
            [](const QString&) {
                return SongInfo { "Song", "", 60'000 };
            },
            [] { return QString("*.mp3;"); });
        // Grid row 2 holds the summer plan with its season and row 1 the morning plan without one.
        // With a season present, the column shows.
        QCOMPARE(page.m_planGrid->item(2, PlanGrid::kSeasonColumn)->text(), QString("05-01..09-30"));
        QVERIFY(page.m_planGrid->item(1, PlanGrid::kSeasonColumn)->text().isEmpty());
        QVERIFY(!page.m_planGrid->isColumnHidden(PlanGrid::kSeasonColumn));
        // Today is the Monday set in init, with no rule on it, so the line reads as usual.
        QCOMPARE(page.LblToday->text(), QString("今天：照常播音"));

        // A new plan on one day.
        whenShown<PlanDialog>([](PlanDialog& dialog) {
            dialog.setFileChooser([] { return QStringList { "/music/song.mp3" }; });
            dialog.EditName->setText("开学典礼");
            dialog.BtnAddSongClick();
            dialog.TimeStart->setTime(QTime(9, 0));
            dialog.RdoOneDay->setChecked(true);
            dialog.DateOneDay->setDate(QDate(2026, 9, 1));
            dialog.BtnSaveClick();
        });
        // Btn10 opens the plan editor answered above; a one-day plan gets that date as its season.
        page.Btn10->click();
        // The table keeps one row beyond its plans: the three from init and the new one make five,
        // and the new plan sits in row 4.
        QCOMPARE(m_table->rowCount(), 5);
        // The list name is made when the plan is saved, so it is read back from the table.
        const QString ceremony = m_table->cell(PlanTable::ColListName, 4);
        QCOMPARE(m_calendar->season(ceremony), DateSpan::oneDay(QDate(2026, 9, 1)));
        QCOMPARE(page.m_planGrid->item(4, PlanGrid::kSeasonColumn)->text(), QString("2026-09-01"));

        // Modified to all year, the summer plan's season goes.
        page.m_planGrid->setCurrentCell(2, 2);
        whenShown<PlanDialog>([](PlanDialog& dialog) {
            QVERIFY(dialog.RdoSeason->isChecked());
            dialog.setFileChooser([] { return QStringList { "/music/song.mp3" }; });
            dialog.BtnAddSongClick();
            dialog.RdoAllYear->setChecked(true);
            dialog.BtnSaveClick();
        });
        page.MenuItem1->trigger();
        // Switched to all year, the summer list has no season left in the calendar.
        QVERIFY(!m_calendar->season(kSummerList).isValid());

        // Deleted, the one-off plan's day leaves the file.
        page.m_planGrid->setCurrentCell(4, 2);
        // MenuItem2 deletes the current plan; the handler answers its confirmation with yes.
        page.MenuItem2->trigger();
        QCOMPARE(m_table->rowCount(), 4);
        QVERIFY(!m_calendar->season(ceremony).isValid());
        // The list name no longer appears anywhere in the GBK calendar file.
        QVERIFY(!gbk::decode(fileBytes(BroadcastCalendar::filePath())).contains(ceremony));
        // No plan with a season left: the grid looks as it did before the calendar.
        QVERIFY(page.m_planGrid->isColumnHidden(PlanGrid::kSeasonColumn));

        // Today's line follows the calendar.
        QVERIFY(m_calendar->setRules({ { "调休上班", DateSpan::oneDay(QDate(2026, 9, 21)), 3 } }));
        QCOMPARE(page.LblToday->text(), QString("今天：按星期三播音：调休上班"));
    }
};

QTEST_MAIN(TestCalendarWindow)
#include "test_calendarwindow.moc"
