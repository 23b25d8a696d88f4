// Zone control in the main window, against the transmitter simulator over a pseudo-terminal: the toolbar
// buttons, the zone panel and the settings group send what they should, and the acknowledgements change
// the transmitter button and the status bar.
#include "Delay.h"
#include "Globals.h"
#include "ConsoleComposition.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "Settings.h"
#include "TransmitterLink.h"
#include "SchemeIdDialog.h"
#include "TransmitterSettings.h"
#include "TxSimProcess.h"
#include "ZoneControl.h"
#include "ZonePanel.h"
#include "ZonesPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

// One simulator process, started in initTestCase, serves the whole case. Each test function gets a
// new settings directory and a new ConsoleComposition, and cleanup checks the simulator's error
// count after each one.
class TestMainFormZones : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsWithTheStoredSchemeAndCloseStoresTheBox();
    void devicePageAppliesAndRenames();
    void lockOnTheDevicePageInvertsAndUnlockRestores();
    void transmitterButtonAndAcknowledgements();
    void settingsGroup();

private:
    // A window connected to the simulator, with the hardware known (zone capability, ranges).
    void openConnected();

    // Made in init and deleted in cleanup, so each test function starts with empty settings.
    QTemporaryDir* m_dir = nullptr;
    // Its log grows over the whole run. takeReceived and waitForCommands only see what arrived
    // since the previous read.
    TxSimProcess m_sim;
    // Written as the Device/COM setting in every init, so each window opens the simulator's
    // pseudo-terminal.
    QString m_pty;
    // Owns the window. m_form points into it and is never deleted on its own.
    ConsoleComposition* m_console = nullptr;
    MainForm* m_form = nullptr;
    QStringList m_infos;
};

void TestMainFormZones::initTestCase()
{
    // Without the built simulator every function is skipped. The start settings, scheme 2 with ID
    // "SCHEME-2" and a maximum power of 300, are what openConnected and settingsGroup expect.
    if (!QFile::exists(TxSimProcess::program()))
        QSKIP("rfpa-txsim is not built");
    m_pty = m_sim.start({ "scheme=2", "id=2:SCHEME-2", "max-power=300" });
    QVERIFY(!m_pty.isEmpty());
}

void TestMainFormZones::init()
{
    m_dir = new QTemporaryDir;
    setExeDir(m_dir->path());
    setLanguageFlag(1);
    clearShutdownRequest();
    m_infos.clear();
    // Answers every message box with true, so none blocks the test. Only information texts are
    // kept, for the checks in transmitterButtonAndAcknowledgements.
    setMessageBoxHandler([this](MessageKind kind, const QString& text) {
        if (kind == MessageKind::Information)
            m_infos += text;
        return true;
    });
    WriteSetting({}, "Device", "COM", m_pty);
    // Names schemes 0 to 2, selects scheme 2 and stores all 128 zone states of scheme 2 as '1'.
    WriteSetting({}, "Partition", "PartitionName", "A,B,CAMPUS01,");
    WriteSetting({}, "Partition", "CurrZone", "2");
    WriteSetting({}, "Partition", "FA2", QString(128, u'1'));
}

void TestMainFormZones::cleanup()
{
    // Deleting the composition closes the window. m_form pointed into it and is cleared with it.
    delete m_console;
    m_console = nullptr;
    m_form = nullptr;
    // The next window opens the port again.
    QTest::qWait(200);
    delete m_dir;
    // The console sent nothing that a transmitter would refuse.
    QVERIFY2(m_sim.errorCount() == 0, qPrintable(m_sim.malformed().join(" | ")));
}

