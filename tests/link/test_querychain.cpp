// The query chain on its own: which question follows which reply.
#include "QueryChain.h"

#include <gtest/gtest.h>

using ReplyParser::ReplyKind;

namespace {

// One row of the table: a reply kind, the status known when that reply arrives, whether the link
// is busy, and the question QueryChain::after must return for them; an empty question means the
// chain stops there.
struct ChainCase
{
    const char* name;
    ReplyKind kind;
    TTransmitterStatus status;
    bool busy;
    QString question;
};

// A status with MachineName set; the cases show that a known name stops both a Status and a
// StereoMode reply from asking anything further.
TTransmitterStatus named()
{
    TTransmitterStatus s;
    s.MachineName = "RFPA-T50";
    return s;
}

// HwInfoReceived set, so a Status reply moves on to the frequency question instead of asking for
// the hardware again.
TTransmitterStatus hardwareKnown()
{
    TTransmitterStatus s;
    s.HwInfoReceived = true;
    return s;
}

// A status with only the active scheme and its ID filled in; the cases use -1 for no active
// scheme.
TTransmitterStatus scheme(int active, const QString& id)
{
    TTransmitterStatus s;
    s.ActiveScheme = active;
    s.IdName = id;
    return s;
}

// Read in order, the cases trace the chain Version → $FREQ → $UV → $VOL → $PR → $MODE → $HW,
// ending after Hardware; being busy stops each link except Zone, which still asks for the active
// scheme's ID, e.g. scheme 9 gives "$PS9=?".
const ChainCase ChainCases[] = {
    { "StatusAsksHardwareFirst", ReplyKind::Status, {}, false, "$HW=?" },
    { "StatusAsksFrequencyOnceHardwareRead", ReplyKind::Status, hardwareKnown(), false, "$FREQ=?" },
    { "StatusNothingWhenNamed", ReplyKind::Status, named(), false, "" },
    { "VersionAsksFrequency", ReplyKind::Version, {}, false, "$FREQ=?" },
    { "FrequencyAsksLevels", ReplyKind::Frequency, {}, false, "$UV=?" },
    { "LevelsAskVolume", ReplyKind::Levels, {}, false, "$VOL=?" },
    { "VolumeAsksPreEmphasis", ReplyKind::Volume, {}, false, "$PR=?" },
    { "PreEmphasisAsksMode", ReplyKind::PreEmphasis, {}, false, "$MODE=?" },
    { "ModeAsksHardware", ReplyKind::StereoMode, {}, false, "$HW=?" },
    { "ModeNothingWhenNamed", ReplyKind::StereoMode, named(), false, "" },
    { "HardwareEndsTheChain", ReplyKind::Hardware, {}, false, "" },
    { "BusyHoldsTheChain", ReplyKind::Frequency, {}, true, "" },
    { "BusyHoldsTheHardwareQuestion", ReplyKind::Status, {}, true, "" },
    { "ZoneAsksTheSchemeId", ReplyKind::Zone, scheme(3, {}), false, "$PS3=?" },
    { "ZoneAsksTheSchemeIdEvenWhenBusy", ReplyKind::Zone, scheme(9, {}), true, "$PS9=?" },
    { "ZoneNothingWhenIdKnown", ReplyKind::Zone, scheme(3, "CAMPUS03"), false, "" },
    { "ZoneNothingWithoutScheme", ReplyKind::Zone, scheme(-1, {}), false, "" },
    { "SchemeIdEndsTheChain", ReplyKind::SchemeId, scheme(3, {}), false, "" },
};

class Chain : public ::testing::TestWithParam<ChainCase>
{
};

TEST_P(Chain, NextQuestion)
{
    const ChainCase& c = GetParam();
    EXPECT_EQ(QueryChain::after(c.kind, c.status, c.busy), c.question);
}

// Each case's name becomes its test name, so names must stay unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(
    QueryChain, Chain, ::testing::ValuesIn(ChainCases), [](const auto& info) { return std::string(info.param.name); });

// The first call on a chain object uses up its one zone question: with no active scheme it returns
// "$ZONE=?", and once that call is made, even with a known scheme, later calls return nothing; a
// chain built with true never asks.
TEST(QueryChain, ZoneQuestionOncePerChunkWhileSchemeUnknown)
{
    QueryChain chain(false);
    EXPECT_EQ(chain.zoneQuestion(scheme(-1, {})), "$ZONE=?");
    EXPECT_EQ(chain.zoneQuestion(scheme(-1, {})), "");

    QueryChain known(false);
    EXPECT_EQ(known.zoneQuestion(scheme(2, {})), "");
    EXPECT_EQ(known.zoneQuestion(scheme(-1, {})), "");

    QueryChain hardwareChunk(true);
    EXPECT_EQ(hardwareChunk.zoneQuestion(scheme(-1, {})), "");
}

} // namespace
