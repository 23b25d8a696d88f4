// The schedule inside the main window, over the real engine with the null output and a set clock: the
// switch and its captions, adding, modifying and deleting plans through the window with their plan
// albums, one plan run by the main tick from its start to the cancelled countdown, and nothing the
// operator's album or the operator's windows do holding the schedule.
#include "../record/HistoryReader.h"
#include "../zones/LinkRecorder.h"
#include "AudioEngine.h"
#include "AudioFixtures.h"
#include "BroadcastCalendar.h"
#include "ConsoleComposition.h"
#include "CountdownDialog.h"
#include "Delay.h"
#include "Gbk.h"
#include "Globals.h"
#include "GridFile.h"
#include "HistoryStore.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "MusicLibrary.h"
#include "PlanDialog.h"
#include "PlanGrid.h"
#include "PlanListFile.h"
#include "PlanTable.h"
#include "PlaybackControl.h"
#include "PlaylistStore.h"
#include "SchedulePage.h"
#include "ScheduleRuntime.h"
#include "Settings.h"
#include "TestClock.h"
#include "TransmitterLink.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

// Each slot builds its own ConsoleComposition over the temporary folder that init prepares, with
// the clock at 2024-01-01 12:00 unless the test moves it. Plan, album and calendar files are
// written there before the console reads them.
class TestMainFormSchedule : public QObject
{
    Q_OBJECT

private:
    // Runs `fill` on the plan editor as soon as the window opens it modally.
    static void whenEditorOpens(std::function<void(PlanDialog&)> fill)
    {
        // Nothing here closes the dialog, so fill must end it through save or close, or the test
        // waits on the modal dialog.
        QTimer::singleShot(0, [fill] {
            auto* dialog = qobject_cast<PlanDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            fill(*dialog);
        });
    }
    // Names of the music library's albums; a plan's album is named after the plan with a star in
    // front.
    QStringList albums(MainForm& form) const { return form.m_musicLibrary->albums().names(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    TestClock m_clock;
    QStringList m_questions;
    // A ten-second tone written anew for each test; its length is what makes the Morning plan end
    // at 08:00:10.
    QString m_tone;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        setExeDir(m_dir->path());
        setLanguageFlag(1);
        clearShutdownRequest();
        m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
        m_questions.clear();
        // Only confirmations are recorded, but every box, question or not, is answered yes, so
        // none blocks.
        setMessageBoxHandler([this](MessageKind kind, const QString& text) {
            if (kind == MessageKind::Confirm)
                m_questions << text;
            return true;
        });
        m_tone = m_dir->filePath("tone.wav");
        QVERIFY(fixtures::writeToneWav(m_tone, 440, 10, 0.25));
    }
    void cleanup()
    {
        setMessageBoxHandler({});
        clearShutdownRequest();
    }

    void theSwitchShowsItsStateAndSurvivesARestart()
    {
        // The switch starts on from the saved setting, so the button offers to stop the plans and
        // carries tag 1.
        QVERIFY(WriteSetting({}, "SONG", "Start", "1"));
        {
            ConsoleComposition console;
            MainForm& form = console.window();
            QCOMPARE(form.m_schedulePage->Btn13->text(), QString("停止计划"));
            QCOMPARE(form.m_schedulePage->Btn13->property("Tag").toInt(), 1);
            QCOMPARE(form.m_schedulePage->Btn10->text(), QString("新计划"));
            QCOMPARE(form.m_schedulePage->spSkinButton13->text(), QString("播放计划"));
            QVERIFY(!form.m_schedulePage->spSkinButton13->isEnabled());
            QCOMPARE(form.m_schedulePage->MenuItem3->text(), QString("新计划"));
            QCOMPARE(form.m_schedulePage->MenuItem1->text(), QString("修改计划"));
            QCOMPARE(form.m_schedulePage->MenuItem2->text(), QString("删除计划"));
            QTest::mouseClick(form.m_schedulePage->Btn13, Qt::LeftButton);
            // One click turns the switch off, and the caption, accessible name and tag all change
            // to the starting state.
            QCOMPARE(form.m_schedulePage->Btn13->text(), QString("启动计划"));
            QCOMPARE(form.m_schedulePage->Btn13->accessibleName(), QString("启动计划"));
            QCOMPARE(form.m_schedulePage->Btn13->property("Tag").toInt(), 0);
            QVERIFY(!console.m_scheduleRuntime->scheduleSwitch().isOn());
        }
        // Read after the console is gone: the off state was written to the setting, and the
        // console built next starts with the switch off.
        QCOMPARE(ReadSetting({}, "SONG", "Start", ""), QString("0"));
        ConsoleComposition restartedConsole;
        MainForm& restarted = restartedConsole.window();
        QCOMPARE(restarted.m_schedulePage->Btn13->text(), QString("启动计划"));
    }

    void plansAreAddedModifiedAndDeletedThroughTheWindow()
    {
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive()); // first show done: schedule and albums loaded

        whenEditorOpens([this](PlanDialog& dialog) {
            dialog.EditName->setText("Morning");
            dialog.setFileChooser([this] { return QStringList { m_tone }; });
            dialog.BtnAddSongClick();
            dialog.TimeStart->setTime(QTime(8, 0));
            dialog.BtnSaveClick();
        });
        QTest::mouseClick(form.m_schedulePage->Btn10, Qt::LeftButton);
        // The table keeps one row beyond its plans, so the first plan makes two.
        QCOMPARE(form.m_planTable->rowCount(), 2);
        // The end is the start plus the song's ten seconds.
        QCOMPARE(form.m_planTable->cell(PlanTable::ColDisplay, 1), QString("Morning 08:00:00 - 08:00:10"));
        QVERIFY(albums(form).contains("*Morning"));
        const QString listName = form.m_planTable->cell(PlanTable::ColListName, 1);
        // Saving writes both the plan's song list, under its generated list name, and the plan
        // table file.
        QVERIFY(QFile::exists(PlanListFile::path(listName)));
        QVERIFY(QFile::exists(PlanTable::filePath()));
        // The plan's album on show on the music page follows the plan from here on.
        MusicLibrary& music = *form.m_musicLibrary;
        music.selectAlbum(int(albums(form).indexOf("*Morning")));
        QCOMPARE(music.songs().songCount(), 1);

        const QString second = m_dir->filePath("second.wav");
        QVERIFY(fixtures::writeToneWav(second, 880, 5, 0.25));
        form.m_schedulePage->m_planGrid->setCurrentCell(1, 2);
        whenEditorOpens([second](PlanDialog& dialog) {
            QCOMPARE(dialog.EditName->text(), QString("Morning"));
            dialog.EditName->setText("Dawn");
            dialog.setFileChooser([second] { return QStringList { second }; });
            dialog.BtnAddSongClick();
            dialog.BtnSaveClick();
        });
        form.m_schedulePage->MenuItem1->trigger();
        QCOMPARE(form.m_planTable->cell(PlanTable::ColName, 1), QString("Dawn"));
        // Renaming keeps the list name. The album is renamed with the plan, stays selected and now
        // holds both songs.
        QCOMPARE(form.m_planTable->cell(PlanTable::ColListName, 1), listName);
        QVERIFY(albums(form).contains("*Dawn"));
        QVERIFY(!albums(form).contains("*Morning"));
        QCOMPARE(music.albums().name(music.albums().selected()), QString("*Dawn"));
        QCOMPARE(music.songs().songCount(), 2);

        form.m_schedulePage->m_planGrid->setFocus();
        form.m_schedulePage->m_planGrid->setCurrentCell(1, 2);
        // The Delete key on the grid needs focus and a current row; it asks once, naming the plan.
        QTest::keyClick(form.m_schedulePage->m_planGrid, Qt::Key_Delete);
        QCOMPARE(m_questions, QStringList { "确认删除Dawn计划吗？" });
        QCOMPARE(form.m_planTable->rowCount(), 1);
        QVERIFY(!albums(form).contains("*Dawn"));
        // Deleting removes the plan's row, its album and its list file. The music page falls back
        // to album 0, which holds no songs here.
        QVERIFY(!QFile::exists(PlanListFile::path(listName)));
        QCOMPARE(music.albums().selected(), 0);
        QCOMPARE(music.songs().songCount(), 0);

        // Nothing selected: the menu's delete asks nothing and touches nothing.
        form.m_schedulePage->MenuItem2->trigger();
        QCOMPARE(m_questions.size(), 1);
    }