void TestMainFormZones::openConnected()
{
    m_console = new ConsoleComposition;
    m_form = &m_console->window();
    // Image index 0 on the connection button is the first thing awaited. Only after that is the
    // hardware queried, and BtnPlay becomes enabled once the answer has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(MainForm::imageIndex(m_form->BtnConnection), 0, 5000);
    m_console->link().SendCommand("$HW=?");
    QTRY_VERIFY_WITH_TIMEOUT(m_form->BtnPlay->isEnabled(), 5000);
    // A status reply asks "$FREQ=?" and "$ZONE=?" together; whether their answers come apart or in one
    // chunk, the console takes the scheme that the transmitter runs and asks for that scheme's ID.
    m_console->link().SendCommand("$MESS=?");
    QTRY_VERIFY_WITH_TIMEOUT(!m_console->link().status().IdName.isEmpty(), 5000);
    QCOMPARE(m_console->link().status().ActiveScheme, 2);
    QTest::qWait(500); // the queries that the replies set off
    // Only "$PS" queries are kept from what the simulator received since the last read.
    QStringList idQueries;
    for (const TxSimProcess::Received& r : m_sim.takeReceived()) {
        if (r.command.startsWith("$PS"))
            idQueries += r.command;
    }
    QVERIFY(!idQueries.isEmpty());
    // Comparing with a list of the same length allows the query to be repeated, but every one of
    // them must ask for scheme 2.
    QCOMPARE(idQueries, QStringList(idQueries.size(), "$PS2=?"));
}

// Runs without connecting. FA2 is stored as '0' followed by 127 '3's, so zone 0 is off and all the
// others are at level 3.
void TestMainFormZones::startsWithTheStoredSchemeAndCloseStoresTheBox()
{
    WriteSetting({}, "Partition", "FA2", "0" + QString(127, u'3'));
    m_console = new ConsoleComposition;
    m_form = &m_console->window();
    QCOMPARE(m_form->CboList->count(), 11);
    QCOMPARE(m_form->CboList->currentText(), "2-CAMPUS01");
    // The box is disabled at start; devicePageAppliesAndRenames expects it enabled only after
    // connecting and pressing Play.
    QVERIFY(!m_form->CboList->isEnabled());
    QCOMPARE(m_form->m_zonesPage->skPan->slotControls(1).level->text(), "3");
    QCOMPARE(m_form->m_zonesPage->skPan->slotControls(0).level->text(), "2"); // off: its level stays
    // The zone panel sits in page 0's ZoneArea, and the settings group is on page 1.
    QCOMPARE(m_form->m_zonesPage->skPan->parentWidget(), m_form->iPage->widget(0)->findChild<QWidget*>("ZoneArea"));
    QVERIFY(m_form->m_zoneControl->settingsGroup()->isVisibleTo(m_form->iPage->widget(1)));

    m_form->CboList->setCurrentIndex(10);
    // The zero wait lets the selection's queued handling run before the panel is read.
    QTest::qWait(0);
    QCOMPARE(m_form->m_zonesPage->skPan->slotControls(0).level->text(), "1"); // nothing stored under FA10
    // Closing stores the selected index as CurrZone and writes the name list, with NoneName for
    // unnamed entries. The first 31 characters cover "A,B,CAMPUS01," and two NoneName entries.
    QVERIFY(m_form->close());
    QCOMPARE(ReadSetting({}, "Partition", "CurrZone", ""), "10");
    QCOMPARE(ReadSetting({}, "Partition", "PartitionName", "").left(31), "A,B,CAMPUS01,NoneName,NoneName,");
    QVERIFY(m_sim.waitForCommands({ "$OFF", "$ON", "$ZONE=", "$PAR" }, 1).isEmpty()); // closing sends nothing
}

void TestMainFormZones::lockOnTheDevicePageInvertsAndUnlockRestores()
{
    openConnected();
    // Play switches to page 0 and enables the device page controls, which later tests check.
    QTest::mouseClick(m_form->BtnPlay, Qt::LeftButton);
    QCOMPARE(m_form->iPage->currentIndex(), 0);
    const QList<QWidget*> inverted { m_form->BtnPlay, m_form->CboList, m_form->BtnFA, m_form->BtnSave,
        m_form->m_zonesPage, m_form->BtnExit, m_form->BtnConnection };
    for (QWidget* w : inverted)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));

    // Lock disables every listed widget but keeps itself enabled, so that a second click can
    // restore the same set.
    QTest::mouseClick(m_form->BtnLock, Qt::LeftButton);
    for (QWidget* w : inverted)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(m_form->BtnLock->isEnabled());

    QTest::mouseClick(m_form->BtnLock, Qt::LeftButton);
    for (QWidget* w : inverted)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
}

