// The settings group: commands byte-exact with their waits and flags, the transmitter's first values and
// ranges, and the power that "$POWER=" cannot carry.
#include "Globals.h"
#include "LangText.h"
#include "LinkPort.h"
#include "LinkRecorder.h"
#include "Settings.h"
#include "TransmitterCommands.h"
#include "TransmitterSettings.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Each test function gets its own directory, clock, link, recorder, commands and settings, created
// in init and deleted in cleanup.
class TestTransmitterSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void disabledUntilTheHardwareReply();
    void firstReportedValuesFillTheBoxes();
    void frequencyAndPowerCommands_data();
    void frequencyAndPowerCommands();
    void powerAboveTheCommandIsNotSent();
    void stereoAndPreEmphasisOnTheOperatorsChoice();
    void nothingWhileNotConnected();
    void captionsFollowTheLanguage();

private:
    // Feeds a hardware line straight into the link, with no port, as though the transmitter had
    // reported it. Until such a line arrives, the frequency and power controls stay disabled.
    void hardwareReply() { m_link->dispatchChunk(nullptr, "$HW=RFPA-T50V2.1.0  101501\r\n"); }

    QTemporaryDir* m_dir = nullptr;
    // Installed as the Clock instance, so the tick stamped on each recorded frame can be compared
    // with m_tick to measure waits.
    SteppingClock m_clock;
    TransmitterLink* m_link = nullptr;
    RecordingPort* m_port = nullptr;
    TransmitterCommands* m_commands = nullptr;
    TransmitterSettings* m_settings = nullptr;
};

void TestTransmitterSettings::init()
{
    m_dir = new QTemporaryDir;
    setExeDir(m_dir->path());
    setLanguageFlag(1);
    // The clock is installed before the link is built so that the link's waits run on it. Cleanup
    // uninstalls it.
    Clock::setInstance(&m_clock);
    m_link = new TransmitterLink;
    m_port = attachRecorder(*m_link);
    m_commands = new TransmitterCommands(*m_link);
    m_settings = new TransmitterSettings(*m_commands);
    // Binding lets the group react to the link's reports, such as the hardware line and reported
    // values.
    m_settings->bindLink(*m_link);
}

void TestTransmitterSettings::cleanup()
{
    // The objects are deleted in the reverse order of creation: the settings use the commands, and
    // the commands use the link.
    delete m_settings;
    delete m_commands;
    delete m_link;
    Clock::setInstance(nullptr);
    delete m_dir;
}

void TestTransmitterSettings::disabledUntilTheHardwareReply()
{
    // Before any hardware line arrives, the boxes hold 87.5 MHz and 0 W. The frequency and power
    // controls are disabled, but the stereo choice is open.
    QCOMPARE(m_settings->EditPL->value(), 87.5);
    QCOMPARE(m_settings->EditGl->value(), 0.0);
    for (QWidget* w : { static_cast<QWidget*>(m_settings->EditPL), static_cast<QWidget*>(m_settings->BtnSaveCom),
             static_cast<QWidget*>(m_settings->EditGl), static_cast<QWidget*>(m_settings->BtnSave2) })
        QVERIFY(!w->isEnabled());
    QVERIFY(m_settings->CobSound->isEnabled());
    QCOMPARE(m_settings->CobSound->currentIndex(), 0);
    QCOMPARE(m_settings->CobUs->currentIndex(), 0);
    // The recorder is re-attached as not connected, so handling the hardware line below sends
    // nothing.
    m_port = attachRecorder(*m_link, false);
    m_link->dispatchChunk(nullptr, "$HW=RFPA-T50V2.1.0  101502\r\n"); // 150 W, band 2
    QVERIFY(m_settings->EditPL->isEnabled() && m_settings->BtnSaveCom->isEnabled());
    QVERIFY(m_settings->EditGl->isEnabled() && m_settings->BtnSave2->isEnabled());
    QCOMPARE(m_settings->EditPL->minimum(), 76.0);
    QCOMPARE(m_settings->EditPL->maximum(), 96.0);
    QCOMPARE(m_settings->EditGl->maximum(), 150.0);
}

