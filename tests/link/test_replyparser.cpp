// The reply parser on its own: pieces of received text in, typed replies out.
#include "ReplyParser.h"

#include <gtest/gtest.h>

using namespace ReplyParser;

namespace {

// One received chunk and the pieces splitReplies must cut it into; a cut falls only where a CR or
// LF is followed by some other character.
struct SplitCase
{
    const char* name;
    QByteArray chunk;
    QList<QByteArray> pieces;
};

// Consecutive line ends stay in one piece ("\r\n\r\n"), two replies with no line end between them
// are not separated, and an empty chunk yields one empty piece rather than none.
const SplitCase SplitCases[] = {
    { "Empty", "", { "" } },
    { "OneReply", "$FREQ=098.500\r\n", { "$FREQ=098.500\r\n" } },
    { "CutAfterCr", "$FREQ=098.500\r$ZONE=3\r", { "$FREQ=098.500\r", "$ZONE=3\r" } },
    { "CutAfterLf", "#PAR\n#PS\n", { "#PAR\n", "#PS\n" } },
    { "TextBeforeFirstCutIsAPiece", "noise\r\n$VOL=55\r\n", { "noise\r\n", "$VOL=55\r\n" } },
    { "NoCutInsideALine", "$FREQ=098.500$UV=123412\r\n", { "$FREQ=098.500$UV=123412\r\n" } },
    { "NoCutAtTheStart", "$PR=1\r\n", { "$PR=1\r\n" } },
    { "EmptyLinesStay", "\r\n\r\n$MODE=2\r\n", { "\r\n\r\n", "$MODE=2\r\n" } },
};

class Split : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(Split, CutsBeforeLineStarts)
{
    EXPECT_EQ(splitReplies(GetParam().chunk), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(
    ReplyParser, Split, ::testing::ValuesIn(SplitCases), [](const auto& info) { return std::string(info.param.name); });

// chunkText stops at the first zero byte, so the 9-byte chunk "$CON\0NECT" gives "$CON";
// isHandshake finds "$CONNECT" anywhere in the text, and hasHardwareReply finds "$HW=" after other
// text.
TEST(ReplyParser, ChunkTextEndsAtZeroByte)
{
    EXPECT_EQ(chunkText(QByteArray("$CON\0NECT", 9)), "$CON");
    EXPECT_EQ(chunkText("$CONNECT\r\n"), "$CONNECT\r\n");
    EXPECT_TRUE(isHandshake("xx$CONNECT"));
    EXPECT_FALSE(isHandshake("$CONNEC"));
    EXPECT_TRUE(hasHardwareReply("$FREQ=?\r\n$HW=x"));
}

// Each kind is reported once and in the parser's own order, not the text's: "$ZONE" comes first in
// the text but Status is listed first, and two "$FREQ=" give one Frequency; keys need both "$" and
// "=", and "#PR" and "#MODE" are not acknowledgements.
TEST(ReplyParser, KeysInTestOrderEachOnce)
{
    EXPECT_EQ(repliesIn("$ZONE=3$FREQ=1$FREQ=2$MESS="),
        (QList<ReplyKind> { ReplyKind::Status, ReplyKind::Frequency, ReplyKind::Zone }));
    EXPECT_EQ(repliesIn("$PS3=ABCDEFGH"), QList<ReplyKind> { ReplyKind::SchemeId });
    EXPECT_TRUE(repliesIn("#FREQ #PS FREQ= $FREQ").isEmpty());
    EXPECT_EQ(acknowledgementsIn("#PS #PAR #ONE #OFF"),
        (QList<Acknowledgement> { Acknowledgement::SwitchedOff, Acknowledgement::SwitchedOn,
            Acknowledgement::SchemeApplied, Acknowledgement::SchemeIdSet }));
    EXPECT_TRUE(acknowledgementsIn("$PR=1 #PR #MODE").isEmpty());
}

TEST(ReplyParser, LengthConditionsOnTheValue)
{
    // Each value is everything after the first "=", line ends included.
    EXPECT_FALSE(frequency("$FREQ=098.500"));
    // The value "098.500\r" is eight characters and is accepted; 98.5 comes back as 985000, ten
    // thousand per unit, while the seven-character value without CR is refused.
    EXPECT_EQ(frequency("$FREQ=098.500\r"), 985000);
    EXPECT_EQ(frequency("$FREQ=-98.500\r"), -985000);
    // A value that does not read as a number gives 0 here, whereas preEmphasisCode and zone give
    // -1.
    EXPECT_EQ(frequency("$FREQ=98.5 xx\r"), 0);
    // Pre-emphasis needs CR LF after its digit: "1\r" is refused and "1\r\n" accepted.
    EXPECT_FALSE(preEmphasisCode("$PR=1\r"));
    EXPECT_EQ(preEmphasisCode("$PR=1\r\n"), 1);
    EXPECT_EQ(preEmphasisCode("$PR=x\r\n"), -1);
    EXPECT_FALSE(volume("$VOL=55\r\n\r\n"));
    EXPECT_EQ(volume("$VOL= 5\r\n"), 5);
    EXPECT_FALSE(stereoMode("$MODE=2"));
    EXPECT_EQ(stereoMode("$MODE=2\r\n"), 2);
    EXPECT_FALSE(zone("$ZONE=3"));
    EXPECT_EQ(zone("$ZONE=3\r"), 3);
    EXPECT_EQ(zone("$ZONE=A\r"), -1);
    // The scheme ID value must be eight characters long: seven are refused, and "ABCDEFGH" is
    // returned as it stands.
    EXPECT_FALSE(schemeId("$PS3=ABCDEFG"));
    EXPECT_EQ(schemeId("$PS3=ABCDEFGH"), QString("ABCDEFGH"));
    EXPECT_FALSE(status("$MESS"));
}

TEST(ReplyParser, StatusFields)
{
    // The 14 digits split as 25 | 0305 | 0012 | 1 | 1 | 1 | 0, and both powers come back scaled by
    // 1000: 305 gives 305000 and 12 gives 12000.
    const std::optional<StatusReply> reply = status("$MESS=25030500121110\r\n");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->temperature, 25);
    EXPECT_EQ(reply->forwardPower, 305000);
    EXPECT_EQ(reply->reflectedPower, 12000);
    EXPECT_EQ(reply->alarmCode, 1);
    EXPECT_EQ(reply->pllState, 1);
    EXPECT_EQ(reply->txState, 1);
    EXPECT_EQ(reply->rdsState, 0);
}

TEST(ReplyParser, HardwarePositionsCountInTheWholeReply)
{
    // The value is read at fixed positions counted from the start of the whole reply, "$HW="
    // included, and the reply is refused without its CR LF.
    EXPECT_FALSE(hardware("$HW=RFPA-T50V2.1.0  100501"));
    const std::optional<HardwareReply> reply = hardware("$HW=RFPA-T50V2.1.0  100501\r\n");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->machineName, "RFPA-T50");
    EXPECT_EQ(reply->versionCode, "100501");
    EXPECT_EQ(reply->maxPower, 50);
    EXPECT_EQ(reply->freqMin, 875);
    EXPECT_EQ(reply->freqMax, 1080);
    // A version code of "000309" is still accepted but leaves freqMax at 0.
    const std::optional<HardwareReply> unknownBand = hardware("$HW=RFPA-T50V2.1.0  000309\r\n");
    ASSERT_TRUE(unknownBand);
    EXPECT_EQ(unknownBand->freqMax, 0);
}

TEST(ReplyParser, VersionReply)
{
    // Nine characters after "1-050" are needed: eight x's are refused, nine accepted.
    EXPECT_FALSE(version("$VER=1-050xxxxx\r"));
    const std::optional<VersionReply> reply = version("$VER=1-050xxxxxx\r");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->maxPower, 50);
    EXPECT_TRUE(reply->zones);
}

} // namespace
