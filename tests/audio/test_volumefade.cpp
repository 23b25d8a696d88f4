// The ten-step fade against a volume that only stores what is set: the step from the starting volume,
// the volumes set, and that every step is followed by its pause.
#include "VolumeFade.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Case
{
    const char* name;
    quint32 volume;
    quint32 step;
    std::vector<std::string> calls; // "set N" and "pause", in order
};

std::vector<std::string> stepsOf(std::vector<quint32> volumes)
{
    std::vector<std::string> calls;
    for (quint32 v : volumes) {
        calls.push_back("set " + std::to_string(v));
        calls.push_back("pause");
    }
    return calls;
}

class Fade : public testing::TestWithParam<Case>
{
};

TEST_P(Fade, StepsDownTenTimesNeverBelowZero)
{
    const Case& c = GetParam();
    EXPECT_EQ(VolumeFade::step(c.volume), c.step);
    quint32 volume = c.volume;
    std::vector<std::string> calls;
    VolumeFade::fadeOut([&] { return volume; },
        [&](quint32 v) {
            volume = v;
            calls.push_back("set " + std::to_string(v));
        },
        [&] { calls.push_back("pause"); });
    EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fade,
    testing::Values(Case { "from100", 100, 10, stepsOf({ 90, 80, 70, 60, 50, 40, 30, 20, 10, 0 }) },
        // 25.5 goes to the even 26; the tenth step would go below 0 and, taken unsigned, to full volume.
        Case { "from255", 255, 26, stepsOf({ 229, 203, 177, 151, 125, 99, 73, 47, 21, 0 }) },
        Case { "halfToEvenDown", 25, 2, stepsOf({ 23, 21, 19, 17, 15, 13, 11, 9, 7, 5 }) },
        Case { "halfToEvenUp", 15, 2, stepsOf({ 13, 11, 9, 7, 5, 3, 1, 0, 0, 0 }) },
        Case { "aboveHalf", 6, 1, stepsOf({ 5, 4, 3, 2, 1, 0, 0, 0, 0, 0 }) },
        Case { "stepZero", 4, 0, stepsOf(std::vector<quint32>(10, 4)) },
        Case { "silent", 0, 0, stepsOf(std::vector<quint32>(10, 0)) },
        Case { "largest", 4294967295u, 429496730,
            stepsOf({ 3865470565u, 3435973835u, 3006477105u, 2576980375u, 2147483645u, 1717986915u, 1288490185u,
                858993455u, 429496725u, 0 }) }),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Fade, ReadsTheVolumeAnewForEachStep)
{
    // An engine that keeps volumes only in steps of 4: the fade goes on from what the engine holds.
    quint32 volume = 100;
    std::vector<quint32> held;
    VolumeFade::fadeOut([&] { return volume; },
        [&](quint32 v) {
            volume = v / 4 * 4;
            held.push_back(volume);
        },
        [] {});
    EXPECT_EQ(held, (std::vector<quint32> { 88, 76, 64, 52, 40, 28, 16, 4, 0, 0 }));
}
} // namespace
