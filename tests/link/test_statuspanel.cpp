// The status panel's labels and bars for given fields.
#include "StatusPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

// Labels are looked up by object name; text() returns a "<missing name>" marker instead of failing
// on null, so a renamed label shows up in the comparison with its name.
class TestStatusPanel : public QObject
{
    Q_OBJECT

    static QString text(const StatusPanel& panel, const char* name)
    {
        const auto* label = panel.findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }

private slots:
    // A default status gives zeros at fixed widths ("000.0", "000.000") and crosses for the state
    // labels; the panel keeps a fixed 354×135 size, and every child widget must carry an
    // accessible name.
    void beforeAnyReply()
    {
        StatusPanel panel;
        QCOMPARE(panel.size(), QSize(354, 135));
        panel.refresh(TTransmitterStatus {});
        QCOMPARE(text(panel, "LblTemp"), QString("0℃"));
        QCOMPARE(text(panel, "LblFWD"), QString("000.0"));
        QCOMPARE(text(panel, "lblRef"), QString("000.0"));
        QCOMPARE(text(panel, "lblFreq"), QString("000.000"));
        QCOMPARE(text(panel, "LblUs"), QString("0Us"));
        QCOMPARE(text(panel, "LblMix"), QString("STEREO"));
        QCOMPARE(text(panel, "LblSound"), QString("0"));
        for (const char* name : { "LblPll", "LblTx", "LblRDS" })
            QCOMPARE(text(panel, name), QString("x"));
        QCOMPARE(text(panel, "LblLoadA"), QString("No Load"));
        QCOMPARE(text(panel, "LblLoadB"), QString("No Load"));
        for (QWidget* w : panel.findChildren<QWidget*>())
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }

    // Powers are shown as raw / 10000 with three digits before the point and one after: 305000 →
    // "030.5" and 6000 → "000.6"; frequency 985000 → "098.500". StereoMode 3 shows "R+R", LoadA 2
    // "Overload", LoadB 1 "Load", and the levels go into bars with their text hidden.
    void liveValuesAndUnknownCodes()
    {
        StatusPanel panel;
        TTransmitterStatus s;
        s.Temperature = 41;
        s.ForwardPower = 305000;
        s.ReflectedPower = 6000;
        s.Frequency = 985000;
        s.LevelLeft = 12;
        s.LevelRight = 34;
        s.TxVolume = 80;
        s.PreEmphasis = 75;
        s.StereoMode = 3;
        s.PllState = 1;
        s.TxState = 1;
        s.LoadA = 2;
        s.LoadB = 1;
        s.MachineName = "RFPA-T50";
        s.VersionCode = "100501";
        panel.refresh(s);
        QCOMPARE(text(panel, "LblTemp"), QString("41℃"));
        QCOMPARE(text(panel, "LblFWD"), QString("030.5"));
        QCOMPARE(text(panel, "lblRef"), QString("000.6"));
        QCOMPARE(text(panel, "lblFreq"), QString("098.500"));
        QCOMPARE(panel.findChild<QProgressBar*>("PUVL")->value(), 12);
        QCOMPARE(panel.findChild<QProgressBar*>("PUVR")->value(), 34);
        QVERIFY(!panel.findChild<QProgressBar*>("PUVL")->isTextVisible());
        QCOMPARE(text(panel, "LblMix"), QString("R+R"));
        QCOMPARE(text(panel, "LblPll"), QString("√"));
        QCOMPARE(text(panel, "LblRDS"), QString("x"));
        QCOMPARE(text(panel, "LblLoadA"), QString("Overload"));
        QCOMPARE(text(panel, "LblLoadB"), QString("Load"));
        QCOMPARE(text(panel, "LblMacName"), QString("RFPA-T50"));
        QCOMPARE(text(panel, "LblVer"), QString("100501"));

        // Codes without a text leave the label as it was.
        s.StereoMode = 9;
        s.LoadA = 5;
        // A level of 250 is shown as 100, not left at the old 12, so the panel limits levels to
        // the bar's top instead of leaving them unchanged.
        s.LevelLeft = 250;
        panel.refresh(s);
        QCOMPARE(text(panel, "LblMix"), QString("R+R"));
        QCOMPARE(text(panel, "LblLoadA"), QString("Overload"));
        QCOMPARE(panel.findChild<QProgressBar*>("PUVL")->value(), 100);
    }

    // The frequency label uses a 16-pixel Cambria font in blue (0, 36, 225), the load labels
    // Arial, and the state labels 12 pixels.
    void fontsAndColour()
    {
        StatusPanel panel;
        const auto* freq = panel.findChild<QLabel*>("lblFreq");
        QCOMPARE(freq->font().pixelSize(), 16);
        QCOMPARE(freq->font().family(), QString("Cambria"));
        QCOMPARE(freq->palette().color(QPalette::WindowText), QColor(0, 36, 225));
        QCOMPARE(panel.findChild<QLabel*>("LblLoadA")->font().family(), QString("Arial"));
        QCOMPARE(panel.findChild<QLabel*>("LblTx")->font().pixelSize(), 12);
    }
};

// QTEST_MAIN supplies the application object that the panel's widgets need before any test slot
// runs.
QTEST_MAIN(TestStatusPanel)
#include "test_statuspanel.moc"
