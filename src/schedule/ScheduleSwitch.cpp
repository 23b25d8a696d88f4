/*
 * Holds the schedule switch in memory and mirrors it to [SONG] Start; load reads it and toggle
 * flips and writes it back.
 */
#include "ScheduleSwitch.h"

#include "LangText.h"
#include "Settings.h"

bool ScheduleSwitch::load()
{
    // A missing key reads as "0", and only the exact text "1" counts as on.
    m_on = ReadSetting({}, QStringLiteral("SONG"), QStringLiteral("Start"), QStringLiteral("0")) == u"1";
    return m_on;
}

void ScheduleSwitch::toggle()
{
    m_on = !m_on;
    WriteSetting({}, QStringLiteral("SONG"), QStringLiteral("Start"), m_on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString ScheduleSwitch::caption() const
{
    return m_on ? GetLangText(10115, QStringLiteral("停止计划")) : GetLangText(10090, QStringLiteral("启动计划"));
}
