/*
 * Exercises the Equaliser model against a fake engine, each test in a fresh temporary folder that
 * holds the settings file. init points the exe folder there, selects language 1 and records
 * message-box texts instead of showing them. Table rows replay preset picks, slider moves and
 * resets, then compare the slider text, the stored 自定义 curve, the selected preset and the engine's
 * gains for every band. The remaining tests cover which signals fire, a settings file that cannot
 * be written, the on/off bit in the engine's sound-effects byte, and gains set while off or before
 * an engine exists.
 */
#include "Equaliser.h"
#include "EqualiserPresets.h"
#include "FakeAudioEngine.h"
#include "Globals.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Marks both "write nothing beforehand" in the table and "no curve readable afterwards";
// storedCurve passes it as the fallback too, so a missing file and a missing key compare the same.
const QString kNoFile = QStringLiteral("<no file>");

QString sliders(const Equaliser& eq)
{
    return eq.curveText();
}

QString storedCurve()
{
    // Checking the file first makes a missing settings file give kNoFile whatever ReadSetting
    // would return there.
    return QFile::exists(settingsFilePath()) ? ReadSetting({}, "SONG", "自定义", kNoFile) : kNoFile;
}
} // namespace

class TestEqualiser : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new folder per test keeps a curve stored by one test from reaching the next.
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        setExeDir(m_dir->path());
        setLanguageFlag(1);
        m_messages.clear();
        // Returning true answers every box; the texts are kept so tests can require none or count
        // them.
        setMessageBoxHandler([this](MessageKind, const QString& text) {
            m_messages << text;
            return true;
        });
        m_engine.emplace();
    }

    void cleanup()
    {
        // The engine goes before the folder it may be using, the reverse of init.
        m_engine.reset();
        m_dir.reset();
    }

    // Steps: "P<i>" the operator picks entry i in the preset box (which then has the focus),
    // "M<k>=<v>" the operator moves slider k (1 ... 10), "R" reset.
    void presetsAndTheCustomCurve_data()
    {
        QTest::addColumn<QString>("storedBefore");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<int>("preset");

        // clang-format off
        QTest::newRow("流行 applies its row and leaves the custom curve alone")
            << "1,2,3,4,5,6,7,8,9,10" << "P2" << "-4,-2,0,2,6,5,3,1,0,-3" << "1,2,3,4,5,6,7,8,9,10" << 2;
        // With no stored curve, 重低 alone sets the sliders, and nothing is written.
        QTest::newRow("重低 lowers the low bands as listed")
            << kNoFile << "P9" << "-8,-7,-7,-7,-5,2,7,10,10,10" << kNoFile << 9;
        // 古典 is 0,0,0,0,0,0,4,4,4,6; moving slider 3 to 5 writes all ten values and drops the
        // selection to entry 0.
        QTest::newRow("slider 3 to +5 under 古典 stores the whole curve and shows 自定义")
            << kNoFile << "P7 M3=5" << "0,0,5,0,0,0,4,4,4,6" << "0,0,5,0,0,0,4,4,4,6" << 0;
        // Unlike the 20,-20,a row, with no file at all every band goes to 0 rather than keeping
        // 流行's values.
        QTest::newRow("自定义 without a settings file is flat")
            << kNoFile << "P2 P0" << "0,0,0,0,0,0,0,0,0,0" << kNoFile << 0;
        QTest::newRow("自定义 reads the stored curve")
            << "0,2,4,2,0,0,-2,0,1,3" << "P0" << "0,2,4,2,0,0,-2,0,1,3" << "0,2,4,2,0,0,-2,0,1,3" << 0;
        // 20 clamps to 14 and -20 to -14, "a" reads as 0, and bands 4 to 10 keep 流行's
        // 2,6,5,3,1,0,-3; reading never rewrites the stored text.
        QTest::newRow("20,-20,a clamps, reads 0 and leaves the rest")
            << "20,-20,a" << "P2 P0" << "14,-14,0,2,6,5,3,1,0,-3" << "20,-20,a" << 0;
        QTest::newRow("items past the tenth are ignored")
            << "1,1,1,1,1,1,1,1,1,1,9,9" << "P0" << "1,1,1,1,1,1,1,1,1,1" << "1,1,1,1,1,1,1,1,1,1,9,9" << 0;
        // 30 stops at the upper end, 14, and that clamped value is what gets stored.
        QTest::newRow("a slider move beyond the range stops at its end")
            << kNoFile << "M10=30" << "0,0,0,0,0,0,0,0,0,14" << "0,0,0,0,0,0,0,0,0,14" << 0;
        // The stored 3s are not loaded at start (preset 1 is flat), yet reset still writes a flat
        // curve.
        QTest::newRow("reset on flat sliders still stores a flat curve")
            << "3,3,3,3,3,3,3,3,3,3" << "R" << "0,0,0,0,0,0,0,0,0,0" << "0,0,0,0,0,0,0,0,0,0" << 0;
        QTest::newRow("reset after a preset")
            << "3,3,3,3,3,3,3,3,3,3" << "P11 R" << "0,0,0,0,0,0,0,0,0,0" << "0,0,0,0,0,0,0,0,0,0" << 0;
        // The move stores 4 in band 1; 天籁-style entry 13 moves the sliders without storing, so
        // entry 0 brings the 4 back.
        QTest::newRow("picking 自定义 after a move shows the moved curve again")
            << kNoFile << "M1=4 P13 P0" << "4,0,0,0,0,0,0,0,0,0" << "4,0,0,0,0,0,0,0,0,0" << 0;
        // clang-format on
    }

    void presetsAndTheCustomCurve()
    {
        QFETCH(QString, storedBefore);
        QFETCH(QString, steps);
        QFETCH(QString, values);
        QFETCH(QString, storedAfter);
        QFETCH(int, preset);
        if (storedBefore != kNoFile)
            QVERIFY(WriteSetting({}, "SONG", "自定义", storedBefore));

        Equaliser eq;
        eq.setEngine(&*m_engine);
        // Whatever curve is stored, a new Equaliser starts on entry 1.
        QCOMPARE(eq.preset(), 1);
        for (const QString& step : steps.split(' ')) {
            if (step.startsWith('P')) {
                eq.choosePreset(step.mid(1).toInt(), true);
            } else if (step.startsWith('M')) {
                const QStringList move = step.mid(1).split('=');
                // Steps number sliders from 1, setValue indexes from 0: "M3=5" becomes setValue(2,
                // 5, false).
                eq.setValue(move[0].toInt() - 1, move[1].toInt(), false);
            } else {
                // Any step other than P or M is taken as "R".
                eq.reset();
            }
        }

        QCOMPARE(sliders(eq), values);
        QCOMPARE(storedCurve(), storedAfter);
        QCOMPARE(eq.preset(), preset);
        // Every change reached the engine.
        for (int band = 0; band < Equaliser::BandCount; ++band)
            QCOMPARE(m_engine->eqGains()[size_t(band)], float(eq.value(band)));
        // No row may raise a message box, not even one without a settings file.
        QVERIFY(m_messages.isEmpty());
    }

    void onlyStoredChangesUpdateTheHint()
    {
        Equaliser eq;
        eq.setEngine(&*m_engine);
        QSignalSpy moved(&eq, &Equaliser::valueChanged);
        QSignalSpy stored(&eq, &Equaliser::valueStored);
        QSignalSpy presets(&eq, &Equaliser::presetChanged);
        eq.choosePreset(14, true); // 瑞格: bands 5, 7 and 8 move
        QCOMPARE(moved.count(), 3);
        QCOMPARE(stored.count(), 0);
        eq.setValue(4, 4, false); // no change: nothing at all
        QCOMPARE(moved.count(), 3);
        // A change differing from the current value is stored: one valueStored carrying (band 0,
        // -3).
        eq.setValue(0, -3, false);
        QCOMPARE(stored.count(), 1);
        QCOMPARE(stored.at(0), (QList<QVariant> { 0, -3 }));
        // One presetChanged for picking 14 and a second for the switch to 0 after the stored move.
        QCOMPARE(presets.count(), 2);
        QCOMPARE(presets.at(1).at(0).toInt(), 0);
    }

    void anUnwritableSettingsFileKeepsTheMove()
    {
        // A folder where Setting.ini should be: it can be neither read nor replaced.
        QVERIFY(QDir(m_dir->path()).mkdir("Setting.ini"));
        Equaliser eq;
        eq.setEngine(&*m_engine);
        eq.choosePreset(7, true);
        eq.setValue(2, 5, false);
        QCOMPARE(sliders(eq), QString("0,0,5,0,0,0,4,4,4,6"));
        QCOMPARE(m_engine->eqGains()[2], 5.0f);
        // When the write fails the move still reaches the sliders and engine, the selection stays
        // 7, and one message box reports it.
        QCOMPARE(eq.preset(), 7);
        QCOMPARE(m_messages.size(), 1);
    }

    void toggleFlipsOnlyTheEqualiserBit()
    {
        Equaliser eq;
        eq.setEngine(&*m_engine);
        QSignalSpy state(&eq, &Equaliser::stateChanged);
        // 0x81 sets bits 0 and 7; toggling flips only 0x02, giving 0x83 and back.
        m_engine->SetSoundEffects(0x81);
        eq.toggle();
        QCOMPARE(m_engine->SoundEffects(), quint8(0x83));
        QVERIFY(eq.isOn());
        eq.toggle();
        QCOMPARE(m_engine->SoundEffects(), quint8(0x81));
        QVERIFY(!eq.isOn());
        QCOMPARE(state.count(), 2);
        QCOMPARE(state.at(0).at(0).toBool(), true);
        QCOMPARE(state.at(1).at(0).toBool(), false);
    }

    void gainsWaitWhileOffAndWithoutAnEngine()
    {
        // With no engine, toggle has nothing to switch, so isOn stays false.
        Equaliser eq; // no engine yet
        eq.toggle(); // nothing to switch
        eq.choosePreset(2, true);
        // The model keeps the gains itself: 流行 band 5 is 6 even without an engine.
        QCOMPARE(eq.gains()[4], 6.0f);
        QVERIFY(!eq.isOn());

        eq.setEngine(&*m_engine);
        // Choosing a preset after setEngine pushes the gains while the sound-effects byte stays 0,
        // so the equaliser is still off.
        eq.choosePreset(3, true);
        QCOMPARE(m_engine->SoundEffects(), quint8(0));
        QCOMPARE(m_engine->eqGains(), eq.gains());
        QCOMPARE(m_engine->eqGains()[2], -6.0f);
    }

private:
    // Optionals let init build and cleanup destroy the folder and engine for each test.
    std::optional<QTemporaryDir> m_dir;
    std::optional<FakeAudioEngine> m_engine;
    QStringList m_messages;
};

// No widgets are used, so no GUI application is created.
QTEST_GUILESS_MAIN(TestEqualiser)
#include "test_equaliser.moc"