void TestMainFormZones::devicePageAppliesAndRenames()
{
    openConnected();
    QTest::mouseClick(m_form->BtnPlay, Qt::LeftButton);
    QCOMPARE(m_form->iPage->currentIndex(), 0);
    QVERIFY(m_form->CboList->isEnabled() && m_form->BtnFA->isEnabled() && m_form->BtnSave->isEnabled());

    // Clicking slot 5 turns zone 5 off. The expected "$PAR2" string is five '3's, then '0', then
    // 122 '3's, 128 in all.
    QTest::mouseClick(m_form->m_zonesPage->skPan->slotControls(5).button, Qt::LeftButton);
    QTest::mouseClick(m_form->ButJia, Qt::LeftButton); // all levels to 3
    QCOMPARE(m_form->LblAll->text(), "3");
    // Applying sends, in order, the scheme number, that scheme's zone states, and the name of
    // entry 2 without its number.
    QTest::mouseClick(m_form->BtnFA, Qt::LeftButton);
    const QList<TxSimProcess::Received> sent = m_sim.waitForCommands({ "$ZONE=", "$PAR", "$PS" }, 3);
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent[0].command, "$ZONE=2");
    QCOMPARE(sent[1].command, "$PAR2=33333" + QString("0") + QString(122, u'3'));
    QCOMPARE(sent[2].command, "$PS2=CAMPUS01");
    QTRY_COMPARE_WITH_TIMEOUT(m_form->PlayMemo->text(), "更名成功！", 5000);
    QCOMPARE(m_form->CboList->itemText(2), "2-CAMPUS01");
    QCOMPARE(ReadSetting({}, "Partition", "FA2", ""), QString(128, u'1')); // applying stores nothing

    QTest::mouseClick(m_form->BtnSave, Qt::LeftButton);
    QCOMPARE(ReadSetting({}, "Partition", "FA2", ""), "33333" + QString("0") + QString(122, u'3'));

    // The transmitter reports its scheme and ID again; then the ID button opens.
    QTRY_VERIFY_WITH_TIMEOUT(m_form->BtnEditBM->isEnabled(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_console->link().status().IdName, QString("CAMPUS01"), 5000);
    // The dialog is answered from inside its own event loop and always closed, so that a wrong value
    // fails the test instead of leaving a modal dialog open.
    QString oldName;
    // The zero-time shot runs inside the modal loop that the BtnEditBM click opens. Pressing Save
    // there ends that loop, so the click below returns.
    QTimer::singleShot(0, this, [&oldName] {
        auto* dialog = qobject_cast<SchemeIdDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        oldName = dialog->findChild<QLineEdit*>("EdtOldName")->text();
        dialog->findChild<QLineEdit*>("EdtNewName")->setText("HALL");
        QTest::mouseClick(dialog->findChild<QPushButton*>("BtnSave"), Qt::LeftButton);
    });
    // Drops what was received so far, so that the wait below sees only the rename.
    m_sim.takeReceived();
    QTest::mouseClick(m_form->BtnEditBM, Qt::LeftButton);
    QCOMPARE(oldName, "CAMPUS01");
    // "HALL" goes out padded with dashes to eight places.
    QCOMPARE(m_sim.waitForCommands({ "$PS" }, 1).value(0).command, "$PS2=HALL----");
    QTRY_COMPARE_WITH_TIMEOUT(m_form->CboList->itemText(2), "2-HALL----", 5000);
    QCOMPARE(m_form->PlayMemo->text(), "更名成功！");
}