void TestTransmitterSettings::firstReportedValuesFillTheBoxes()
{
    m_port = attachRecorder(*m_link, false); // no queries in reply
    hardwareReply();
    m_link->dispatchChunk(nullptr, "$FREQ=000.000\r\n");
    // The first reported frequency fills the box, and a zero report does not count as that first
    // value. After the operator edits the box, reports no longer change it.
    m_link->dispatchChunk(nullptr, "$FREQ=098.500\r\n"); // a zero did not stop it
    QCOMPARE(m_settings->EditPL->value(), 98.5);
    QCOMPARE(m_settings->EditPL->text(), QStringLiteral("98.500")); // shown as the transmitter writes it
    m_settings->EditPL->setValue(101.2);
    m_link->dispatchChunk(nullptr, "$FREQ=100.000\r\n");
    QCOMPARE(m_settings->EditPL->value(), 101.2); // the operator's from now on

    // As with the frequency, the power box takes a reported value once and then keeps it: 25.0
    // after the second report, and unchanged by the third.
    m_link->dispatchChunk(nullptr, "$MESS=28000000001110\r\n");
    m_link->dispatchChunk(nullptr, "$MESS=28025000001110\r\n");
    QCOMPARE(m_settings->EditGl->value(), 25.0);
    QCOMPARE(m_settings->EditGl->text(), QStringLiteral("25.0"));
    m_link->dispatchChunk(nullptr, "$MESS=28030000001110\r\n");
    QCOMPARE(m_settings->EditGl->value(), 25.0);

    // An unreadable code clears the selection but leaves the first fill still to come, so 2 is
    // taken and a later 0 is not.
    m_link->dispatchChunk(nullptr, "$PR=x\r\n"); // no code: no selection, and the box is still open
    QCOMPARE(m_settings->CobUs->currentIndex(), -1);
    m_link->dispatchChunk(nullptr, "$PR=2\r\n");
    QCOMPARE(m_settings->CobUs->currentIndex(), 2);
    m_link->dispatchChunk(nullptr, "$PR=0\r\n");
    QCOMPARE(m_settings->CobUs->currentIndex(), 2);
    QVERIFY(m_port->frames.isEmpty()); // a reported value is not sent back
}

void TestTransmitterSettings::frequencyAndPowerCommands_data()
{
    QTest::addColumn<bool>("frequency");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("87.5 MHz") << true << 87.5 << QByteArray("$FREQ=087.500");
    QTest::newRow("108 MHz") << true << 108.0 << QByteArray("$FREQ=108.000");
    QTest::newRow("100.05 MHz") << true << 100.05 << QByteArray("$FREQ=100.050");
    QTest::newRow("0 W") << false << 0.0 << QByteArray("$POWER=000");
    QTest::newRow("5.5 W") << false << 5.5 << QByteArray("$POWER=055");
    QTest::newRow("25 W") << false << 25.0 << QByteArray("$POWER=250");
    QTest::newRow("99.9 W") << false << 99.9 << QByteArray("$POWER=999");
}

void TestTransmitterSettings::frequencyAndPowerCommands()
{
    QFETCH(bool, frequency);
    QFETCH(double, value);
    QFETCH(QByteArray, command);
    // The locale is reset right after the click, before any comparison, so that a failed check
    // cannot leave German in place for the following rows.
    QLocale::setDefault(QLocale(QLocale::German)); // a decimal comma must not reach the wire
    m_link->dispatchChunk(nullptr, "$HW=RFPA-T50V2.1.0  103001\r\n");
    // Drops whatever the hardware line made the link send, so that only the click's command is
    // recorded.
    m_port->frames.clear();
    QDoubleSpinBox* box = frequency ? m_settings->EditPL : m_settings->EditGl;
    box->setValue(value);
    const quint32 before = m_clock.m_tick;
    QTest::mouseClick(frequency ? m_settings->BtnSaveCom : m_settings->BtnSave2, Qt::LeftButton);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(m_port->texts(), QList<QByteArray>({ command }));
    QVERIFY(m_port->frames[0].tick - before >= 100); // after the 100 ms wait, under the busy flag
    QVERIFY(m_port->frames[0].busy);
    QVERIFY(!m_link->commandBusy());
}

