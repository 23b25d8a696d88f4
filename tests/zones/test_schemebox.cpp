// The scheme box: names and selection from Setting.ini, storing and loading zone states, the apply
// sequence with its waits and the command busy flag, the rename dialog and the replies' effects on the box.
#include "Globals.h"
#include "LangText.h"
#include "LinkRecorder.h"
#include "SchemeBox.h"
#include "Settings.h"
#include "SchemeIdDialog.h"
#include "TransmitterCommands.h"
#include "ZoneModel.h"
#include "ZonePanel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Drives SchemeBox over a real TransmitterLink whose port records frames and whose clock steps.
// Send times and the busy flag are checked with no transmitter and no real waiting.
class TestSchemeBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startShowsTheSelectedScheme();
    void selectingLoadsOnlyOnceThePanelExists();
    void saveStoresUnderTheSelectedEntry();
    void applySendsZoneStatesAndNameInOrder();
    void emptyNameReadsAndAppliesAsNoneName();
    void applyRdsOffAndNoSelection();
    void applyWhileNotConnectedSendsNothing();
    void renameSendsThePaddedName();
    void renameWithoutActiveSchemeOrCancelled();
    void acknowledgementsRenameTheEntry();
    void listIsWrittenBack();

private:
    void start();
    // Answers the next rename dialog: types text and saves, or cancels when text is null.
    void answerDialog(const QString& text);

    QTemporaryDir* m_dir = nullptr;
    // Installed as the global clock in init and removed in cleanup. Each of its reads adds 5 ms,
    // which is the slack in the tick checks.
    SteppingClock m_clock;
    TransmitterLink* m_link = nullptr;
    // Some tests replace it with a new recorder, without the handshake, so that the link counts as
    // not connected.
    RecordingPort* m_port = nullptr;
    TransmitterCommands* m_commands = nullptr;
    ZoneModel* m_zones = nullptr;
    ZonePanel* m_panel = nullptr;
    QComboBox* m_box = nullptr;
    SchemeBox* m_schemes = nullptr;
};

void TestSchemeBox::init()
{
    m_dir = new QTemporaryDir;
    setExeDir(m_dir->path());
    setLanguageFlag(1);
    Clock::setInstance(&m_clock);
    // Built in dependency order: link, connected recorder, commands over the link, model, panel,
    // and the box wrapper that takes all of them.
    m_link = new TransmitterLink;
    m_port = attachRecorder(*m_link);
    m_commands = new TransmitterCommands(*m_link);
    m_zones = new ZoneModel;
    m_panel = new ZonePanel(*m_zones);
    m_box = new QComboBox;
    m_schemes = new SchemeBox(m_box, *m_zones, *m_link, *m_commands);
    m_schemes->setZonePanel(m_panel);
}

void TestSchemeBox::cleanup()
{
    // Deleted in reverse order, so the wrapper goes before the box, model, link and commands it
    // refers to. The clock is unset before the settings directory is deleted.
    delete m_schemes;
    delete m_box;
    delete m_panel;
    delete m_zones;
    delete m_commands;
    delete m_link;
    Clock::setInstance(nullptr);
    delete m_dir;
}

// The order of the main window's creation: names, panel, the selected scheme's states.
void TestSchemeBox::start()
{
    // The same order as the main window's creation. LoadScheme after buildSlots is what fills the
    // panel.
    m_schemes->LoadSchemeList();
    m_panel->buildSlots();
    m_schemes->LoadScheme();
}

void TestSchemeBox::answerDialog(const QString& text)
{
    // The shot runs inside the dialog's modal loop. A null text cancels with Escape, while an
    // empty but non-null text is saved as typed, so QString() and "" differ here.
    QTimer::singleShot(0, this, [text] {
        auto* dialog = qobject_cast<SchemeIdDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (text.isNull()) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>("EdtNewName");
        edit->setText(text);
        QTest::mouseClick(dialog->findChild<QPushButton*>("BtnSave"), Qt::LeftButton);
    });
}

void TestSchemeBox::startShowsTheSelectedScheme()
{
    WriteSetting({}, "Partition", "PartitionName", "CAMPUS01,HALL,");
    WriteSetting({}, "Partition", "CurrZone", "1");
    WriteSetting({}, "Partition", "FA1", "3" + QString(127, u'0'));
    start();
    // "CAMPUS01,HALL," gives entries 0 and 1. Entries 2 to 9 read as NoneName, and entry 10 is the
    // fixed RDS OFF item.
    QCOMPARE(m_box->count(), 11);
    QCOMPARE(m_box->itemText(0), "0-CAMPUS01");
    QCOMPARE(m_box->itemText(2), "2-NoneName"); // the empty item after the last comma
    QCOMPARE(m_box->itemText(3), "3-NoneName");
    QCOMPARE(m_box->itemText(10), "A-RDS OFF");
    QCOMPARE(m_box->currentIndex(), 1);
    QCOMPARE(m_zones->GetZoneStateString(), "3" + QString(127, u'0'));
    QCOMPARE(m_panel->slotControls(0).level->text(), "3");
}

