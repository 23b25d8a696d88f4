// The main window's side of the equaliser and the spectrum: where they sit, the upper area's height,
// the frames from the engine and the background between them.
#include "AudioEngine.h"
#include "Delay.h"
#include "EqualiserPanel.h"
#include "GaugePaintBox.h"
#include "Globals.h"
#include "ConsoleComposition.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "MusicPage.h"
#include "SpectrumPanel.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestMainFormEqualiser : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // m_dir is one folder shared by every test in this object, so init only checks it.
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        // Cleared both before and after each test so a request left by one window's close cannot
        // affect the next.
        clearShutdownRequest();
        setLanguageFlag(1);
        setMessageBoxHandler([](MessageKind, const QString&) { return true; });
    }

    void cleanup()
    {
        setMessageBoxHandler(nullptr);
        clearShutdownRequest();
    }

    void equaliserButtonSwitchesTheEngineAndTheUpperHeight()
    {
        ConsoleComposition console;
        MainForm& form = console.window();
        QVERIFY(form.m_musicPage->m_equaliserPanel->isAncestorOf(form.m_musicPage->m_equaliserPanel->Btnkq));
        QVERIFY(form.findChild<QWidget*>("EqArea")->isAncestorOf(form.m_musicPage->m_equaliserPanel));
        QVERIFY(form.findChild<QWidget*>("PlayerArea")->isAncestorOf(form.m_musicPage->m_spectrum));
        form.show();
        // Waits until the status timer is running, which happens once the window is shown.
        QTRY_VERIFY(console.Timer_Stat->isActive());
        QWidget* upper = form.findChild<QWidget*>("UpperArea");
        // 370 is the upper area's height while the equaliser is off.
        QCOMPARE(upper->height(), 370);

        QTest::mouseClick(form.m_musicPage->m_equaliserPanel->Btnkq, Qt::LeftButton);
        QCOMPARE(console.engine()->SoundEffects(), quint8(2));
        // Switching on raises the limit to 520 to make room for the band panel; switching off
        // brings back 370.
        QCOMPARE(upper->maximumHeight(), 520);
        QVERIFY(form.m_musicPage->m_equaliserPanel->bandPanel->isVisible());
        QTest::mouseClick(form.m_musicPage->m_equaliserPanel->Btnkq, Qt::LeftButton);
        QCOMPARE(console.engine()->SoundEffects(), quint8(0));
        QCOMPARE(upper->maximumHeight(), 370);
        QVERIFY(form.close());
    }

    void engineFramesAreDrawnAndTheBackgroundReturns()
    {
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        GaugePaintBox* box = form.m_musicPage->m_spectrum->box();
        QCOMPARE(box->size(), QSize(326, 101));
        QCOMPARE(box->image(), &form.m_musicPage->m_spectrum->display().background());

        TBandOut levels {};
        levels.fill(50);
        // Emitting the engine's FFT signal directly feeds all 25 bands at level 50.
        emit console.engine()->OnNewFFTData(levels);
        QVERIFY(box->image() != &form.m_musicPage->m_spectrum->display().background());
        // Level 50 fills rows 50 to 99, so row 50 has the gradient's top pink and row 49 is still
        // background.
        QCOMPARE(QColor(box->grab().toImage().pixel(2, 50)), QColor(255, 20, 150));
        QCOMPARE(QColor(box->grab().toImage().pixel(2, 49)),
            QColor(form.m_musicPage->m_spectrum->display().background().pixel(2, 49)));
        form.ShowBackground();
        QCOMPARE(box->image(), &form.m_musicPage->m_spectrum->display().background());

        QVERIFY(form.close());
        // Closing the window frees the display's images, leaving the box without an image.
        QCOMPARE(box->image(), nullptr);
        QVERIFY(!form.m_musicPage->m_spectrum->display().isReady());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestMainFormEqualiser)
#include "test_mainform_equaliser.moc"
