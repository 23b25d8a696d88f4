// The dead-air detector against a fake level and a settable tick: stretches of sound, silence, pause
// or fade, and the changes it reports with their ticks.
#include "DeadAirDetector.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr quint32 kLimitMs = 15000;
constexpr quint32 kTickMs = 30;
constexpr float kSound = 0.1f;
constexpr float kQuiet = 0.005f; // -46 dBFS

struct Stretch
{
    quint32 ms;
    bool expected; // a plan on air or playback running; false while paused, stopped or fading
    float peak;
};

struct Case
{
    const char* name;
    quint32 startTick;
    std::vector<Stretch> stretches;
    std::vector<std::string> changes; // "Began@ms" etc., ms from the start
};

const char* nameOf(DeadAirDetector::Change change)
{
    switch (change) {
    case DeadAirDetector::Change::Began:
        return "Began";
    case DeadAirDetector::Change::StillSilent:
        return "StillSilent";
    case DeadAirDetector::Change::Cleared:
        return "Cleared";
    case DeadAirDetector::Change::None:
        break;
    }
    return "None";
}

class DeadAir : public testing::TestWithParam<Case>
{
};

TEST_P(DeadAir, ReportsChanges)
{
    const Case& c = GetParam();
    DeadAirDetector detector(kLimitMs);
    std::vector<std::string> changes;
    quint32 ms = 0;
    for (const Stretch& s : c.stretches) {
        for (quint32 end = ms + s.ms; ms < end; ms += kTickMs) {
            const auto change = detector.step(s.expected, s.peak, c.startTick + ms);
            if (change != DeadAirDetector::Change::None)
                changes.push_back(std::string(nameOf(change)) + "@" + std::to_string(ms));
        }
    }
    EXPECT_EQ(changes, c.changes);
}

// Silence starts at the first silent tick; dead air is a silence longer than the limit.
INSTANTIATE_TEST_SUITE_P(Cases, DeadAir,
    testing::Values(Case { "justUnderTheLimit", 0, { { 15030, true, 0 }, { 3000, true, kSound } }, {} },
        Case {
            "justOverTheLimit", 0, { { 15060, true, 0 }, { 3000, true, kSound } }, { "Began@15030", "Cleared@15060" } },
        Case { "quietButNotSilent", 0, { { 20000, true, 0.006f } }, {} },
        Case { "belowMinus45dB", 0, { { 16000, true, kQuiet } }, { "Began@15030" } },
        Case { "soundReturns", 0, { { 990, true, kSound }, { 20010, true, 0 }, { 990, true, kSound } },
            { "Began@16020", "Cleared@21000" } },
        Case { "fadeIsNotWatched", 0, { { 5000, true, kSound }, { 20000, false, 0 }, { 1000, true, kSound } }, {} },
        Case { "pauseRestartsTheSilence", 0, { { 10000, true, 0 }, { 10000, false, 0 }, { 10000, true, 0 } }, {} },
        Case { "stopEndsDeadAir", 0, { { 16000, true, 0 }, { 1000, false, 0 } }, { "Began@15030", "Cleared@16020" } },
        // A stream that stalls sends nothing: the output's peak stays 0 while playback runs.
        Case { "stalledStream", 0, { { 5000, true, kSound }, { 31000, true, 0 } },
            { "Began@20040", "StillSilent@35070" } },
        Case { "acrossTheTickWrap", 0xFFFFF000u, { { 16000, true, 0 }, { 30, true, kSound } },
            { "Began@15030", "Cleared@16020" } }),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