void TestSchemeBox::selectingLoadsOnlyOnceThePanelExists()
{
    WriteSetting({}, "Partition", "FA2", QString(128, u'3'));
    m_schemes->LoadSchemeList();
    // The model keeps its default of all '2's, because no panel has been built yet.
    m_box->setCurrentIndex(2); // panel not built yet
    QCOMPARE(m_zones->GetZoneStateString(), QString(128, u'2'));
    m_panel->buildSlots();
    m_box->setCurrentIndex(3); // nothing stored: every zone on at level 1
    QCOMPARE(m_zones->GetZoneStateString(), QString(128, u'1'));
    m_box->setCurrentIndex(2);
    QCOMPARE(m_zones->GetZoneStateString(), QString(128, u'3'));
    QVERIFY(m_port->frames.isEmpty()); // selecting sends nothing
}

void TestSchemeBox::saveStoresUnderTheSelectedEntry()
{
    // Each pair is a stored CurrZone and the expected index. Values "11", "-2" and "x" all give
    // -1, so saving goes under "FA-1" and loading reads it back from there.
    const std::pair<const char*, int> cases[] = { { "4", 4 }, { "10", 10 }, { "11", -1 }, { "-2", -1 }, { "x", -1 } };
    for (auto [stored, entry] : cases) {
        WriteSetting({}, "Partition", "CurrZone", stored);
        start();
        QCOMPARE(m_box->currentIndex(), entry);
        // Toggling zone 0 makes the saved string differ from the one just loaded.
        m_zones->ToggleZone(0);
        m_schemes->BtnSaveClick();
        const QString key = "FA" + QString::number(entry);
        QCOMPARE(ReadSetting({}, "Partition", key, ""), m_zones->GetZoneStateString());
        m_schemes->LoadScheme();
        QCOMPARE(m_zones->GetZoneStateString(), ReadSetting({}, "Partition", key, ""));
    }
    QVERIFY(m_port->frames.isEmpty());
}

void TestSchemeBox::applySendsZoneStatesAndNameInOrder()
{
    WriteSetting({}, "Partition", "PartitionName", "A,B,CAMPUS01,");
    WriteSetting({}, "Partition", "CurrZone", "2");
    start();
    m_zones->ToggleZone(5);
    m_schemes->BtnFAClick();
    // Zone 5 toggled off: five '1's, '0', then 122 '1's.
    const QString states = "11111" + QString("0") + QString(122, u'1');
    QCOMPARE(m_port->texts(), QList<QByteArray>({ "$ZONE=2", "$PAR2=" + states.toLatin1(), "$PS2=CAMPUS01" }));
    const auto& f = m_port->frames;
    // The busy flag over the two waits, so no poll slips in; the "$PS" goes out without it.
    QVERIFY(f[0].busy && f[1].busy && !f[2].busy);
    // "$PAR" follows "$ZONE" after at least 200 ms, and "$PS" follows after at least 100 ms. The
    // upper bounds leave 30 ms, six clock reads, for the stepping clock.
    QVERIFY2(f[1].tick - f[0].tick >= 200 && f[1].tick - f[0].tick < 230,
        qPrintable(QString::number(f[1].tick - f[0].tick)));
    QVERIFY2(f[2].tick - f[1].tick >= 100 && f[2].tick - f[1].tick < 130,
        qPrintable(QString::number(f[2].tick - f[1].tick)));
    QVERIFY(!m_link->commandBusy());

    // A name with a blank or a "-" is sent up to it.
    m_box->setItemText(3, "3-AB CD");
    // The name is cut at its first blank or dash, so "AB CD" and "AB-CD" both send "AB".
    m_box->setCurrentIndex(3);
    m_port->frames.clear();
    m_schemes->BtnFAClick();
    QCOMPARE(m_port->texts().constLast(), "$PS3=AB");
    m_box->setItemText(3, "3-AB-CD");
    m_port->frames.clear();
    m_schemes->BtnFAClick();
    QCOMPARE(m_port->texts().constLast(), "$PS3=AB");
}

// The empty item after "C," is a scheme without a name: shown and sent as "NoneName", never as an empty ID.
void TestSchemeBox::emptyNameReadsAndAppliesAsNoneName()
{
    WriteSetting({}, "Partition", "PartitionName", "A,B,C,");
    WriteSetting({}, "Partition", "CurrZone", "3");
    start();
    // "A,B,C," leaves entry 3 empty, so it is shown and sent as NoneName.
    QCOMPARE(m_box->itemText(2), "2-C");
    QCOMPARE(m_box->itemText(3), "3-NoneName");
    m_schemes->BtnFAClick();
    QCOMPARE(m_port->texts().constLast(), "$PS3=NoneName");
}

