#include "IcsImport.h"

#include "LangText.h"

#include <QFile>

#include <libical/ical.h>
#include <memory>

namespace {
struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

QDate dateOf(const icaltimetype& time)
{
    return QDate(time.year, time.month, time.day);
}

// Every year with nothing more to it (no count, end, interval or selection of days): a date's holiday.
bool repeatsEveryYear(const icalrecurrencetype& rule)
{
    return rule.freq == ICAL_YEARLY_RECURRENCE && rule.interval <= 1 && rule.count == 0
        && icaltime_is_null_time(rule.until) && rule.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX
        && rule.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_year_day[0] == ICAL_RECURRENCE_ARRAY_MAX
        && rule.by_week_no[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX
        && rule.by_set_pos[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// The event as a rule without broadcast; false for a timed or otherwise repeated event.
bool readEvent(icalcomponent* event, DayRule* rule)
{
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start) || !start.is_date)
        return false;
    bool everyYear = false;
    if (icalproperty* repeat = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)) {
        if (!repeatsEveryYear(icalproperty_get_rrule(repeat)))
            return false;
        everyYear = true;
    }
    const QDate first = dateOf(start);
    // An all-day event's end is the day after its last; without one it lasts its first day.
    const icaltimetype end = icalcomponent_get_dtend(event);
    QDate last = icaltime_is_null_time(end) ? first : dateOf(end).addDays(-1);
    if (!last.isValid() || last < first)
        last = first;
    // Every year, an event longer than a year would hold every day: keep it to its first year.
    if (everyYear && first.daysTo(last) >= 365)
        last = first.addYears(1).addDays(-1);
    rule->days = DateSpan(first, last, everyYear);
    rule->runsAs = 0;
    rule->name = QString::fromUtf8(icalcomponent_get_summary(event)).simplified();
    return rule->days.isValid();
}

void readEvents(icalcomponent* calendar, IcsImport::Result& result)
{
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        DayRule rule;
        if (readEvent(event, &rule))
            result.rules.append(rule);
        else
            ++result.leftOut;
    }
}
} // namespace

IcsImport::Result IcsImport::read(const QByteArray& bytes)
{
    Result result;
    icalerror_set_errors_are_fatal(0);
    // libical reads any text it is given; only a text that begins as iCalendar is taken for one. Some
    // editors start a UTF-8 file with a byte order mark, which libical does not expect.
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const bool looksLikeICalendar = text.trimmed().left(15).toUpper() == "BEGIN:VCALENDAR";
    const Component root(looksLikeICalendar ? icalparser_parse_string(text.constData()) : nullptr);
    if (!root
        || (icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT
            && icalcomponent_isa(root.get()) != ICAL_XROOT_COMPONENT)) {
        result.error = GetLangText(10962, QStringLiteral("这不是iCalendar日历文件，没有导入任何日期。"));
        return result;
    }
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        readEvents(root.get(), result);
    } else {
        for (icalcomponent* calendar = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             calendar; calendar = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            readEvents(calendar, result);
    }
    if (result.rules.isEmpty())
        result.error = GetLangText(10963, QStringLiteral("日历文件中没有全天的日期，没有导入任何日期。"));
    return result;
}

IcsImport::Result IcsImport::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Result result;
        result.error = GetLangText(10964, QStringLiteral("无法读取文件：")) + path;
        return result;
    }
    return read(file.readAll());
}
