#pragma once

#include <QString>

struct DayRule;

// The broadcast calendar's words in the operator's language, shared by its window and the record.
namespace CalendarTexts {
// "星期一" … "星期日" for 1 … 7.
QString weekdayName(int weekday);
// "不播音", or "按星期一播音".
QString kind(const DayRule& rule);
// What a rule does to its days, with its name: "不播音：国庆节", "按星期一播音：调休上班".
QString ruleToday(const DayRule& rule);
// The record's event for a day the rule decides: "不播音：国庆节", "按星期一播音：调休上班".
QString recordEvent(const DayRule& rule);
// The rule's days: "10-01..10-07（每年）", "2026-09-27".
QString days(const DayRule& rule);
} // namespace CalendarTexts
