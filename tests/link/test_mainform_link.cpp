// The link in the main window: against rfpa-txsim, the connection button, the status bar and the
// status panel as the main tick refreshes them.
#include "Globals.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "Settings.h"
#include "TBZQDM.h"

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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
        LanguageFlag = 1;
        m_sim.setProgram(QStringLiteral(RFPA_BIN_DIR "/rfpa-txsim"));
        m_sim.setArguments(
            {"--quit-at-eof", "--configure=" + settingsFilePath(), "--log=" + m_dir.filePath("sim.log")});
        m_sim.start();
        QVERIFY(m_sim.waitForStarted(5000));
        QTRY_VERIFY(m_sim.canReadLine());
    }

    void cleanupTestCase()
    {
        m_sim.kill();
        m_sim.waitForFinished();
    }

    void connectsPollsAndShows()
    {
        MainForm form;
        QTRY_COMPARE_WITH_TIMEOUT(MainForm::imageIndex(form.BtnConnection), 0, 5000);
        QCOMPARE(form.BtnConnection->text(), QString("重新联接"));
        QVERIFY(form.Mess->text().endsWith("与设备握手成功"));
        QVERIFY(form.link().Connected);

        form.Timer_StatTimer(); // the first tick starts the main timer
        QTRY_COMPARE_WITH_TIMEOUT(panelText(form, "lblFreq"), QString("098.500"), 5000);
        QCOMPARE(panelText(form, "LblMacName"), QString("RFPA-T50"));
        QVERIFY(form.StTime->text().endsWith(" 设备工作正常"));
        QCOMPARE(form.StTime->text().size(), 19 + 1 + 6);
        QVERIFY(form.BtnPlay->isEnabled()); // the simulator reports zones
        QVERIFY(form.zoneCapable());

        // The connection button searches anew: not connected until the next handshake.
        QTest::mouseClick(form.BtnConnection, Qt::LeftButton);
        QCOMPARE(MainForm::imageIndex(form.BtnConnection), 10);
        QVERIFY(form.link().TransmitterStatus.MachineName.isEmpty());
        form.ApplyLanguage();
        QCOMPARE(form.BtnConnection->text(), QString("连接设备"));
        // Without a real port list only the system's ports are tried; give it the simulator again.
        form.link().setPortLister([this] { return QStringList {ReadSetting({}, "Device", "COM", "")}; });
        QTest::mouseClick(form.BtnConnection, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(MainForm::imageIndex(form.BtnConnection), 0, 5000);
        form.ApplyLanguage();
        QCOMPARE(form.BtnConnection->text(), QString("重新连接"));
        QTRY_COMPARE_WITH_TIMEOUT(panelText(form, "LblMacName"), QString("RFPA-T50"), 5000);

        form.Timer_Stat->stop();
        StopRequested = true;
    }
};

QTEST_MAIN(TestMainFormLink)
#include "test_mainform_link.moc"
