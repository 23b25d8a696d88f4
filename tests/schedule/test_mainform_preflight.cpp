// The plan file check inside the main window: the main tick reports a plan with a missing file in the
// status bar before its switch-on, and "check plans" lists it in a window that leaves the console free,
// from which a double click opens the plan's editor.
// In both languages. With RFPA_SCREENSHOT=<file.png> it also saves a picture of the window with the
// list over it (the English one beside it, named <file>-english.png).
#include "Delay.h"
#include "Globals.h"
#include "GridFile.h"
#include "ConsoleComposition.h"
#include "LangText.h"
#include "MainForm.h"
#include "SchedulePage.h"
#include "MessageBoxes.h"
#include "PlanCheckWindow.h"
#include "PlanListFile.h"
#include "PlanTable.h"
#include "Settings.h"
#include "PlanDialog.h"
#include "TestClock.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestMainFormPreflight : public QObject
{
    Q_OBJECT

private:
    TestClock m_clock;

private slots:
    void missingFileIsReportedBeforeTheSwitchOnAndListed_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("fault");
        QTest::newRow("Chinese") << 1 << "计划检查：Morning 08:00:00 有问题的文件：1"
                                 << "文件不存在";
        QTest::newRow("English") << 0 << "Plan check: Morning 08:00:00 files with problems: 1"
                                 << "File missing";
    }
    void missingFileIsReportedBeforeTheSwitchOnAndListed()
    {
        QFETCH(int, language);
        QFETCH(QString, status);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        setExeDir(dir.path());
        QVERIFY(QFile::copy(RFPA_SOURCE_DIR "/share/Setting.ini", dir.filePath("Setting.ini")));
        QVERIFY(QFile::setPermissions(dir.filePath("Setting.ini"), QFile::ReadOwner | QFile::WriteOwner));
        setLanguageFlag(language);
        clearShutdownRequest();
        setMessageBoxHandler([](MessageKind, const QString&) { return true; });
        QVERIFY(WriteSetting({}, "SONG", "Start", "1"));
        QVERIFY(QDir().mkpath(SystemInfomation.PlayListDir));
        const QString missing = dir.filePath("gone.mp3");
        {
            PlanTable table;
            GridTable songs(6, 2);
            songs.setCell(2, 1, missing);
            QVERIFY(GridFile::save(PlanListFile::path("20240101070000"), songs));
            QVERIFY(table.addPlan({ "Morning", "08:00:00", "08:30:00", 0, 127, "20240101070000" }));
        }
        m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(7, 57, 49)));
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        QTest::qWait(100);
        QVERIFY(!form.Mess->text().contains("Morning"));

        m_clock.set(QDateTime(QDate(2024, 1, 1), QTime(7, 57, 50)));
        QTRY_COMPARE(form.Mess->text(), status);

        QTest::mouseClick(form.m_schedulePage->BtnCheckPlans, Qt::LeftButton);
        auto* window = form.findChild<PlanCheckWindow*>();
        QVERIFY(window && window->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        auto* grid = window->findChild<QTableWidget*>("GrdIssues");
        QTRY_VERIFY(!window->isChecking());
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 0)->text(), QString("Morning"));
        QCOMPARE(grid->item(0, 2)->text(), missing);
        QCOMPARE(grid->item(0, 3)->text(), fault);
        // The console goes on ticking behind it.
        QVERIFY(console.Timer_Stat->isActive());
        // A double click on the line opens the plan's editor; the list is checked again after it.
        bool edited = false;
        QTimer::singleShot(0, [&edited] {
            auto* editor = qobject_cast<PlanDialog*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            edited = editor->EditName->text() == "Morning";
            editor->close();
        });
        // An item view takes a double click only after the press of the first click.
        const QPoint cell = grid->visualItemRect(grid->item(0, 2)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QVERIFY(edited);
        QTRY_VERIFY(!window->isChecking());
        QCOMPARE(grid->rowCount(), 1);
        // A second click brings the same window back instead of opening another one.
        form.m_schedulePage->MenuCheckPlans->trigger();
        QCOMPARE(form.findChildren<PlanCheckWindow*>().size(), 1);
        QTRY_VERIFY(!window->isChecking());

        if (QString screenshot = qEnvironmentVariable("RFPA_SCREENSHOT"); !screenshot.isEmpty()) {
            if (language == 0)
                screenshot.replace(QRegularExpression("\\.png$"), "-english.png");
            QPixmap picture = form.grab();
            QPainter painter(&picture);
            painter.drawPixmap(picture.width() - window->width() - 40, 120, window->grab());
            painter.end();
            QVERIFY(picture.save(screenshot));
        }
        setMessageBoxHandler({});
    }
};

QTEST_MAIN(TestMainFormPreflight)
#include "test_mainform_preflight.moc"