    void theMainTickRunsAPlanFromStartToTheCountdown()
    {
        QVERIFY(WriteSetting({}, "SONG", "Start", "1"));
        QDir().mkpath(SystemInfomation.PlayListDir);
        {
            PlanTable table;
            GridTable songs(6, 2);
            songs.setCell(2, 1, m_tone);
            QVERIFY(GridFile::save(PlanListFile::path("20240101070000"), songs));
            // Morning runs five seconds, from 08:00:00 to 08:00:05.
            QVERIFY(table.addPlan({ "Morning", "08:00:00", "08:00:05", 0, 127, "20240101070000" }));
        }
        m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(7, 0)));
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        // An hour before the start, the memo names the next plan.
        QTRY_COMPARE(form.PlayMemo->text(), QString("下一个播放计划：08:00:00 Morning"));

        m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
        QTRY_COMPARE(console.engine()->Mode(), pmPlaying);
        // Once the plan is on air, the memo gives the stop time.
        QTRY_COMPARE(form.PlayMemo->text(), QString("停止播放时间：08:00:05"));
        // Starting the plan selects its starred album on the music page.
        QCOMPARE(form.m_musicLibrary->albums().name(form.m_musicLibrary->albums().selected()), QString("*Morning"));

        // The countdown is cancelled as soon as it shows: nothing goes to the transmitter.
        QTimer cancel;
        bool countdownShown = false;
        // A repeating timer is used because the countdown opens on some later tick. Every 20 ms it
        // checks whatever modal widget is up.
        connect(&cancel, &QTimer::timeout, [&countdownShown] {
            if (auto* countdown = qobject_cast<CountdownDialog*>(QApplication::activeModalWidget())) {
                countdownShown = true;
                countdown->FrmCloseIngClick();
            }
        });
        cancel.start(20);
        // Two seconds past the 08:00:05 end, the countdown opens.
        m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(8, 0, 7)));
        QTRY_VERIFY(countdownShown);
        QTRY_VERIFY(!console.m_scheduleRuntime->isPlanPlaying());
        QCOMPARE(console.engine()->Mode(), pmStopped);
        // After the cancel the engine is stopped with its volume back at the slider's value, the
        // play button shows and the console tick goes on.
        QCOMPARE(console.engine()->Volume(), quint32(form.m_player->volumeSliderValue()));
        QVERIFY(form.m_player->playButtonVisible());
        QVERIFY(form.m_player->HoldAdvance());
        QVERIFY(console.Timer_Stat->isActive());
    }

    // A plan on air whose first file is missing: no box, the status bar names the file, the second plays.
    void aMissingSongOnAirIsReportedInTheStatusBar()
    {
        QStringList boxes;
        setMessageBoxHandler([&boxes](MessageKind, const QString& text) {
            boxes << text;
            return true;
        });
        QVERIFY(WriteSetting({}, "SONG", "Start", "1"));
        QDir().mkpath(SystemInfomation.PlayListDir);
        const QString missing = m_dir->filePath("missing.wav");
        {
            PlanTable table;
            GridTable songs(6, 3);
            // The first song is missing and the second is the tone.
            songs.setCell(2, 1, missing);
            songs.setCell(2, 2, m_tone);
            QVERIFY(GridFile::save(PlanListFile::path("20240101070000"), songs));
            QVERIFY(table.addPlan({ "Morning", "08:00:00", "08:00:05", 0, 127, "20240101070000" }));
        }
        m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(7, 0)));
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
        QTRY_COMPARE(console.engine()->Mode(), pmPlaying);
        // The missing file is passed over without a box: the tone is on air and the status bar
        // names the missing path.
        QCOMPARE(console.engine()->StreamInfo().fileName, m_tone);
        QCOMPARE(form.statusBar()->currentMessage(), "计划歌曲无法播放：" + missing);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(' ')));
    }

    void aDamagedCalendarIsReportedAtStartAndLeftAsItIs()
    {
        QDir().mkpath(SystemInfomation.PlayListDir);
        const QByteArray damaged = gbk::encode("[Days]\r\n10-01,10-07,off,国庆节\r\n10-01,10-07,holiday\r\n");
        {
            QFile file(BroadcastCalendar::filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
            PlanTable table;
            QVERIFY(table.addPlan({ "Morning", "08:00:00", "08:00:05", 0, 127, "20240101070000" }));
        }
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        const QString fault("日历文件第3行有误，日历未使用：10-01,10-07,holiday");
        // The error is shown in the message line and logged in GBK to error.txt. Today reads as
        // usual, with the plans still loaded.
        QCOMPARE(form.Mess->text(), fault);
        QCOMPARE(form.m_planTable->rowCount(), 2);
        QCOMPARE(form.m_schedulePage->LblToday->text(), QString("今天：照常播音"));
        QFile log(SystemInfomation.ExeDir + "error.txt");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(gbk::decode(log.readAll()).contains(fault));
        form.close();
        // After the window closes, the damaged file still holds the bytes written above.
        QFile file(BroadcastCalendar::filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
    }

    // The operator's album plays on between plans and meets a missing file: no box, the status bar names
    // it, the next song plays. The operator opens the plan editor during the switch-on's wait: it opens once
    // both "$ON" are out, and while it is open the plan starts on time.
    void noBoxAndNoWindowHoldsTheSchedule()
    {
        QStringList boxes;
        setMessageBoxHandler([&boxes](MessageKind, const QString& text) {
            boxes << text;
            return true;
        });
        QVERIFY(WriteSetting({}, "SONG", "Start", "1"));
        QDir().mkpath(SystemInfomation.PlayListDir);
        const QString shortTone = m_dir->filePath("short.wav");
        QVERIFY(fixtures::writeToneWav(shortTone, 660, 1, 0.25));
        const QString missing = m_dir->filePath("missing.wav");
        {
            // Album 0000.lst holds a one-second tone, a missing file and the ten-second tone, in
            // rows 1 to 3.
            GridTable album(6, 4);
            for (int row = 1; row <= 3; ++row)
                album.setCell(2, row, QStringList { shortTone, missing, m_tone }.at(row - 1));
            QVERIFY(GridFile::save(PlaylistStore::folder() + "0000.lst", album));
            PlanTable table;
            GridTable songs(6, 2);
            songs.setCell(2, 1, m_tone);
            QVERIFY(GridFile::save(PlanListFile::path("20240101070000"), songs));
            QVERIFY(table.addPlan({ "Morning", "08:00:00", "08:00:05", 0, 127, "20240101070000" }));
        }
        m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(7, 40)));
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        // Records the texts sent over the link so the $ON commands can be counted.
        RecordingPort* port = attachRecorder(console.link());

        // Starting at row 1, the short tone plays out, the missing file is skipped with a status
        // message and the ten-second tone follows.
        form.m_player->songDoubleClick(1);
        QTRY_COMPARE(console.engine()->StreamInfo().fileName, m_tone);
        QCOMPARE(form.statusBar()->currentMessage(), "歌曲无法播放：" + missing);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(' ')));

        bool clicked = false;
        bool editorSeen = false;
        int onsWhenTheEditorOpened = -1;
        bool startedWithTheEditorOpen = false;
        // The operator clicks "新计划" while the switch-on waits between its commands.
        QTimer operatorAtTheDesk;
        connect(&operatorAtTheDesk, &QTimer::timeout, this, [&] {
            // scheduleSwitching is true while the switch-on is under way; clicked makes the
            // operator click only once.
            if (!clicked && console.link().scheduleSwitching()) {
                clicked = true;
                QTest::mouseClick(form.m_schedulePage->Btn10, Qt::LeftButton);
            }
        });
        // Once the editor is open, the plan's start second comes.
        QTimer editorWatch;
        connect(&editorWatch, &QTimer::timeout, this, [&] {
            auto* editor = qobject_cast<PlanDialog*>(QApplication::activeModalWidget());
            // std::exchange returns the old flag and sets it, so only the first sighting of the
            // editor runs the rest.
            if (!editor || std::exchange(editorSeen, true))
                return;
            // The count of $ON texts sent so far shows which point of the switch-on the editor had
            // reached when it opened.
            onsWhenTheEditorOpened = int(port->texts().count("$ON"));
            m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
            // The editor is still open inside this slot, and qWait spins the event loop, so the
            // main tick can start the plan while the dialog stays up. The wait lasts at most 3 s,
            // in 20 ms steps.
            for (int waited = 0; waited < 3000 && !console.m_scheduleRuntime->isPlanPlaying(); waited += 20)
                QTest::qWait(20);
            startedWithTheEditorOpen = console.m_scheduleRuntime->isPlanPlaying() && editor->isVisible();
            editor->close();
        });
        operatorAtTheDesk.start(5);
        editorWatch.start(5);
        // Ten seconds before Morning starts, inside the switch-on that the operator timer waits
        // for.
        m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(7, 59, 50)));
        QTRY_VERIFY_WITH_TIMEOUT(editorSeen, 5000);
        operatorAtTheDesk.stop();
        editorWatch.stop();
        QCOMPARE(onsWhenTheEditorOpened, 2);
        QVERIFY(startedWithTheEditorOpen);
        // After the editor closes, the plan plays on and still no box has shown.
        QTRY_COMPARE(console.engine()->Mode(), pmPlaying);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(' ')));
    }

    // The record says at the day's first tick, the console's first included, what the calendar makes of
    // the day, once; a day as usual says nothing.
    void theRecordSaysOncePerDayWhatTheCalendarMakesOfIt()
    {
        QDir().mkpath(SystemInfomation.PlayListDir);
        {
            QFile file(BroadcastCalendar::filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Jan 1 is without broadcast and Jan 7 runs as Monday; init's clock already stands on
            // Jan 1.
            file.write(gbk::encode("[Days]\r\n2024-01-01,2024-01-01,off,元旦\r\n"
                                   "2024-01-07,2024-01-07,Monday,调休上班\r\n"));
        }
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        auto dayEvents = [&form] {
            // Flushing first lets a separate reader see the events just written to History.db.
            form.m_history->flush();
            HistoryReader db(SystemInfomation.ExeDir + "History.db");
            return db.events().filter(QRegularExpression("^plan: "));
        };
        // The console's first tick records Jan 1's rule once.
        QTRY_COMPARE(dayEvents(), QStringList { "plan: 不播音：元旦" });
        // Jan 2 has no rule, so the tick there adds nothing; the wait gives it time to add
        // something if it would.
        m_clock.set(QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
        QTest::qWait(100);
        m_clock.set(QDateTime(QDate(2024, 1, 7), QTime(0, 0)));
        QTRY_COMPARE(dayEvents(), QStringList({ "plan: 不播音：元旦", "plan: 按星期一播音：调休上班" }));
        // A further wait on Jan 7 shows that the day is recorded only once.
        QTest::qWait(100);
        QCOMPARE(dayEvents().size(), 2);
    }

    void theTickStopsForGoodOnceTheWindowCloses()
    {
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        // With a shutdown requested, one direct call of the tick stops the timer; cleanup clears
        // the request for the next test.
        requestShutdown();
        console.Timer_StatTimer();
        QVERIFY(!console.Timer_Stat->isActive());
    }
};

QTEST_MAIN(TestMainFormSchedule)
#include "test_mainform_schedule.moc"
