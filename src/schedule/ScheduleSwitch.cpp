#include "ScheduleSwitch.h"

#include "Globals.h"
#include "LangText.h"
#include "Settings.h"

bool ScheduleSwitch::load()
{
    ScheduleEnabled = ReadSetting({}, QStringLiteral("SONG"), QStringLiteral("Start"), QStringLiteral("0")) == u"1";
    return ScheduleEnabled;
}

void ScheduleSwitch::toggle()
{
    ScheduleEnabled = !ScheduleEnabled;
    WriteSetting({}, QStringLiteral("SONG"), QStringLiteral("Start"),
        ScheduleEnabled ? QStringLiteral("1") : QStringLiteral("0"));
}

QString ScheduleSwitch::caption()
{
    return ScheduleEnabled ? GetLangText(10115, QStringLiteral("停止计划"))
                           : GetLangText(10090, QStringLiteral("启动计划"));
}
