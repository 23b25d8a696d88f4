/*
 * Turns a day rule into the words the calendar window and the record show, each piece taken
 * through GetLangText with its text number and Chinese wording, so both places read alike.
 */
#include "CalendarTexts.h"

#include "CalendarFile.h"
#include "LangText.h"

#include <utility>

QString CalendarTexts::weekdayName(int weekday)
{
    // Indexed by weekday minus one: weekday 1 reads the first pair, Monday's text number and
    // wording.
    static const std::pair<int, const char16_t*> kDays[7] = { { 10602, u"星期一" }, { 10603, u"星期二" },
        { 10604, u"星期三" }, { 10605, u"星期四" }, { 10606, u"星期五" }, { 10607, u"星期六" }, { 10608, u"星期日" } };
    // A weekday outside 1 to 7 gets an empty name instead of an index past the table.
    if (weekday < 1 || weekday > 7)
        return {};
    return GetLangText(kDays[weekday - 1].first, QString::fromUtf16(kDays[weekday - 1].second));
}

QString CalendarTexts::kind(const DayRule& rule)
{
    if (rule.isNoBroadcast())
        return GetLangText(10970, QStringLiteral("不播音"));
    return GetLangText(10971, QStringLiteral("按%1播音")).arg(weekdayName(rule.runsAs));
}

QString CalendarTexts::ruleToday(const DayRule& rule)
{
    return kind(rule) + GetLangText(10972, QStringLiteral("：")) + rule.name;
}

QString CalendarTexts::recordEvent(const DayRule& rule)
{
    if (rule.isNoBroadcast())
        return GetLangText(11005, QStringLiteral("不播音：%1")).arg(rule.name);
    return GetLangText(11006, QStringLiteral("按%1播音：%2")).arg(weekdayName(rule.runsAs), rule.name);
}

QString CalendarTexts::days(const DayRule& rule)
{
    const QString text = rule.days.text();
    // Every-year spans get a suffix, so "10-01..10-07" is not mistaken for a dated span.
    return rule.days.everyYear() ? text + GetLangText(10973, QStringLiteral("（每年）")) : text;
}
