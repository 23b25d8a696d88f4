/*
 * Holds the preset table and reads and writes the custom curve. caption and values index the same
 * table. Entry 0 has empty values, so its curve comes instead from the settings under [SONG] 自定义,
 * the key that readCustomCurve and writeCustomCurve share.
 */
#include "EqualiserPresets.h"

#include "LangText.h"
#include "Settings.h"

namespace {

// One preset-box entry: a language text id, its default caption, and its ten values as text.
struct Preset
{
    int textId;
    const char* caption;
    const char* values;
};

// Applied exactly as listed, also where a name suggests the opposite slope ("重低" lowers the low bands).
// clang-format off
constexpr Preset kPresets[EqualiserPresets::Count] = {
    {10056, "自定义", ""},
    {10057, "推荐配置", "0,0,0,0,0,0,0,0,0,0"},
    {10058, "流行", "-4,-2,0,2,6,5,3,1,0,-3"},
    {10059, "蓝调", "0,-4,-6,-2,0,2,0,-4,-6,-8"},
    {10060, "摇滚", "-7,-4,4,-5,-6,2,-2,-6,-8,-9"},
    {10061, "慢歌", "-7,-4,-1,2,4,1,-4,-6,-8,-9"},
    {10062, "爵士", "0,0,0,-5,-5,-5,0,-2,-4,-5"},
    {10063, "古典", "0,0,0,0,0,0,4,4,4,6"},
    {10064, "舞曲", "-5,-4,-3,0,0,5,8,8,0,0"},
    {10065, "重低", "-8,-7,-7,-7,-5,2,7,10,10,10"},
    {10066, "电子", "-5,-4,0,5,5,0,-5,-6,-6,-6"},
    {10067, "重高", "7,7,7,7,0,-4,-8,-11,-12,-12"},
    {10068, "清新", "1,-2,-4,-5,-3,1,2,2,2,2"},
    {10069, "混响", "-7,-7,-4,-4,0,4,4,4,0,0"},
    {10070, "瑞格", "0,0,0,0,4,0,-4,-4,0,0"},
};
// clang-format on

const QString kSection = QStringLiteral("SONG");
// The same key is used for both reading and writing, so a stored curve is what 自定义 reads back.
const QString kCustomKey = QStringLiteral("自定义");
// The read default when nothing is stored: a flat curve, the same as 推荐配置.
const QString kFlatCurve = QStringLiteral("0,0,0,0,0,0,0,0,0,0");

} // namespace

namespace EqualiserPresets {

QString caption(int index)
{
    if (index < 0 || index >= Count)
        return {};
    return GetLangText(kPresets[index].textId, QString::fromUtf8(kPresets[index].caption));
}

QString values(int index)
{
    // index <= Custom rules out entry 0 and any negative index; entry 0's values come from
    // readCustomCurve instead.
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
