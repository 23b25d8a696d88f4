// The link in the main window: against rfpa-txsim, the connection button, the status bar and the
// status panel as the main tick refreshes them.
#include "../TxSimLine.h"
#include "Delay.h"
#include "Globals.h"
#include "ConsoleComposition.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "Settings.h"
#include "TransmitterLink.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

class TestMainFormLink : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_sim;

    QString panelText(const MainForm& form, const char* name)
    {
        const auto* label = form.findChild<QLabel*>(name);
        return label ? label->text() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        setMessageBoxHandler([](MessageKind, const QString&) { return false; });
        setLanguageFlag(1);
        m_sim.setProgram(QStringLiteral(RFPA_BIN_DIR "/rfpa-txsim"));
        m_sim.setArguments(
            QStringList { "--quit-at-eof", "--configure=" + settingsFilePath(), "--log=" + m_dir.filePath("sim.log") }
            + txsimLineSettings());
        m_sim.start();
        QVERIFY(m_sim.waitForStarted(5000));
        QTRY_VERIFY(m_sim.canReadLine());
    }

    void cleanupTestCase()
    {
        // The console sent nothing that a transmitter would refuse.
        const QStringList malformed = txsimMalformed(m_dir.filePath("sim.log"));
        QVERIFY2(malformed.isEmpty(), qPrintable(malformed.join(" | ")));
        m_sim.kill();
        m_sim.waitForFinished();
    }

    void connectsPollsAndShows()
    {
        ConsoleComposition console;
        MainForm& form = console.window();
        QTRY_COMPARE_WITH_TIMEOUT(MainForm::imageIndex(form.BtnConnection), 0, 5000);
        QCOMPARE(form.BtnConnection->text(), QString("重新联接"));
        QVERIFY(form.Mess->text().endsWith("与设备握手成功"));
        QVERIFY(console.link().search().isConnected());

        console.Timer_StatTimer(); // the first tick starts the main timer
        QTRY_COMPARE_WITH_TIMEOUT(panelText(form, "lblFreq"), QString("098.500"), 5000);
        QCOMPARE(panelText(form, "LblMacName"), QString("RFPA-T50"));
        QVERIFY(form.StTime->text().endsWith(" 设备工作正常"));
        QCOMPARE(form.StTime->text().size(), 19 + 1 + 6);
        QVERIFY(form.BtnPlay->isEnabled()); // the simulator reports zones
        QVERIFY(form.zoneCapable());

        // The connection button searches anew: not connected until the next handshake.
        QTest::mouseClick(form.BtnConnection, Qt::LeftButton);
        QCOMPARE(MainForm::imageIndex(form.BtnConnection), 10);
        QVERIFY(console.link().status().MachineName.isEmpty());
        form.ApplyLanguage();
        QCOMPARE(form.BtnConnection->text(), QString("连接设备"));
        // The search lists the system's ports; give it the simulator again, now without zones.
        console.link().search().setPortLister([this] { return QStringList { ReadSetting({}, "Device", "COM", "") }; });
        m_sim.write("zones=0\n");
        QTest::mouseClick(form.BtnConnection, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(MainForm::imageIndex(form.BtnConnection), 0, 5000);
        form.ApplyLanguage();
        QCOMPARE(form.BtnConnection->text(), QString("重新连接"));

        // The hardware is asked again; without zone capability the scheme controls leave the toolbar.
        QTRY_VERIFY_WITH_TIMEOUT(!form.zoneCapable(), 5000);
        const auto* bar = form.findChild<QToolBar*>("spSkinToolBar1");
        QVERIFY(bar);
        for (QWidget* w : { static_cast<QWidget*>(form.BtnPlay), static_cast<QWidget*>(form.CboList),
                 static_cast<QWidget*>(form.BtnFA), static_cast<QWidget*>(form.BtnEditBM),
                 static_cast<QWidget*>(form.BtnSave), static_cast<QWidget*>(form.BtnLock) }) {
            for (QAction* action : bar->actions()) {
                if (bar->widgetForAction(action) == w)
                    QVERIFY2(!action->isVisible(), qPrintable(w->objectName()));
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(form.StTime->text().endsWith(" 设备工作正常"), 3000);

        console.Timer_Stat->stop();
        requestShutdown();
    }
};

QTEST_MAIN(TestMainFormLink)
#include "test_mainform_link.moc"