void TestMainFormZones::transmitterButtonAndAcknowledgements()
{
    openConnected();
    QCOMPARE(MainForm::imageIndex(m_form->BtnCloseSend), 3);
    // Switching off sends two commands with these prefixes. Their order is not checked here,
    // unlike the switch-on below, where both must be "$ON".
    QTest::mouseClick(m_form->BtnCloseSend, Qt::LeftButton);
    QCOMPARE(MainForm::imageIndex(m_form->BtnCloseSend), 12); // at once
    QCOMPARE(m_sim.waitForCommands({ "$OFF", "$ON" }, 2).size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_form->PlayMemo->text(), "正在关闭发射机8秒后可正常开机！", 5000);
    QCOMPARE(m_form->BtnCloseSend->text(), "开发射机");

    // Switching on changes the status bar at once, but the button image changes only after the
    // acknowledgement.
    QTest::mouseClick(m_form->BtnCloseSend, Qt::LeftButton);
    QCOMPARE(m_form->Mess->text().left(7), "正在开启发射机");
    QCOMPARE(MainForm::imageIndex(m_form->BtnCloseSend), 12); // until "#ON"
    const QList<TxSimProcess::Received> on = m_sim.waitForCommands({ "$OFF", "$ON" }, 2);
    QCOMPARE(on.size(), 2);
    QCOMPARE(on[0].command, "$ON");
    QCOMPARE(on[1].command, "$ON");
    QTRY_COMPARE_WITH_TIMEOUT(MainForm::imageIndex(m_form->BtnCloseSend), 3, 5000);
    QCOMPARE(m_form->BtnCloseSend->text(), "关发射机");
    QCOMPARE(m_form->PlayMemo->text(), "发射机正在启动请稍后！");

    // The connect button says not connected: a warning, the off state, nothing sent.
    MainForm::setImageIndex(m_form->BtnConnection, 10);
    // With the connection button showing index 10, the click gives exactly one information message
    // and sets the off image.
    QTest::mouseClick(m_form->BtnCloseSend, Qt::LeftButton);
    QCOMPARE(m_infos, QStringList { "电脑与设备失去连接，正在尝试与发射机连接!" });
    QCOMPARE(MainForm::imageIndex(m_form->BtnCloseSend), 12);
    QVERIFY(m_sim.waitForCommands({ "$OFF", "$ON" }, 1).isEmpty());
}

void TestMainFormZones::settingsGroup()
{
    openConnected();
    TransmitterSettings* settings = m_form->m_zoneControl->settingsGroup();
    QVERIFY(settings->EditPL->isEnabled() && settings->EditGl->isEnabled());
    // The maximum of 300 comes from the simulator's max-power=300 start setting, reported through
    // the hardware query in openConnected.
    QCOMPARE(settings->EditGl->maximum(), 300.0);
    settings->EditPL->setValue(100.05);
    QTest::mouseClick(settings->BtnSaveCom, Qt::LeftButton);
    // The frequency is sent with three decimals: 100.05 becomes "100.050".
    QCOMPARE(m_sim.waitForCommands({ "$FREQ=" }, 1).value(0).command, "$FREQ=100.050");
    QTRY_COMPARE_WITH_TIMEOUT(m_form->PlayMemo->text(), "频率设置成功！", 5000);

    // 120.0 is refused with a status text naming 99.9W, and no "$POWER=" goes out.
    settings->EditGl->setValue(120.0);
    QTest::mouseClick(settings->BtnSave2, Qt::LeftButton);
    QVERIFY(m_form->Mess->text().contains("99.9W"));
    QVERIFY(m_sim.waitForCommands({ "$POWER=" }, 1).isEmpty());
    settings->EditGl->setValue(25.0);
    QTest::mouseClick(settings->BtnSave2, Qt::LeftButton);
    // The command carries tenths: 25.0 is sent as 250.
    QCOMPARE(m_sim.waitForCommands({ "$POWER=" }, 1).value(0).command, "$POWER=250");
    QTRY_COMPARE_WITH_TIMEOUT(m_form->PlayMemo->text(), "功率设置成功！", 5000);

    // After the switch to English, the label takes key 10026 plus a full-width colon, and zone
    // names become "Area" followed by two digits.
    WriteSetting({}, "English", "10026", "Frequency");
    QTest::mouseClick(m_form->BtnLanguage, Qt::LeftButton); // to English
    QCOMPARE(settings->Label1->text(), "Frequency：");
    QCOMPARE(m_form->m_zonesPage->skPan->slotControls(0).name->text(), "Area00");
}

QTEST_MAIN(TestMainFormZones)
#include "test_mainform_zones.moc"
