// The simulator's side of the protocol: every command is checked byte for byte as a transmitter would,
// a malformed one gets no acknowledgement but a complaint and is counted; answers run together with no
// gap, or arrive byte by byte.
#include "Gbk.h"
#include "TxSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QCoreApplication* app()
{
    static int argc = 1;
    static char name[] = "test_txsim_commands";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return instance;
}

struct Case
{
    QByteArray command; // without its CR
    const char* reply; // pattern of the whole answer; empty = none
    const char* complaint; // empty = a well-formed command
};

const Case Cases[] = {
    { "$CONNECT", "^\\$CONNECT\r\n$", "" },
    { "$MESS=?", "^\\$MESS=[0-9]{14}\r\n$", "" },
    { "$HW=?", "^\\$HW=RFPA-T50V2\\.1\\.0  100501\r\n$", "" },
    { "$FREQ=?", "^\\$FREQ=098\\.500\r\n$", "" },
    { "$UV=?", "^\\$UV=[0-9]{4}11\r\n$", "" },
    { "$VOL=?", "^\\$VOL=80\r\n$", "" },
    { "$PR=?", "^\\$PR=1\r\n$", "" },
    { "$MODE=?", "^\\$MODE=0\r\n$", "" },
    { "$ZONE=?", "^\\$ZONE=0\r\n$", "" },
    { "$PS3=?", "^\\$PS3=SCHEME-3\r\n$", "" },
    { "$FREQ=099.100", "^#FREQ\r\n$", "" },
    { "$FREQ=99.100", "", "frequency" },
    { "$FREQ=099,100", "", "frequency" },
    { "$FREQ=099.1000", "", "frequency" },
    { "$POWER=250", "^#POWER\r\n$", "" },
    { "$POWER=25", "", "power" },
    { "$POWER=1000", "", "power" },
    { "$POWER=600", "", "power above the maximum" },
    { "$MODE=3", "^#MODE=3\r\n$", "" },
    { "$MODE=4", "", "stereo mode" },
    { "$MODE=12", "", "stereo mode" },
    { "$PR=2", "^#PR=2\r\n$", "" },
    { "$PR=3", "", "pre-emphasis" },
    { "$PR=", "", "pre-emphasis" },
    { "$ON", "^#ON\r\n$", "" },
    { "$OFF", "^#OFF\r\n$", "" },
    { "$ON ", "", "unknown command" },
    { "$ZONE=4", "^#ZONE\r\n$", "" },
    { "$ZONE=A", "^#ZONE\r\n$", "" },
    { "$ZONE=", "", "scheme" },
    { "$ZONE=10", "", "scheme" },
    { "$PAR4=" + QByteArray(128, '2'), "^#PAR\r\n$", "" },
    { "$PAR4=" + QByteArray(127, '2'), "", "zone states" },
    { "$PAR4=" + QByteArray(129, '2'), "", "zone states" },
    { "$PAR4=" + QByteArray(127, '2') + 'x', "", "zone states" },
    { "$PAR=" + QByteArray(128, '2'), "", "zone states" },
    { "$PS3=NoneName", "^#PS\r\n$", "" },
    { gbk::encode("$PS3=中文名称"), "^#PS\r\n$", "" },
    { "$PS3=", "", "ID" },
    { "$PS3=AB", "", "ID" },
    { "$PS3=ABCDEFGHI", "", "ID" },
    { "$PS3=ABCDEFG\n", "", "ID" },
    { "$PSX=ABCDEFGH", "", "ID" },
    { "\n$MESS=?", "", "unknown command" }, // what a CR LF terminator leaves for the next command
    { "$MESS=?\n", "", "unknown command" },
    { "$mess=?", "", "unknown command" },
    { "", "", "unknown command" },
};

class Commands : public ::testing::TestWithParam<Case>
{
};

TEST_P(Commands, AnswerOrComplaint)
{
    app();
    const Case& c = GetParam();
    TxSimulator sim { TxSimOptions() };
    QString complaint;
    const QByteArray reply = sim.answer(c.command, &complaint);
    if (*c.reply)
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.reply)).match(QString::fromLatin1(reply)).hasMatch())
            << reply.toStdString();
    else
        EXPECT_TRUE(reply.isEmpty()) << reply.toStdString();
    if (*c.complaint)
        EXPECT_TRUE(complaint.contains(QLatin1String(c.complaint))) << complaint.toStdString();
    else
        EXPECT_TRUE(complaint.isEmpty()) << complaint.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, Commands, ::testing::ValuesIn(Cases));

