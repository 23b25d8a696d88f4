#include "EqualiserPresets.h"

#include "LangText.h"
#include "Settings.h"

namespace {

struct Preset
{
    const char* caption;
    const char* values;
};

// Applied exactly as listed, also where a name suggests the opposite slope ("重低" lowers the low bands).
// clang-format off
constexpr Preset kPresets[EqualiserPresets::Count] = {
    {"自定义", ""},
    {"推荐配置", "0,0,0,0,0,0,0,0,0,0"},
    {"流行", "-4,-2,0,2,6,5,3,1,0,-3"},
    {"蓝调", "0,-4,-6,-2,0,2,0,-4,-6,-8"},
    {"摇滚", "-7,-4,4,-5,-6,2,-2,-6,-8,-9"},
    {"慢歌", "-7,-4,-1,2,4,1,-4,-6,-8,-9"},
    {"爵士", "0,0,0,-5,-5,-5,0,-2,-4,-5"},
    {"古典", "0,0,0,0,0,0,4,4,4,6"},
    {"舞曲", "-5,-4,-3,0,0,5,8,8,0,0"},
    {"重低", "-8,-7,-7,-7,-5,2,7,10,10,10"},
    {"电子", "-5,-4,0,5,5,0,-5,-6,-6,-6"},
    {"重高", "7,7,7,7,0,-4,-8,-11,-12,-12"},
    {"清新", "1,-2,-4,-5,-3,1,2,2,2,2"},
    {"混响", "-7,-7,-4,-4,0,4,4,4,0,0"},
    {"瑞格", "0,0,0,0,4,0,-4,-4,0,0"},
};
// clang-format on

constexpr int kFirstTextId = 10056;
const QString kSection = QStringLiteral("SONG");
const QString kCustomKey = QStringLiteral("自定义");
const QString kFlatCurve = QStringLiteral("0,0,0,0,0,0,0,0,0,0");

} // namespace

namespace EqualiserPresets {

QString caption(int index)
{
    if (index < 0 || index >= Count)
        return {};
    return GetLangText(kFirstTextId + index, QString::fromUtf8(kPresets[index].caption));
}

QString values(int index)
{
    if (index <= Custom || index >= Count)
        return {};
    return QString::fromLatin1(kPresets[index].values);
}

QString readCustomCurve()
{
    return ReadSetting({}, kSection, kCustomKey, kFlatCurve);
}

bool writeCustomCurve(const QString& curve)
{
    return WriteSetting({}, kSection, kCustomKey, curve);
}

} // namespace EqualiserPresets
