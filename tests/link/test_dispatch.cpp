// The receive dispatch and the reply parser, fed chunks without a serial port.
#include "Delay.h"
#include "FakePort.h"
#include "Gbk.h"
#include "Globals.h"
#include "LangText.h"
#include "LinkPort.h"
#include "TransmitterLink.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <random>

// A status no sequence of replies reaches: a machine named without its hardware reply having been read.
class LinkTestState
{
public:
    // Hands a case a writable reference to the link's m_status, so a before step can set a field
    // such as MachineName directly, without any reply being dispatched.
    static TTransmitterStatus& status(TransmitterLink& link) { return link.m_status; }
};

namespace {

// Builds one QCoreApplication the first time any fixture calls this and returns it on every later
// call. It is never deleted, so it lives for the rest of the test process.
QCoreApplication* app()
{
    // QCoreApplication keeps references to argc and argv, so both are static and outlive the
    // application object.
    static int argc = 1;
    static char name[] = "test_dispatch";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return instance;
}

// A link connected to one fake port, in the steady state of a running console: a scheme and its ID
// known, so that no "$ZONE=?" interferes unless a case asks for it.
class Dispatch : public ::testing::Test
{
protected:
    // Setup order matters. The directory, language and shutdown flag are reset first, then the
    // fake port is opened. Handshake, scheme and ID replies follow, and their frames are
    // discarded. The signal recorders are connected only after that, so nothing from setup reaches
    // m_events, m_playMemo or m_mess.
    void SetUp() override
    {
        app();
        ASSERT_TRUE(m_dir.isValid());
        // Points the program's directory at this test's fresh temporary directory, so nothing from
        // another test or an installed copy is read.
        setExeDir(m_dir.path());
        // The flag is global and AckPrShownInEnglishOnly switches it to 0, so each test sets it
        // again. The cases named "InChinese" rely on the value 1.
        setLanguageFlag(1);
        // Clears a process-wide request, so a value left by an earlier test in the same process
        // does not carry over.
        clearShutdownRequest();
        // The opener ignores the port name, rate and error text. Each call creates a new FakePort
        // and keeps its address in m_port, which therefore points at the port opened last.
        m_link.search().setPortOpener([this](const QString&, qint32, QString*) -> QIODevice* {
            m_port = new FakePort;
            return m_port;
        });
        // One port named "tx", so ports()[0] is always it. The name comes back in
        // handshakeReceived and at the start of the activity text in
        // HandshakeChunkIsNotExaminedFurther.
        m_link.search().initCOM({ "tx" });
        m_link.dispatchChunk(m_link.search().ports()[0], "$CONNECT\r\n");
        // Leaves ActiveScheme at 2 and IdName at "ABCDEFGH". ZoneShortIgnored and PsShortIgnored
        // expect exactly these values. Without a scheme, every chunk would also write "$ZONE=?",
        // as WithoutSchemeEveryChunkAsksZoneEvenWhenBusy shows.
        m_link.dispatchChunk(m_link.search().ports()[0], "$ZONE=2\r\n$PS2=ABCDEFGH\r\n");
        // Drops the queries written while reaching this state. takeFrames stops the run if bytes
        // follow the last CR, so setup must end on whole frames.
        m_port->takeFrames();

        // Every control signal goes into one list, so its order across different signals is
        // checked. For example, "zoneSupportReported" must come before "frequencyRange", and that
        // before "maxPower".
        auto record = [this](const QString& event) { m_events << event; };
        // Acknowledgement texts and activity texts are kept apart from m_events, because the cases
        // compare them separately.
        QObject::connect(&m_link, &TransmitterLink::acknowledgementReported, [this](const QString& t) { m_playMemo << t; });
        QObject::connect(&m_link, &TransmitterLink::activityReported, [this](const QString& t) { m_mess << t; });
        // The bool passes through arg as a number, giving "transmittingChanged 1" or "0", which is
        // what the tables expect.
        QObject::connect(&m_link, &TransmitterLink::transmittingChanged,
            [record](bool on) { record(QString("transmittingChanged %1").arg(on)); });
        QObject::connect(&m_link, &TransmitterLink::firstFrequencyReported,
            [record](double v) { record("firstFrequencyReported " + QString::number(v)); });
        QObject::connect(
            &m_link, &TransmitterLink::firstPowerReported, [record](double v) { record("firstPowerReported " + QString::number(v)); });
        QObject::connect(&m_link, &TransmitterLink::firstPreEmphasisReported,
            [record](int i) { record("firstPreEmphasisReported " + QString::number(i)); });
        // arg on a double uses the shortest form, so 87.5 and 108 print as "frequencyRange 87.5
        // 108".
        QObject::connect(&m_link, &TransmitterLink::frequencyRangeReported,
            [record](double lo, double hi) { record(QString("frequencyRange %1 %2").arg(lo).arg(hi)); });
        QObject::connect(
            &m_link, &TransmitterLink::maxPowerReported, [record](int w) { record("maxPower " + QString::number(w)); });
        QObject::connect(&m_link, &TransmitterLink::zoneSupportReported,
            [record](bool on) { record(QString("zoneSupportReported %1").arg(on)); });
        QObject::connect(&m_link, &TransmitterLink::zoneSupportWithdrawn, [record] { record("zoneSupportWithdrawn"); });
        QObject::connect(&m_link, &TransmitterLink::schemeIdReported, [record] { record("schemeIdReported"); });
        QObject::connect(&m_link, &TransmitterLink::schemeRenamed,
            [record](int i, const QString& t) { record(QString("schemeRenamed %1 %2").arg(i).arg(t)); });
    }