// What a setting command stores is what the matching query reports.
TEST(TxSimulator, SettingsAreReportedBack)
{
    app();
    TxSimulator sim { TxSimOptions() };
    sim.answer("$FREQ=101.700");
    sim.answer("$ZONE=7");
    sim.answer(gbk::encode("$PS7=中文名称"));
    sim.answer("$PAR7=" + QByteArray(127, '0') + '3');
    EXPECT_EQ(sim.answer("$FREQ=?"), "$FREQ=101.700\r\n");
    EXPECT_EQ(sim.answer("$ZONE=?"), "$ZONE=7\r\n");
    EXPECT_EQ(sim.answer("$PS7=?"), gbk::encode("$PS7=中文名称\r\n"));
    EXPECT_EQ(sim.zoneState(7), QByteArray(127, '0') + '3');
    // A malformed setting changes nothing.
    sim.answer("$FREQ=1.5");
    EXPECT_EQ(sim.answer("$FREQ=?"), "$FREQ=101.700\r\n");
}

// Everything the simulator sends, with the milliseconds since the first command, until quiet for 200 ms.
struct Sent
{
    qint64 atMs;
    QByteArray bytes;
};

QList<Sent> run(TxSimulator& sim, const QByteArray& input)
{
    QList<Sent> sent;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&sim, &TxSimulator::transmit, [&](const QByteArray& b) { sent += { clock.elapsed(), b }; });
    sim.receive(input);
    qint64 lastActivity = 0;
    while (clock.elapsed() - lastActivity < 200) {
        const qsizetype before = sent.size();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (sent.size() != before)
            lastActivity = clock.elapsed();
    }
    return sent;
}

QByteArray joined(const QList<Sent>& sent)
{
    QByteArray all;
    for (const Sent& s : sent)
        all += s.bytes;
    return all;
}

TEST(TxSimulator, MalformedCommandsAreCountedAndNotAcknowledged)
{
    app();
    TxSimulator sim { TxSimOptions() };
    QStringList log;
    QObject::connect(&sim, &TxSimulator::logLine, [&](const QString& line) { log << line.section('\t', 1); });
    // A CR LF terminator leaves the LF at the start of the next command, which is then malformed.
    const QList<Sent> sent = run(sim, "$MODE=1\r\n$PR=1\r$POWER=25\r$ON\r");
    EXPECT_EQ(joined(sent), "#MODE=1\r\n#ON\r\n");
    EXPECT_EQ(sim.errorCount(), 2);
    EXPECT_TRUE(log.contains("malformed\tunknown command\t%0A$PR=1")) << log.join('|').toStdString();
    EXPECT_TRUE(log.contains("malformed\tpower is not three digits\t$POWER=25")) << log.join('|').toStdString();
}

// With no gap, answers to questions asked together leave at once, in order, as one burst.
TEST(TxSimulator, NoGapRunsAnswersTogether)
{
    app();
    TxSimOptions options;
    ASSERT_TRUE(options.apply("reply-gap=0", nullptr));
    TxSimulator sim(options);
    const QList<Sent> sent = run(sim, "$FREQ=?\r$ZONE=?\r$PS0=?\r");
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(joined(sent), "$FREQ=098.500\r\n$ZONE=0\r\n$PS0=SCHEME-0\r\n");
    EXPECT_LT(sent.last().atMs - sent.first().atMs, 5);

    // The default gap keeps them apart, far enough for the console to see three chunks.
    TxSimulator spaced { TxSimOptions() };
    const QList<Sent> apart = run(spaced, "$FREQ=?\r$ZONE=?\r$PS0=?\r");
    ASSERT_EQ(apart.size(), 3);
    EXPECT_GE(apart[1].atMs - apart[0].atMs, 25);
    EXPECT_GE(apart[2].atMs - apart[1].atMs, 25);
}

// Dribbled: one byte at a time, never two answers interleaved.
TEST(TxSimulator, DribbleSendsByteByByte)
{
    app();
    TxSimOptions options;
    ASSERT_TRUE(options.apply("dribble=2", nullptr));
    ASSERT_TRUE(options.apply("reply-gap=0", nullptr));
    TxSimulator sim(options);
    const QList<Sent> sent = run(sim, "$VOL=?\r$PR=?\r");
    EXPECT_EQ(joined(sent), "$VOL=80\r\n$PR=1\r\n");
    EXPECT_EQ(sent.size(), joined(sent).size());
    EXPECT_GE(sent.last().atMs - sent.first().atMs, 2 * (joined(sent).size() - 2));
}

// Older models answer the hardware question with their version.
TEST(TxSimulator, VersionInPlaceOfHardware)
{
    app();
    TxSimOptions options;
    ASSERT_TRUE(options.apply("ver=1", nullptr));
    ASSERT_TRUE(options.apply("max-power=300", nullptr));
    TxSimulator sim(options);
    EXPECT_EQ(sim.answer("$HW=?"), "$VER=103001V2.1.0\r\n");
}

} // namespace
