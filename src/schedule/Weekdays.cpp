#include "Weekdays.h"

#include "LangText.h"

#include <utility>

int Weekdays::bit(const QDate& date)
{
    return 1 << (date.dayOfWeek() - 1);
}

QString Weekdays::text(int mask)
{
    // Every text id written out, so that a search of the sources finds each one.
    static const std::pair<int, const char16_t*> kDays[7] = { { 10100, u"一" }, { 10101, u"二" }, { 10102, u"三" },
        { 10103, u"四" }, { 10104, u"五" }, { 10105, u"六" }, { 10106, u"日" } };
    QString result;
    for (int day = 0; day < 7; ++day) {
        if (mask & (1 << day))
            result += GetLangText(kDays[day].first, QString::fromUtf16(kDays[day].second));
    }
    return result;
}