void TestSchemeBox::applyRdsOffAndNoSelection()
{
    WriteSetting({}, "Partition", "CurrZone", "10");
    start();
    m_schemes->BtnFAClick();
    // RDS OFF sends only the scheme switch, with the busy flag set while it goes out and cleared
    // afterwards.
    QCOMPARE(m_port->texts(), QList<QByteArray>({ "$ZONE=A" }));
    QVERIFY(m_port->frames[0].busy);
    QVERIFY(!m_link->commandBusy());

    // With no selection, nothing is sent at all.
    m_box->setCurrentIndex(-1);
    m_port->frames.clear();
    m_schemes->BtnFAClick();
    QVERIFY(m_port->frames.isEmpty());
}

void TestSchemeBox::applyWhileNotConnectedSendsNothing()
{
    // No handshake, so the link is not connected.
    m_port = attachRecorder(*m_link, false);
    WriteSetting({}, "Partition", "CurrZone", "0");
    start();
    const quint32 before = m_clock.m_tick;
    m_schemes->BtnFAClick();
    QVERIFY(m_port->frames.isEmpty());
    // No frames go out, but the clock still moves on by at least the 200 ms and 100 ms waits.
    QVERIFY(m_clock.m_tick - before >= 300); // the waits run all the same
    QVERIFY(!m_link->commandBusy());
}

void TestSchemeBox::renameSendsThePaddedName()
{
    start();
    // The reply chunk, given without a port, makes scheme 3 active with an ID, which is what
    // renaming needs.
    m_link->dispatchChunk(nullptr, "$ZONE=3\r\n$PS3=CAMPUS01\r\n");
    m_port->frames.clear();
    answerDialog("AB");
    m_schemes->BtnEditBMClick();
    QCOMPARE(m_port->texts(), QList<QByteArray>({ "$PS3=AB------" }));
    // The padded name is kept on the link, and the "#PS" acknowledgement later uses it to rename
    // the entry.
    QCOMPARE(m_link->newIdName(), "AB------");
    QVERIFY(!m_port->frames[0].busy);

    m_port->frames.clear();
    // An empty answer is saved, not cancelled, and is padded to eight dashes.
    answerDialog("");
    m_schemes->BtnEditBMClick();
    QCOMPARE(m_port->texts(), QList<QByteArray>({ "$PS3=--------" }));
}

void TestSchemeBox::renameWithoutActiveSchemeOrCancelled()
{
    // The first call has no active scheme and the second is cancelled. Frames are checked only
    // after the second, but neither call may leave a name waiting on the link.
    start(); // no scheme reported yet
    answerDialog("AB");
    m_schemes->BtnEditBMClick();
    m_link->dispatchChunk(nullptr, "$ZONE=2\r\n");
    m_port->frames.clear();
    answerDialog(QString());
    m_schemes->BtnEditBMClick();
    QVERIFY(m_port->frames.isEmpty());
    QVERIFY(m_link->newIdName().isEmpty());
}

void TestSchemeBox::acknowledgementsRenameTheEntry()
{
    start();
    // The new recorder is not connected, so the replies below cannot put queries on a port.
    m_port = attachRecorder(*m_link, false); // the replies below must not set off queries
    m_link->setNewIdName("NEWNAME1");
    m_link->dispatchChunk(nullptr, "$ZONE=4\r\n");
    // "#PS" after "$ZONE=4" gives entry 4 the waiting name and clears the active scheme to -1.
    m_link->dispatchChunk(nullptr, "#PS\r\n");
    QCOMPARE(m_box->itemText(4), "4-NEWNAME1");
    QCOMPARE(m_link->status().ActiveScheme, -1);

    // "#PS" without an active scheme (as after an apply, whose "#PAR" came first): the box stays.
    const QStringList before = [this] {
        QStringList texts;
        for (int i = 0; i < m_box->count(); ++i)
            texts += m_box->itemText(i);
        return texts;
    }();
    // The second "#PS" comes after "#PAR" in the same chunk, and with no active scheme no entry
    // may change.
    m_link->setNewIdName("OTHER---");
    m_link->dispatchChunk(nullptr, "#PAR\r\n#PS\r\n");
    for (int i = 0; i < m_box->count(); ++i)
        QCOMPARE(m_box->itemText(i), before[i]);
}

void TestSchemeBox::listIsWrittenBack()
{
    WriteSetting({}, "Partition", "PartitionName", "A,B,");
    WriteSetting({}, "Partition", "CurrZone", "1");
    start();
    m_box->setItemText(2, "2-CAMPUS01");
    m_box->setCurrentIndex(10);
    // Writes the ten numbered names, each followed by a comma, without the RDS OFF entry, and
    // stores index 10 as CurrZone.
    m_schemes->SaveSchemeList();
    QCOMPARE(ReadSetting({}, "Partition", "PartitionName", ""),
        "A,B,CAMPUS01,NoneName,NoneName,NoneName,NoneName,NoneName,NoneName,NoneName,");
    QCOMPARE(ReadSetting({}, "Partition", "CurrZone", ""), "10");
}

QTEST_MAIN(TestSchemeBox)
#include "test_schemebox.moc"
