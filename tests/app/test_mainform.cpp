/*
 * Drives the console's main window through its start-up state, the lock button, the language
 * button, the exit confirmation and its minimum size. Each test builds its own ConsoleComposition,
 * reaches the window through window(), clicks buttons and then checks image indexes, captions,
 * enabled states and settings. init points the program folder at a temporary directory. It also
 * replaces message boxes with a handler that records each confirmation text and answers with
 * m_confirmAnswer, so no box blocks a test. QtTest runs every test function on one object, so that
 * directory and any settings written in it stay in place for the later tests.
 */
#include "Delay.h"
#include "Globals.h"
#include "ConsoleComposition.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "MusicPage.h"
#include "Settings.h"

#include <QComboBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class TestMainForm : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        clearShutdownRequest();
        // Flag 1 starts every test in Chinese, which is the language the expected captions below
        // are written in.
        setLanguageFlag(1);
        m_confirmAnswer = false;
        m_asked.clear();
        // Every kind of message gets m_confirmAnswer back, but only Confirm texts are recorded, so
        // m_asked lists exactly the questions that were put.
        setMessageBoxHandler([this](MessageKind kind, const QString& text) {
            if (kind == MessageKind::Confirm)
                m_asked << text;
            return m_confirmAnswer;
        });
    }

    void opensOnTheMusicPageWithTheFrameState()
    {
        ConsoleComposition console;
        MainForm& form = console.window();
        QCOMPARE(form.iPage->currentIndex(), 1);
        QCOMPARE(MainForm::imageIndex(form.BtnConnection), 10);
        QCOMPARE(MainForm::imageIndex(form.BtnCloseSend), 3);
        QCOMPARE(MainForm::imageIndex(form.BtnLock), 2);
        QVERIFY(!form.BtnPlay->isEnabled());
        QCOMPARE(form.BtnLanguage->text(), QString("English"));
        // The timer is set to 30 but not started here; the exit test starts it itself to see that
        // cancelling leaves it running.
        QVERIFY(console.Timer_Stat->interval() == 30 && !console.Timer_Stat->isActive());
    }

    void lockOnTheMusicPageInvertsAndUnlockRestores()
    {
        ConsoleComposition console;
        MainForm& form = console.window();
        QTest::mouseClick(form.BtnLock, Qt::LeftButton);
        QCOMPARE(MainForm::imageIndex(form.BtnLock), 11);
        QCOMPARE(form.BtnLock->text(), QString("解锁"));
        // BtnLock is left out of this list and checked next, because it must stay enabled for the
        // window to be unlocked again.
        for (QWidget* w : {static_cast<QWidget*>(form.m_musicPage), static_cast<QWidget*>(form.BtnLanguage),
                 static_cast<QWidget*>(form.BtnCloseSend), static_cast<QWidget*>(form.BtnConnection),
                 static_cast<QWidget*>(form.BtnExit)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(form.BtnLock->isEnabled());
        QVERIFY(!form.CboList->isEnabled() && !form.BtnFA->isEnabled() && !form.BtnSave->isEnabled());

        QTest::mouseClick(form.BtnLock, Qt::LeftButton);
        QCOMPARE(MainForm::imageIndex(form.BtnLock), 2);
        QCOMPARE(form.BtnLock->text(), QString("锁定"));
        QVERIFY(form.m_musicPage->isEnabled() && form.BtnExit->isEnabled() && form.BtnConnection->isEnabled());
        // Unlocking brings back the music page and the frame buttons, but CboList and BtnFA still
        // stay disabled afterwards.
        QVERIFY(!form.CboList->isEnabled() && !form.BtnFA->isEnabled());
    }

    void languageButtonStoresTheChoiceAndRecaptions()
    {
        ConsoleComposition console;
        MainForm& form = console.window();
        QTest::mouseClick(form.BtnLanguage, Qt::LeftButton);
        QCOMPARE(languageFlag(), 0);
        // The default "1" means that a key never written would fail this check.
        QCOMPARE(ReadSetting({}, "Device", "Language", "1"), QString("0"));
        // Without an English section every text stays Chinese and the button reads its default again.
        QCOMPARE(form.BtnLanguage->text(), QString("English"));
        // ApplyLanguage reads the settings again, so texts written after the window was built
        // still reach both its captions and its accessible names.
        WriteSetting({}, "English", "10025", "Exit");
        WriteSetting({}, "English", "10020", "中文");
        form.ApplyLanguage();
        QCOMPARE(form.BtnExit->text(), QString("Exit"));
        QCOMPARE(form.BtnExit->accessibleName(), QString("Exit"));
        QTest::mouseClick(form.BtnLanguage, Qt::LeftButton);
        QCOMPARE(languageFlag(), 1);
        QCOMPARE(form.BtnExit->text(), QString("退出"));
    }

    void exitAsksAndCancelKeepsRunning()
    {
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        console.Timer_Stat->start();
        QTest::mouseClick(form.BtnExit, Qt::LeftButton);
        // Exactly one question is asked. With the default answer false, the window stays shown, no
        // shutdown is requested and the timer keeps running.
        QCOMPARE(m_asked, QStringList {"确定要退出系统吗？"});
        QVERIFY(form.isVisible());
        QVERIFY(!shutdownRequested());
        QVERIFY(console.Timer_Stat->isActive());
    }

    void exitConfirmedStopsAndHides()
    {
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        m_confirmAnswer = true;
        QTest::mouseClick(form.BtnExit, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QVERIFY(shutdownRequested());
    }

    void windowKeepsItsMinimumSize()
    {
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        // The test asks for 800 x 600, but the window keeps at least 1024 x 768.
        form.resize(800, 600);
        QVERIFY(form.width() >= 1024);
        QVERIFY(form.height() >= 768);
    }

private:
    QTemporaryDir m_dir;
    bool m_confirmAnswer = false;
    QStringList m_asked;
};

QTEST_MAIN(TestMainForm)
#include "test_mainform.moc"
