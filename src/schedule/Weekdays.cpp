#include "Weekdays.h"

#include "LangText.h"

int Weekdays::bit(const QDate& date)
{
    return 1 << (date.dayOfWeek() - 1);
}

QString Weekdays::text(int mask)
{
    static const char16_t* const kDays[7] = { u"一", u"二", u"三", u"四", u"五", u"六", u"日" };
    QString result;
    for (int day = 0; day < 7; ++day) {
        if (mask & (1 << day))
            result += GetLangText(10100 + day, QString::fromUtf16(kDays[day]));
    }
    return result;
}
