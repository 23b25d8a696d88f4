/*
 * Tests EqualiserPanel bound to an Equaliser and a fake engine. It checks the starting layout:
 * fifteen entries with 推荐配置 selected, button captions, the band caption row, ten sliders from -14
 * to 14, and the band panel hidden. It checks that a keyboard preset pick moves sliders and engine
 * gains without storing the curve, that a slider move stores it and selects entry 0, and that
 * reset flattens everything. It also checks that the on/off button follows the engine bit across a
 * language switch.
 */
#include "Equaliser.h"
#include "EqualiserPanel.h"
#include "FakeAudioEngine.h"
#include "Globals.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

class TestEqualiserPanel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        setExeDir(m_dir->path());
        setLanguageFlag(1);
        setMessageBoxHandler([](MessageKind, const QString&) { return true; });
        m_engine.emplace();
    }

    void cleanup()
    {
        m_engine.reset();
        m_dir.reset();
    }

    void startsOffFlatOnTheRecommendedEntry()
    {
        Equaliser eq;
        eq.setEngine(&*m_engine);
        EqualiserPanel panel(eq);
        QCOMPARE(panel.Cbo1->count(), 15);
        QCOMPARE(panel.Cbo1->currentIndex(), 1);
        QCOMPARE(panel.Cbo1->currentText(), QString("推荐配置"));
        QCOMPARE(panel.Btnkq->text(), QString("开启"));
        QCOMPARE(panel.Btn3->text(), QString("重置"));
        QCOMPARE(panel.captionRow->text(), QString("80   170  310   600  1K   3K   6K   10K   12K   14K"));
        for (int k = 1; k <= 10; ++k) {
            auto* slider = panel.findChild<QSlider*>(QString("EQ%1").arg(k));
            QVERIFY(slider);
            QCOMPARE(slider->minimum(), -14);
            QCOMPARE(slider->maximum(), 14);
            QCOMPARE(slider->value(), 0);
            // Tag numbers sliders from 1, while the EQ array counts from 0, so EQ[4] is the slider
            // tagged 5, 1K.
            QCOMPARE(slider->property("Tag").toInt(), k);
            QVERIFY(!slider->accessibleName().isEmpty());
        }
        QCOMPARE(panel.EQ[4]->accessibleName(), QString("1K"));
        // The bands stay hidden while the equaliser is off.
        QVERIFY(panel.bandPanel->isHidden());
    }

    void pickingAPresetMovesTheSlidersWithoutStoringThem()
    {
        Equaliser eq;
        eq.setEngine(&*m_engine);
        EqualiserPanel panel(eq);
        panel.show();
        QApplication::setActiveWindow(&panel);
        // The window must be active and the combo box focused for the key click to reach it.
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        panel.Cbo1->setFocus();
        QVERIFY(panel.Cbo1->hasFocus());
        QTest::keyClick(panel.Cbo1, Qt::Key_Down); // 推荐配置 -> 流行
        QCOMPARE(panel.Cbo1->currentIndex(), 2);
        QCOMPARE(panel.EQ[0]->value(), -4);
        QCOMPARE(panel.EQ[4]->value(), 6);
        QCOMPARE(m_engine->eqGains()[4], 6.0f);
        QCOMPARE(ReadSetting({}, "SONG", "自定义", "none"), QString("none"));
        QCOMPARE(panel.EQ[4]->toolTip(), QString("0")); // the hint follows stored changes only

        // The operator then drags band 2: the curve is the user's own now.
        panel.EQ[1]->setFocus();
        // A slider move, unlike a preset pick, stores all ten values: 流行 with band 2 changed to 3.
        panel.EQ[1]->setValue(3);
        QCOMPARE(ReadSetting({}, "SONG", "自定义", "none"), QString("-4,3,0,2,6,5,3,1,0,-3"));
        QCOMPARE(panel.Cbo1->currentIndex(), 0);
        QCOMPARE(panel.EQ[1]->toolTip(), QString("3"));

        // Reset zeroes every slider, stores a flat curve and gives the engine a zero-initialised
        // gain array.
        QTest::mouseClick(panel.Btn3, Qt::LeftButton);
        for (QSlider* slider : panel.EQ)
            QCOMPARE(slider->value(), 0);
        QCOMPARE(ReadSetting({}, "SONG", "自定义", "none"), QString("0,0,0,0,0,0,0,0,0,0"));
        QCOMPARE(m_engine->eqGains(), TEQGains {});
    }

    void onOffFollowsTheEngineBitAcrossALanguageSwitch()
    {
        Equaliser eq;
        eq.setEngine(&*m_engine);
        EqualiserPanel panel(eq);
        eq.choosePreset(7, true); // chosen while off: the bands move unseen
        QTest::mouseClick(panel.Btnkq, Qt::LeftButton);
        // The equaliser's bit in the sound-effects byte is 2.
        QCOMPARE(m_engine->SoundEffects(), quint8(2));
        QCOMPARE(panel.Btnkq->text(), QString("禁用"));
        QVERIFY(!panel.bandPanel->isHidden());
        // 古典 was applied while the bands were hidden, and the sliders show it once they appear.
        QCOMPARE(panel.EQ[9]->value(), 6);
        QCOMPARE(m_engine->eqGains()[9], 6.0f);

        setLanguageFlag(0);
        WriteSetting({}, "English", "10038", "Enable");
        WriteSetting({}, "English", "10039", "Reset");
        WriteSetting({}, "English", "10058", "Pop");
        // applyLanguage refills all fifteen entries from the English keys, falling back to
        // built-in texts, and keeps selection 7.
        panel.applyLanguage();
        QCOMPARE(panel.Cbo1->count(), 15);
        QCOMPARE(panel.Cbo1->itemText(2), QString("Pop"));
        QCOMPARE(panel.Cbo1->itemText(3), QString("蓝调")); // no English text stored: the built-in one
        QCOMPARE(panel.Cbo1->currentIndex(), 7);
        QCOMPARE(panel.Btn3->text(), QString("Reset"));
        // The on/off caption is not refreshed here; it takes the English text only on the next
        // toggle.
        QCOMPARE(panel.Btnkq->text(), QString("禁用"));

        QTest::mouseClick(panel.Btnkq, Qt::LeftButton);
        QCOMPARE(m_engine->SoundEffects(), quint8(0));
        QCOMPARE(panel.Btnkq->text(), QString("Enable"));
        QCOMPARE(panel.Btnkq->accessibleName(), QString("Enable"));
        QVERIFY(panel.bandPanel->isHidden());
    }

private:
    std::optional<QTemporaryDir> m_dir;
    std::optional<FakeAudioEngine> m_engine;
};

// The panel needs a full QApplication.
QTEST_MAIN(TestEqualiserPanel)
#include "test_equaliserpanel.moc"