void TestTransmitterSettings::powerAboveTheCommandIsNotSent()
{
    m_link->dispatchChunk(nullptr, "$HW=RFPA-T50V2.1.0  103001\r\n");
    m_port->frames.clear();
    QSignalSpy messages(m_settings, &TransmitterSettings::statusMessage);
    // Each of the three values is refused with its own status message, and the first message names
    // the 99.9W limit.
    for (double watts : { 100.0, 150.0, 300.0 }) {
        m_settings->EditGl->setValue(watts);
        QTest::mouseClick(m_settings->BtnSave2, Qt::LeftButton);
    }
    QVERIFY(m_port->frames.isEmpty());
    QCOMPARE(messages.size(), 3);
    QVERIFY(messages[0][0].toString().contains("99.9W"));
    QVERIFY(!m_link->commandBusy());
}

void TestTransmitterSettings::stereoAndPreEmphasisOnTheOperatorsChoice()
{
    QComboBox* sound = m_settings->CobSound;
    QComboBox* us = m_settings->CobUs;
    // Emitting activated stands in for the operator's choice. Each choice sends its command under
    // the busy flag, and the flag is clear again afterwards.
    emit sound->activated(2);
    emit us->activated(1);
    QCOMPARE(m_port->texts(), QList<QByteArray>({ "$MODE=2", "$PR=1" }));
    QVERIFY(m_port->frames[0].busy && m_port->frames[1].busy); // SaveComSet raises it, mode 0 clears it after
    QVERIFY(!m_link->commandBusy());
    m_port->frames.clear();
    // setCurrentIndex does not emit activated, so a change made in code sends nothing.
    sound->setCurrentIndex(3); // not the operator: nothing sent
    us->setCurrentIndex(0);
    QVERIFY(m_port->frames.isEmpty());
}

void TestTransmitterSettings::nothingWhileNotConnected()
{
    hardwareReply();
    m_port = attachRecorder(*m_link, false);
    // Over a port that is not connected, neither button nor combo box sends anything, and the busy
    // flag is never left raised.
    QTest::mouseClick(m_settings->BtnSaveCom, Qt::LeftButton);
    QTest::mouseClick(m_settings->BtnSave2, Qt::LeftButton);
    emit m_settings->CobSound->activated(1);
    emit m_settings->CobUs->activated(1);
    QVERIFY(m_port->frames.isEmpty());
    QVERIFY(!m_link->commandBusy());
}

void TestTransmitterSettings::captionsFollowTheLanguage()
{
    // Language flag 1, set in init, gives the built-in Chinese captions.
    QCOMPARE(m_settings->Label1->text(), "频率：");
    QCOMPARE(m_settings->CobSound->itemText(1), "左右声道混合");
    QCOMPARE(m_settings->CobUs->itemText(2), "100Us");
    // Stores English texts under their text ids. After switching to flag 0 and reapplying, those
    // captions change, the label keeps its full-width colon, and a caption with no stored English
    // text keeps its built-in text.
    WriteSetting({}, "English", "10026", "Frequency");
    WriteSetting({}, "English", "10197", "Mix");
    setLanguageFlag(0);
    m_settings->applyLanguage();
    QCOMPARE(m_settings->Label1->text(), "Frequency：");
    QCOMPARE(m_settings->CobSound->itemText(1), "Mix");
    QCOMPARE(m_settings->BtnSave2->text(), "应用"); // no English entry: the built-in text
}

QTEST_MAIN(TestTransmitterSettings)
#include "test_transmittersettings.moc"
