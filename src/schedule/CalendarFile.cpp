/*
 * Reads and writes the calendar as GBK text. Lines starting with ';' are comments. A [Days] line
 * is "from,to,kind,name" and becomes a DayRule, and a [Plans] line is "list,from,to" and becomes a
 * season. parse is all or nothing: the first line that fails stops it and names that line, and the
 * caller's content is not touched. serialize writes header comments, the rules in list order and
 * the plans sorted by name, using the same syntax parse accepts.
 */
#include "CalendarFile.h"

#include "Gbk.h"
#include "LangText.h"
#include "PlaylistStore.h"

#include <algorithm>

namespace {
// A weekday's number is its index plus 1, the same number runsAs holds.
const char* const kWeekdays[7] = { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };
const QString kDays = QStringLiteral("[Days]");
const QString kPlans = QStringLiteral("[Plans]");
const QString kOff = QStringLiteral("off");

// Both ends of one kind; an invalid span for anything else.
DateSpan readSpan(const QString& from, const QString& to)
{
    bool fromEveryYear = false;
    bool toEveryYear = false;
    const QDate start = DateSpan::parseDate(from, &fromEveryYear);
    const QDate end = DateSpan::parseDate(to, &toEveryYear);
    // Mixing an every-year "mm-dd" end with a full date gives an invalid span. Whether each date
    // is valid is left to DateSpan.
    if (fromEveryYear != toEveryYear)
        return {};
    return DateSpan(start, end, fromEveryYear);
}

// 1 … 7 for a weekday name (any letter case), 0 for "off", -1 for anything else.
int readKind(const QString& text)
{
    // Surrounding spaces and letter case do not matter: " sunday " gives 7.
    const QString kind = text.trimmed();
    if (kind.compare(kOff, Qt::CaseInsensitive) == 0)
        return 0;
    for (int day = 0; day < 7; ++day) {
        if (kind.compare(QLatin1String(kWeekdays[day]), Qt::CaseInsensitive) == 0)
            return day + 1;
    }
    return -1;
}

bool readRule(const QString& line, QList<DayRule>& rules)
{
    const QStringList fields = line.split(u',');
    if (fields.size() < 4)
        return false;
    DayRule rule;
    rule.days = readSpan(fields[0], fields[1]);
    rule.runsAs = readKind(fields[2]);
    // The name is taken with section rather than fields[3], so it can contain commas:
    // "a,b,Monday,x,y" gets the name "x,y". An empty name is accepted.
    rule.name = line.section(u',', 3).trimmed();
    if (!rule.days.isValid() || rule.runsAs < 0)
        return false;
    rules.append(rule);
    return true;
}

bool readSeason(const QString& line, QHash<QString, DateSpan>& seasons)
{
    const QStringList fields = line.split(u',');
    if (fields.size() != 3)
        return false;
    const QString listName = fields[0].trimmed();
    const DateSpan span = readSpan(fields[1], fields[2]);
    // A second line for the same list fails the whole file instead of overwriting the first. The
    // name must pass PlaylistStore::isPlanListName.
    if (!PlaylistStore::isPlanListName(listName) || !span.isValid() || seasons.contains(listName))
        return false;
    seasons.insert(listName, span);
    return true;
}
} // namespace

QString CalendarFile::weekdayName(int weekday)
{
    // Numbers outside 1 to 7, including 0, give an empty string.
    return weekday >= 1 && weekday <= 7 ? QLatin1String(kWeekdays[weekday - 1]) : QString();
}

bool CalendarFile::parse(const QByteArray& bytes, CalendarContent& content, QString* error)
{
    enum class Section { None, Days, Plans } section = Section::None;
    CalendarContent read;
    // Lines are split on '\n' only. The trimmed() below removes the '\r' of CRLF endings.
    const QStringList lines = gbk::decode(bytes).split(u'\n');
    for (int number = 1; number <= lines.size(); ++number) {
        const QString line = lines[number - 1].trimmed();
        bool ok = true;
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // Section headers match in any letter case. A data line before any header fails.
        if (line.compare(kDays, Qt::CaseInsensitive) == 0)
            section = Section::Days;
        else if (line.compare(kPlans, Qt::CaseInsensitive) == 0)
            section = Section::Plans;
        else if (section == Section::Days)
            ok = readRule(line, read.rules);
        else if (section == Section::Plans)
            ok = readSeason(line, read.seasons);
        else
            ok = false;
        if (!ok) {
            if (error) {
                *error = GetLangText(10960, QStringLiteral("日历文件第%1行有误，日历未使用：%2"))
                             .arg(number)
                             .arg(line.left(80));
            }
            return false;
        }
    }
    content = std::move(read);
    return true;
}

QByteArray CalendarFile::serialize(const CalendarContent& content)
{
    QStringList lines {
        QStringLiteral("; The broadcast calendar of rfpa-console. Dates are yyyy-mm-dd, or mm-dd for every year."),
        QStringLiteral("; [Days]: from,to,off (no broadcast) or the weekday the days run as (Monday..Sunday),name"),
        QStringLiteral("; [Plans]: the plan's song list name,from,to: the days on which that plan runs"),
        kDays,
    };
    for (const DayRule& rule : content.rules) {
        // Rules for which isNoBroadcast holds are written as "off"; readKind reads them back as 0.
        const QString kind = rule.isNoBroadcast() ? kOff : weekdayName(rule.runsAs);
        lines << rule.days.fromText() + u',' + rule.days.toText() + u',' + kind + u',' + rule.name;
    }
    lines << kPlans;
    QStringList plans = content.seasons.keys();
    // Sorting keeps the file the same for the same content, whatever order the hash holds.
    std::sort(plans.begin(), plans.end());
    for (const QString& plan : plans) {
        const DateSpan& span = content.seasons[plan];
        lines << plan + u',' + span.fromText() + u',' + span.toText();
    }
    // Every line ends with CRLF, the last one included, and the text is encoded back to GBK.
    return gbk::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}