    // Hands the bytes to the only port's dispatch as a single chunk. Each call is judged on its
    // own, as SplitReplyIsNotJoined shows.
    void feed(const QByteArray& chunk) { m_link.dispatchChunk(m_link.search().ports()[0], chunk); }
    // Called after a case's before step, so the comparison sees only what the chunk under test
    // produces.
    void forget()
    {
        m_port->takeFrames();
        m_events.clear();
        m_playMemo.clear();
        m_mess.clear();
    }

    // Declared before m_link, so members are destroyed in reverse order: the link goes first,
    // while its directory still exists.
    QTemporaryDir m_dir;
    TransmitterLink m_link;
    // Not owned here; the fixture only reads through it.
    FakePort* m_port = nullptr;
    QStringList m_events;
    QStringList m_playMemo;
    QStringList m_mess;
};

using Status = TTransmitterStatus;

// One row of the reply table. Each row runs in its own freshly set-up fixture.
struct Case
{
    const char* name;
    std::function<void(TransmitterLink&)> before; // state (and earlier chunks) before the chunk under test
    QByteArray chunk;
    QList<QByteArray> sent; // frames the link writes in answer, in order
    QStringList events; // control signals, in order
    QString playMemo; // the PlayMemo texts shown, joined by "|"; empty = none
    // Runs on the status after the chunk; an empty function skips the status check.
    std::function<void(const Status&)> check;
};

// Same as Dispatch::feed, for before steps, which receive only the link and not the fixture.
void feedEarlier(TransmitterLink& link, const QByteArray& chunk)
{
    link.dispatchChunk(link.search().ports()[0], chunk);
}

// The state before the first "$ZONE=" reply: no scheme, no ID (as after an apply's "#PAR").
void unknownScheme(TransmitterLink& link)
{
    // "#PAR" forgets both the scheme and its ID, as AckParForgetsScheme checks.
    feedEarlier(link, "#PAR\r\n");
}

// No active scheme, its ID kept (the transmitter runs without RDS).
void noScheme(TransmitterLink& link)
{
    // An "A" in place of a scheme number leaves ActiveScheme at -1, while IdName stays as it was.
    feedEarlier(link, "$ZONE=A\r\n");
}

// A version reply has been read, the machine is not named (no zones, so no zone report).
void hardwareKnown(TransmitterLink& link)
{
    // Sets HwInfoReceived but leaves MachineName empty. A later "$MESS" reply then asks "$FREQ=?"
    // instead of "$HW=?".
    feedEarlier(link, "$VER=0030011234567\r\n");
}

// Read by the link, this gives name "RFPA-T50", version "100501", zone support, range 87.5 to 108
// and power 50. The fields sit at fixed positions, so the two spaces matter.
const QByteArray ZoneHw = "$HW=RFPA-T50V2.1.0  100501\r\n";
// Gives name "RFPA-T30", no zone support, range 76 to 96 and power 30.
const QByteArray PlainHw = "$HW=RFPA-T30V2.1.0  000302\r\n";

// Each row's name becomes its test name, so every name must be unique and use only letters, digits
// and underscores.
const Case Cases[] = {
    // Frequency
    { "FreqReplyFillsFieldAndBox", {}, "$FREQ=098.500\r", { "$UV=?" }, { "firstFrequencyReported 98.5" }, {},
        [](const Status& s) { EXPECT_EQ(s.Frequency, 985000); } },
    { "FreqFiveCharactersIgnored", {}, "$FREQ=98.5\r", { "$UV=?" }, {}, {},
        [](const Status& s) { EXPECT_EQ(s.Frequency, 0); } },
    { "FreqBoxTakesOnlyTheFirstPositiveValue", [](TransmitterLink& l) { feedEarlier(l, "$FREQ=098.500\r"); }, "$FREQ=101.100\r",
        { "$UV=?" }, {}, {}, [](const Status& s) { EXPECT_EQ(s.Frequency, 1011000); } },
    { "FreqZeroLeavesBoxOpen", [](TransmitterLink& l) { feedEarlier(l, "$FREQ=000.000\r"); }, "$FREQ=099.000\r", { "$UV=?" },
        { "firstFrequencyReported 99" }, {}, {} },
    { "FreqNotANumberReadsZero", {}, "$FREQ=09x.500\r", { "$UV=?" }, { "firstFrequencyReported 0" }, {},
        [](const Status& s) { EXPECT_EQ(s.Frequency, 0); } },
    { "FreqParsedButChainHeldWhileBusy", [](TransmitterLink& l) { l.setCommandBusy(true); }, "$FREQ=098.500\r", {},
        { "firstFrequencyReported 98.5" }, {}, [](const Status& s) { EXPECT_EQ(s.Frequency, 985000); } },

    // Status
    { "MessAllFieldsThenAsksHardware", {}, "$MESS=25030500121110\r\n", { "$HW=?" }, { "firstPowerReported 30.5" }, {},
        [](const Status& s) {
            EXPECT_EQ(s.Temperature, 25);
            // The reply reports 30.5, and the status keeps 305000. Power is stored, like frequency
            // (98.5 becomes 985000), at ten thousand times the reported value.
            EXPECT_EQ(s.ForwardPower, 305000);
            EXPECT_EQ(s.ReflectedPower, 12000);
            EXPECT_EQ(s.AlarmCode, 1);
            EXPECT_EQ(s.AlarmText, "设备温度过高");
            EXPECT_EQ(s.PllState, 1);
            EXPECT_EQ(s.TxState, 1);
            EXPECT_EQ(s.RdsState, 0);
        } },
    { "MessAsksFrequencyOnceHardwareKnown", hardwareKnown,
        "$MESS=25030500120110\r\n", { "$FREQ=?" }, { "firstPowerReported 30.5" }, {},
        [](const Status& s) { EXPECT_EQ(s.AlarmText, "设备工作正常"); } },
    { "MessNoHardwareQueryWhenNameKnown", [](TransmitterLink& l) { LinkTestState::status(l).MachineName = "RFPA-T50"; },
        "$MESS=25030500120110\r\n", {}, { "firstPowerReported 30.5" }, {}, {} },
    { "MessHeldWhileBusy", [](TransmitterLink& l) { l.setCommandBusy(true); }, "$MESS=25030500123110\r\n", {}, { "firstPowerReported 30.5" },
        {}, [](const Status& s) { EXPECT_EQ(s.AlarmText, "设备PLL失锁"); } },
    { "MessFourteenCharactersIgnored", {}, "$MESS=25030500121110", { "$HW=?" }, {}, {},
        [](const Status& s) { EXPECT_EQ(s.Temperature, 0); } },
    { "MessZeroPowerLeavesPowerBoxOpen", [](TransmitterLink& l) { feedEarlier(l, "$MESS=25000000000000\r\n"); },
        "$MESS=25030500121110\r\n", { "$HW=?" }, { "firstPowerReported 30.5" }, {}, {} },
    { "MessUnknownAlarmKeepsText", [](TransmitterLink& l) { feedEarlier(l, "$MESS=25030500122110\r\n"); },
        "$MESS=25030500127110\r\n", { "$HW=?" }, {}, {},
        [](const Status& s) {
            // Code 7 has no text of its own, so the text set by code 2 in the earlier chunk stays.
            EXPECT_EQ(s.AlarmCode, 7);
            EXPECT_EQ(s.AlarmText, "设备SWR高");
        } },
    { "MessNonDigitsReadZero", {}, "$MESS=2x03050012111a\r\n", { "$HW=?" }, { "firstPowerReported 30.5" }, {},
        [](const Status& s) {
            // A non-digit reads as 0 only in its own field: "x" zeroes the temperature and the
            // final "a" zeroes RdsState. The reflected power between them is still read as 12000.
            EXPECT_EQ(s.Temperature, 0);
            EXPECT_EQ(s.ReflectedPower, 12000);
            EXPECT_EQ(s.RdsState, 0);
        } },

    // Pre-emphasis, levels, volume, mode
    { "PrDigitCrLfSelects75", {}, "$PR=1\r\n", { "$MODE=?" }, { "firstPreEmphasisReported 1" }, {},
        [](const Status& s) { EXPECT_EQ(s.PreEmphasis, 75); } },
    { "PrDigitCrIgnored", {}, "$PR=1\r", { "$MODE=?" }, {}, {}, [](const Status& s) { EXPECT_EQ(s.PreEmphasis, 0); } },
    { "PrUnknownCodeClearsBoxOnce", {}, "$PR=7\r\n", { "$MODE=?" }, { "firstPreEmphasisReported -1" }, {},
        [](const Status& s) { EXPECT_EQ(s.PreEmphasis, 0); } },
    { "PrBoxFilledByUnknownCodeStaysFilled", [](TransmitterLink& l) { feedEarlier(l, "$PR=7\r\n"); }, "$PR=0\r\n", { "$MODE=?" },
        {}, {}, [](const Status& s) { EXPECT_EQ(s.PreEmphasis, 50); } },
    { "PrLetterLeavesBoxOpen", [](TransmitterLink& l) { feedEarlier(l, "$PR=x\r\n"); }, "$PR=2\r\n", { "$MODE=?" },
        { "firstPreEmphasisReported 2" }, {}, [](const Status& s) { EXPECT_EQ(s.PreEmphasis, 100); } },
    { "UvLevelsAndLoads", {}, "$UV=123412\r\n", { "$VOL=?" }, {}, {},
        [](const Status& s) {
            // "$UV=123412" splits into two digits (12), two digits (34), then one digit each for
            // the loads (1, 2).
            EXPECT_EQ(s.LevelLeft, 12);
            EXPECT_EQ(s.LevelRight, 34);
            EXPECT_EQ(s.LoadA, 1);
            EXPECT_EQ(s.LoadB, 2);
        } },
    { "VolExactlyFour", {}, "$VOL=55\r\n", { "$PR=?" }, {}, {}, [](const Status& s) { EXPECT_EQ(s.TxVolume, 55); } },
    { "VolThreeIgnored", {}, "$VOL=5\r\n", { "$PR=?" }, {}, {}, [](const Status& s) { EXPECT_EQ(s.TxVolume, 0); } },
    { "ModeThenHardwareQuery", {}, "$MODE=2\r\n", { "$HW=?" }, {}, {},
        [](const Status& s) { EXPECT_EQ(s.StereoMode, 2); } },
    { "ModeNoHardwareQueryWhenNameKnown", [](TransmitterLink& l) { feedEarlier(l, ZoneHw); },
        "$MODE=3\r\n", {}, {}, {}, [](const Status& s) { EXPECT_EQ(s.StereoMode, 3); } },

    // Hardware
    { "HwZoneCapable", {}, ZoneHw, {}, { "zoneSupportReported 1", "frequencyRange 87.5 108", "maxPower 50" }, {},
        [](const Status& s) {
            // All of these come from ZoneHw. HwInfoReceived is set too, so a later status reply
            // would ask for frequency instead.
            EXPECT_EQ(s.MachineName, "RFPA-T50");
            EXPECT_EQ(s.VersionCode, "100501");
            EXPECT_TRUE(s.ZoneCapable);
            EXPECT_EQ(s.MaxPower, 50);
            EXPECT_EQ(s.FreqMin, 875);
            EXPECT_EQ(s.FreqMax, 1080);
            EXPECT_TRUE(s.HwInfoReceived);
        } },
    { "HwWithoutZonesAfterZonesHides", [](TransmitterLink& l) { feedEarlier(l, ZoneHw); }, PlainHw, {},
        { "zoneSupportWithdrawn", "frequencyRange 76 96", "maxPower 30" }, {},
        [](const Status& s) { EXPECT_FALSE(s.ZoneCapable); } },
    { "HwWithoutZonesAtStartHidesNothing", {}, PlainHw, {}, { "frequencyRange 76 96", "maxPower 30" }, {},
        [](const Status& s) { EXPECT_FALSE(s.ZoneCapable); } },
    { "HwRepeatedEnablesOnce", [](TransmitterLink& l) { feedEarlier(l, ZoneHw); }, ZoneHw, {},
        { "frequencyRange 87.5 108", "maxPower 50" }, {}, {} },
    { "HwUnknownBandKeepsRange", {}, "$HW=RFPA-T50V2.1.0  100509\r\n", {}, { "zoneSupportReported 1", "maxPower 50" }, {},
        [](const Status& s) { EXPECT_EQ(s.FreqMax, 0); } },
    { "HwShortIgnoredAndNoZoneQuery", noScheme,
        "$HW=RFPA-T50V2.1.0  100501", {}, {}, {},
        [](const Status& s) {
            // The reply lacks its terminator and is dropped. Its key alone still stops the
            // "$ZONE=?" that the no-scheme state writes for every other chunk.
            EXPECT_TRUE(s.MachineName.isEmpty());
            EXPECT_FALSE(s.HwInfoReceived);
        } },
    { "HwPositionsCountInTheWholeChunk", {}, "xx$HW=RFPA-T50V2.1.0  100501\r\n", {}, { "maxPower 100" }, {},
        [](const Status& s) {
            // Two stray bytes before the key shift every fixed position by two. The name becomes
            // "W=RFPA-T", the version becomes "  1005", the power becomes 100, and no zone or
            // range signal follows.
            EXPECT_EQ(s.MachineName, "W=RFPA-T");
            EXPECT_EQ(s.VersionCode, "  1005");
        } },
    { "VerSetsPowerAndPageButton", {}, "$VER=1030011234567\r\n", { "$FREQ=?" }, { "zoneSupportReported 1" }, {},
        [](const Status& s) {
            // Zone support is reported and the power reads 300, but ZoneCapable stays false: only
            // a hardware reply sets it.
            EXPECT_EQ(s.MaxPower, 300);
            EXPECT_TRUE(s.HwInfoReceived);
            EXPECT_FALSE(s.ZoneCapable);
        } },
    { "VerShortIgnored", {}, "$VER=10300\r\n", { "$FREQ=?" }, {}, {},
        [](const Status& s) { EXPECT_FALSE(s.HwInfoReceived); } },

    // Schemes
    { "ZoneWithoutIdAsksForIt",
        unknownScheme,
        "$ZONE=3\r\n", { "$ZONE=?", "$PS3=?" }, {}, {}, [](const Status& s) { EXPECT_EQ(s.ActiveScheme, 3); } },
    { "ZoneWithKnownIdAsksNothing", {}, "$ZONE=3\r\n", {}, {}, {},
        [](const Status& s) { EXPECT_EQ(s.ActiveScheme, 3); } },
    { "ZoneRdsOffMeansNoScheme", {}, "$ZONE=A\r\n", {}, {}, {},
        [](const Status& s) { EXPECT_EQ(s.ActiveScheme, -1); } },
    { "ZoneShortIgnored", {}, "$ZONE=3", {}, {}, {}, [](const Status& s) { EXPECT_EQ(s.ActiveScheme, 2); } },
    { "WithoutSchemeEveryChunkAsksZoneEvenWhenBusy",
        [](TransmitterLink& l) {
            // Without a scheme, the zone question is written even while a command is busy, and the
            // acknowledgement text is still shown.
            noScheme(l);
            l.setCommandBusy(true);
        },
        "#FREQ\r\n", { "$ZONE=?" }, {}, "频率设置成功！", {} },
    { "PsReplySetsIdAndShowsButton", [](TransmitterLink& l) { feedEarlier(l, "#PAR\r\n$ZONE=2\r\n"); }, "$PS2=ABCDEFGH\r\n", {},
        { "schemeIdReported" }, {}, [](const Status& s) { EXPECT_EQ(s.IdName, "ABCDEFGH"); } },
    { "PsReplyWithoutSchemeKeepsButton", noScheme, "$PS2=QWERTYUI\r\n",
        { "$ZONE=?" }, {}, {}, [](const Status& s) { EXPECT_EQ(s.IdName, "QWERTYUI"); } },
    { "PsShortIgnored", {}, "$PS2=ABC\r\n", {}, {}, {}, [](const Status& s) { EXPECT_EQ(s.IdName, "ABCDEFGH"); } },

    // Acknowledgements
    { "AckPrShownInEnglishOnly", [](TransmitterLink&) { setLanguageFlag(0); }, "#PR=1\r\n", {}, {}, "预加重设置成功！", {} },
    { "AckPrSilentInChinese", {}, "#PR=1\r\n", {}, {}, {}, {} },
    { "AckMode", {}, "#MODE=1\r\n", {}, {}, "立体声设置成功！", {} },
    { "AckOffZeroesPowerSide",
        [](TransmitterLink& l) {
            // Fills every part of the status before "#OFF". The check then separates what it
            // clears (temperature, powers, frequency, name, version) from what it keeps (levels,
            // loads, mode, scheme, maximum power).
            feedEarlier(l, ZoneHw);
            feedEarlier(l, "$MESS=25030500121110\r\n");
            feedEarlier(l, "$FREQ=098.500\r");
            feedEarlier(l, "$UV=403011\r\n");
            feedEarlier(l, "$MODE=1\r\n");
        },
        "#OFF\r\n", {}, { "transmittingChanged 0" }, "正在关闭发射机8秒后可正常开机！",
        [](const Status& s) {
            EXPECT_EQ(s.Temperature, 0);
            EXPECT_EQ(s.ForwardPower, 0);
            EXPECT_EQ(s.ReflectedPower, 0);
            EXPECT_EQ(s.Frequency, 0);
            EXPECT_TRUE(s.MachineName.isEmpty());
            EXPECT_TRUE(s.VersionCode.isEmpty());
            EXPECT_EQ(s.LevelLeft, 40);
            EXPECT_EQ(s.LoadA, 1);
            EXPECT_EQ(s.StereoMode, 1);
            EXPECT_EQ(s.ActiveScheme, 2);
            EXPECT_EQ(s.MaxPower, 50);
        } },
    { "AckOffDuringScheduleSwitchLeavesPlayMemo", [](TransmitterLink& link) { link.setScheduleSwitching(true); }, "#OFF\r\n", {},
        { "transmittingChanged 0" }, {}, {} },
    { "AckOn", {}, "#ON\r\n", {}, { "transmittingChanged 1" }, "发射机正在启动请稍后！", {} },
    { "AckOnDuringScheduleSwitch", [](TransmitterLink& link) { link.setScheduleSwitching(true); }, "#ON\r\n", {},
        { "transmittingChanged 1" }, {}, {} },
    { "AckPower", {}, "#POWER\r\n", {}, {}, "功率设置成功！", {} },
    { "AckParForgetsScheme", {}, "#PAR\r\n", {}, {}, "应用方案成功！",
        [](const Status& s) {
            // "#PAR" leaves no scheme and no ID, the same state the unknownScheme helper builds.
            EXPECT_EQ(s.ActiveScheme, -1);
            EXPECT_TRUE(s.IdName.isEmpty());
        } },
    { "AckPsRenamesEntry", [](TransmitterLink& l) { l.setNewIdName("NEWNAME1"); }, "#PS\r\n", {},
        { "schemeRenamed 2 2-NEWNAME1" }, "更名成功！",
        [](const Status& s) {
            // The rename is reported for scheme 2 as "2-NEWNAME1", and then scheme and ID are
            // forgotten, as after "#PAR".
            EXPECT_EQ(s.ActiveScheme, -1);
            EXPECT_TRUE(s.IdName.isEmpty());
        } },
    { "AckPsWithoutSchemeLeavesBox", noScheme, "#PS\r\n", { "$ZONE=?" },
        {}, "更名成功！", {} },

    // Several replies in one chunk (a prompt transmitter answers the questions the link asked together):
    // each is read from its own key, its values and positions counted within itself. "$ZONE=?" is asked
    // at most once per chunk, and not when the chunk holds a hardware reply.
    { "FreqAndZone", unknownScheme, "$FREQ=098.500\r\n$ZONE=3\r\n", { "$UV=?", "$ZONE=?", "$PS3=?" },
        { "firstFrequencyReported 98.5" }, {},
        [](const Status& s) {
            // Frequency and zone are each read from their own key. The zone's questions follow the
            // frequency's "$UV=?" in reply order.
            EXPECT_EQ(s.Frequency, 985000);
            EXPECT_EQ(s.ActiveScheme, 3);
        } },
    { "UvZoneAndPs", unknownScheme, "$UV=556411\r\n$ZONE=3\r\n$PS3=ABCDEFGH\r\n", { "$VOL=?", "$ZONE=?", "$PS3=?" },
        { "schemeIdReported" }, {},
        [](const Status& s) {
            // "$UV=556411" splits into 55 and 64, then 1 and 1. The later "$PS3" reply in the same
            // chunk sets the ID that the zone reply had just asked for.
            EXPECT_EQ(s.LevelLeft, 55);
            EXPECT_EQ(s.LevelRight, 64);
            EXPECT_EQ(s.LoadA, 1);
            EXPECT_EQ(s.LoadB, 1);
            EXPECT_EQ(s.ActiveScheme, 3);
            EXPECT_EQ(s.IdName, "ABCDEFGH");
        } },
    { "MessAndZone",
        [](TransmitterLink& l) {
            unknownScheme(l);
            hardwareKnown(l);
        },
        "$MESS=25030500120111\r\n$ZONE=3\r\n", { "$FREQ=?", "$ZONE=?", "$PS3=?" }, { "firstPowerReported 30.5" }, {},
        [](const Status& s) {
            // The last digit, 1, is RdsState. It reads as 0 in the single-reply status cases.
            EXPECT_EQ(s.Temperature, 25);
            EXPECT_EQ(s.RdsState, 1);
            EXPECT_EQ(s.ActiveScheme, 3);
        } },
    { "VerAndZone", unknownScheme, "$VER=1030011234567\r\n$ZONE=3\r\n", { "$FREQ=?", "$ZONE=?", "$PS3=?" },
        { "zoneSupportReported 1" }, {},
        [](const Status& s) {
            EXPECT_EQ(s.MaxPower, 300);
            EXPECT_EQ(s.ActiveScheme, 3);
        } },
    { "VolAndZone", unknownScheme, "$VOL=55\r\n$ZONE=3\r\n", { "$PR=?", "$ZONE=?", "$PS3=?" }, {}, {},
        [](const Status& s) {
            EXPECT_EQ(s.TxVolume, 55);
            EXPECT_EQ(s.ActiveScheme, 3);
        } },
    { "PrAndZone", unknownScheme, "$PR=1\r\n$ZONE=3\r\n", { "$MODE=?", "$ZONE=?", "$PS3=?" },
        { "firstPreEmphasisReported 1" }, {},
        [](const Status& s) {
            EXPECT_EQ(s.PreEmphasis, 75);
            EXPECT_EQ(s.ActiveScheme, 3);
        } },
    { "ModeAndZone", unknownScheme, "$MODE=2\r\n$ZONE=3\r\n", { "$HW=?", "$ZONE=?", "$PS3=?" }, {}, {},
        [](const Status& s) {
            EXPECT_EQ(s.StereoMode, 2);
            EXPECT_EQ(s.ActiveScheme, 3);
        } },
    { "HwAndZone", unknownScheme, ZoneHw + "$ZONE=3\r\n", { "$PS3=?" },
        { "zoneSupportReported 1", "frequencyRange 87.5 108", "maxPower 50" }, {},
        [](const Status& s) {
            // The hardware reply in the chunk suppresses "$ZONE=?", but "$PS3=?" for the new
            // scheme is still written.
            EXPECT_EQ(s.MachineName, "RFPA-T50");
            EXPECT_EQ(s.ActiveScheme, 3);
        } },
    { "ZoneAndHwCountedInItsOwnReply", unknownScheme, "$ZONE=3\r\n" + ZoneHw, { "$PS3=?" },
        { "zoneSupportReported 1", "frequencyRange 87.5 108", "maxPower 50" }, {},
        [](const Status& s) {
            // Unlike HwPositionsCountInTheWholeChunk, the hardware fields are counted from the
            // start of their own reply here, so the zone reply before it shifts nothing.
            EXPECT_EQ(s.MachineName, "RFPA-T50");
            EXPECT_EQ(s.VersionCode, "100501");
            EXPECT_EQ(s.ActiveScheme, 3);
        } },
    { "MessAndHw", {}, "$MESS=25030500120111\r\n" + ZoneHw, { "$HW=?" },
        { "firstPowerReported 30.5", "zoneSupportReported 1", "frequencyRange 87.5 108", "maxPower 50" }, {},
        [](const Status& s) {
            // "$HW=?" is still written because the status reply is handled while the name is
            // unknown, before the hardware reply later in the same chunk names the machine.
            EXPECT_EQ(s.Temperature, 25);
            EXPECT_EQ(s.MachineName, "RFPA-T50");
        } },
    { "ModeAndHw", {}, "$MODE=1\r\n" + PlainHw, { "$HW=?" }, { "frequencyRange 76 96", "maxPower 30" }, {},
        [](const Status& s) {
            EXPECT_EQ(s.StereoMode, 1);
            EXPECT_EQ(s.MachineName, "RFPA-T30");
        } },
    { "ZoneAndPs", unknownScheme, "$ZONE=3\r\n$PS3=ABCDEFGH\r\n", { "$ZONE=?", "$PS3=?" }, { "schemeIdReported" }, {},
        [](const Status& s) { EXPECT_EQ(s.IdName, "ABCDEFGH"); } },
    { "FreqAndUv", {}, "$FREQ=098.500\r\n$UV=556411\r\n", { "$UV=?", "$VOL=?" }, { "firstFrequencyReported 98.5" }, {},
        [](const Status& s) {
            // The scheme from setup is untouched by replies that do not concern it.
            EXPECT_EQ(s.Frequency, 985000);
            EXPECT_EQ(s.LevelLeft, 55);
            EXPECT_EQ(s.ActiveScheme, 2);
        } },
    { "ParAndPsAcknowledgedTogether", [](TransmitterLink& l) { l.setNewIdName("NEWNAME1"); }, "#PAR\r\n#PS\r\n", {}, {},
        "应用方案成功！|更名成功！", [](const Status& s) { EXPECT_EQ(s.ActiveScheme, -1); } },
    { "TwoOnAcknowledgements", {}, "#ON\r\n#ON\r\n", {}, { "transmittingChanged 1", "transmittingChanged 1" },
        "发射机正在启动请稍后！|发射机正在启动请稍后！", {} },
    { "ReplyAfterALineOfNoise", {}, "~~\r\n$FREQ=098.500\r\n", { "$UV=?" }, { "firstFrequencyReported 98.5" }, {},
        [](const Status& s) { EXPECT_EQ(s.Frequency, 985000); } },
    { "KeyInsideALineDoesNotCut", {}, "$UV=1234$VOL=55\r\n", { "$VOL=?", "$PR=?" }, {}, {},
        [](const Status& s) {
            // "$VOL=" in the middle of a line does not start a new reply, so the levels value runs
            // to the line end. The volume reply is still found and moves the chain on to "$PR=?",
            // but its value is rejected.
            EXPECT_EQ(s.LevelLeft, 12);
            EXPECT_EQ(s.TxVolume, 0); // its value is the levels reply's, too long
        } },

    // Framing
    { "TextEndsAtFirstZeroByte", {}, QByteArray("$FREQ=098.500\r") + '\0' + "$UV=123412\r\n", { "$UV=?" },
        { "firstFrequencyReported 98.5" }, {},
        [](const Status& s) {
            // The levels reply after the zero byte is never read, so LevelLeft keeps 0.
            EXPECT_EQ(s.Frequency, 985000);
            EXPECT_EQ(s.LevelLeft, 0);
        } },
};

class DispatchTable : public Dispatch, public ::testing::WithParamInterface<Case>
{
};

// Order per row: the before step, then forget to drop what it caused, then the chunk under test,
// then the comparisons.
TEST_P(DispatchTable, Chunk)
{
    const Case& c = GetParam();
    if (c.before)
        c.before(m_link);
    forget();
    feed(c.chunk);
    // Compares whole frames in the order written, so an extra, missing or reordered query fails
    // the row.
    EXPECT_EQ(m_port->takeFrames(), c.sent);
    EXPECT_EQ(m_events, c.events);
    // Joining with "|" turns an empty list into an empty QString, which matches rows that leave
    // playMemo empty.
    EXPECT_EQ(m_playMemo.join('|'), c.playMemo);
    if (c.check)
        c.check(m_link.status());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, DispatchTable, ::testing::ValuesIn(Cases), [](const auto& info) { return std::string(info.param.name); });

// The no-scheme state would make any ordinary chunk write "$ZONE=?". A chunk that begins with a
// handshake writes nothing, and its frequency and "#ON" replies are ignored.
TEST_F(Dispatch, HandshakeChunkIsNotExaminedFurther)
{
    QStringList handshakes;
    QObject::connect(&m_link, &TransmitterLink::handshakeReceived, [&](const QString& name) { handshakes << name; });
    feed("$ZONE=A\r\n");
    forget();
    feed("$CONNECT\r\n$FREQ=098.500\r#ON\r\n");
    EXPECT_EQ(m_link.status().Frequency, 0);
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_TRUE(m_port->takeFrames().isEmpty()); // not even "$ZONE=?"
    EXPECT_EQ(handshakes, QStringList { "tx" });
    // The handshake reports one acknowledgement, and its text is empty.
    EXPECT_EQ(m_playMemo, QStringList { QString() });
    EXPECT_EQ(m_mess, QStringList { "tx与设备握手成功" });
    EXPECT_TRUE(m_link.search().isConnected());
}

// The chunk is GBK bytes. The ID is read from them and the activity text shows them decoded. A
// chunk with no key is shown as well.
TEST_F(Dispatch, MessShowsEveryChunkAsReceivedGbkIncluded)
{
    const QByteArray chunk = gbk::encode("$PS2=中文名称\r\n");
    feed(chunk);
    EXPECT_EQ(m_link.status().IdName, "中文名称"); // 8 bytes
    EXPECT_EQ(m_mess.last(), "$PS2=中文名称\r\n");
    feed("no key at all");
    EXPECT_EQ(m_mess.last(), "no key at all");
}

// The fixed seed makes the bursts the same on every run. Four random bursts plus four all-zero
// chunks give the eight activity texts counted at the end.
TEST_F(Dispatch, GarbageAndOversizedBurstsChangeNothing)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    const Status before = m_link.status();
    for (int size : { 1, 17, 4096, 6000 }) {
        QByteArray burst(size, '\0');
        for (char& c : burst)
            c = char(byte(random));
        // Puts a zero byte in the middle; for size 1 that is index 0, so the burst is a single
        // zero byte.
        burst[size / 2] = '\0';
        feed(burst);
        feed(QByteArray(size, '\0'));
    }
    EXPECT_EQ(m_link.status().Frequency, before.Frequency);
    EXPECT_EQ(m_link.status().MachineName, before.MachineName);
    EXPECT_EQ(m_link.status().ActiveScheme, 2);
    EXPECT_EQ(m_mess.size(), 8);
}

// A reply cut across two chunks is not put together: each piece is judged alone.
TEST_F(Dispatch, SplitReplyIsNotJoined)
{
    // Each first piece holds a key with a value too short to read. It still moves the query chain
    // on one step, giving "$UV=?" and "$HW=?". The second pieces have no key and write nothing.
    feed("$FREQ=09");
    feed("8.500\r\n");
    EXPECT_EQ(m_link.status().Frequency, 0);
    feed("$MESS=2503050012");
    feed("1110\r\n");
    EXPECT_EQ(m_link.status().Temperature, 0);
    EXPECT_EQ(m_port->takeFrames(), (QList<QByteArray> { "$UV=?", "$HW=?" }));
}

} // namespace
