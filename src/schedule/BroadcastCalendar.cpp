/*
 * Holds the calendar content that CalendarFile reads, together with the fault that kept a file
 * from being used. Every change goes through contentChanged, which clears the memo and takes a new
 * revision. Then save runs, and changed is emitted after it. The queries build on one another:
 * runsOn asks weekdayOn, weekdayOn asks ruleOn, and ruleOn keeps a four-entry ring of past answers
 * before it falls back to sorting with rulesOn. Because that memo is mutable and has no lock, the
 * object is used from one thread only.
 */
#include "BroadcastCalendar.h"

#include "Clock.h"
#include "Globals.h"
#include "LangText.h"
#include "Utils.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <atomic>

namespace {
quint64 newRevision()
{
    // One counter is shared by every instance and stepped atomically, so two calendars never hold
    // the same revision.
    static std::atomic<quint64> last { 0 };
    return ++last;
}
} // namespace

BroadcastCalendar::BroadcastCalendar(QObject* parent)
    : QObject(parent)
    , m_revision(newRevision())
{
}

QString BroadcastCalendar::filePath()
{
    return SystemInfomation.PlayListDir + QStringLiteral("Broadcast_calendar.txt");
}

bool BroadcastCalendar::load(QString* error)
{
    // Content and fault are cleared first, so a file that fails leaves an empty calendar. A
    // missing file leaves no fault and returns true.
    m_content = {};
    m_fault.clear();
    QFile file(filePath());
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            m_fault = GetLangText(10961, QStringLiteral("日历文件无法读取，日历未使用：")) + file.errorString();
        } else {
            CalendarContent read;
            // Parsing fills a temporary, so a file that fails part of the way through never shows
            // up half read.
            if (CalendarFile::parse(file.readAll(), read, &m_fault))
                m_content = std::move(read);
        }
    }
    // The memo is cleared and changed is emitted on failure too, so listeners see the empty
    // calendar.
    contentChanged();
    emit changed();
    if (m_fault.isEmpty())
        return true;
    WriteErrorLog(2, m_fault + u' ' + filePath());
    if (error)
        *error = m_fault;
    return false;
}

QString BroadcastCalendar::damagedCopyPath() const
{
    return filePath() + u'.' + Clock::instance().now().toString(QStringLiteral("yyyyMMddHHmmss"))
        + QStringLiteral(".damaged");
}

bool BroadcastCalendar::setRules(const QList<DayRule>& rules, QString* error)
{
    // When nothing changed, nothing is written, the revision is kept and no signal is sent.
    if (rules == m_content.rules)
        return true;
    // Memory takes the change before save runs, so a failed save still leaves the calendar
    // changed, and changed is still emitted.
    m_content.rules = rules;
    contentChanged();
    const bool saved = save(error);
    emit changed();
    return saved;
}

bool BroadcastCalendar::setSeason(const QString& listName, const DateSpan& days, QString* error)
{
    if (season(listName) == days)
        return true;
    // An invalid span removes the entry, which means the plan runs all year.
    if (days.isValid())
        m_content.seasons.insert(listName, days);
    else
        m_content.seasons.remove(listName);
    contentChanged();
    const bool saved = save(error);
    emit changed();
    return saved;
}

bool BroadcastCalendar::save(QString* error)
{
    QDir().mkpath(SystemInfomation.PlayListDir);
    const QString path = filePath();
    // What the operator or an installer wrote stays readable beside the new file.
    if (isDamaged() && QFile::exists(path) && !QFile::rename(path, damagedCopyPath())) {
        if (error)
            *error = QStringLiteral("Cannot move the damaged file \"%1\" aside.").arg(path);
        return false;
    }
    m_fault.clear();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    const QByteArray bytes = CalendarFile::serialize(m_content);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

void BroadcastCalendar::contentChanged()
{
    // The cached answers depend on the rules. Reset entries hold invalid dates, which ruleOn never
    // serves.
    m_answers.fill({});
    m_revision = newRevision();
}

QList<int> BroadcastCalendar::rulesOn(QDate date) const
{
    QList<int> found;
    for (int i = 0; i < m_content.rules.size(); ++i) {
        if (m_content.rules[i].days.contains(date))
            found.append(i);
    }
    // A shorter span decides first: a one-day rule inside a seven-day rule wins. On equal length a
    // dated rule beats an every-year rule, and after that list order decides.
    auto decidesBefore = [this](int a, int b) {
        const DateSpan& x = m_content.rules[a].days;
        const DateSpan& y = m_content.rules[b].days;
        if (x.dayCount() != y.dayCount())
            return x.dayCount() < y.dayCount();
        if (x.everyYear() != y.everyYear())
            return !x.everyYear();
        return a < b;
    };
    std::sort(found.begin(), found.end(), decidesBefore);
    return found;
}

int BroadcastCalendar::ruleOn(QDate date) const
{
    for (const Answer& known : m_answers) {
        // Invalid dates are never served from the memo, but they are still worked out and stored.
        if (known.date == date && date.isValid())
            return known.rule;
    }
    const QList<int> found = rulesOn(date);
    const int rule = found.isEmpty() ? -1 : found.first();
    // The oldest entry is overwritten, and the index cycles through 0 to 3.
    m_answers[m_oldestAnswer] = { date, rule };
    m_oldestAnswer = (m_oldestAnswer + 1) % m_answers.size();
    return rule;
}

int BroadcastCalendar::weekdayOn(QDate date) const
{
    const int rule = ruleOn(date);
    // With no rule, QDate::dayOfWeek gives 1 to 7. A rule's runsAs can be 0, which means no
    // broadcast.
    return rule < 0 ? date.dayOfWeek() : m_content.rules[rule].runsAs;
}

bool BroadcastCalendar::runsOn(const QString& listName, quint32 weekdayMask, QDate date) const
{
    // The season lookup is skipped when no plan has a season.
    if (!m_content.seasons.isEmpty()) {
        const auto season = m_content.seasons.constFind(listName);
        if (season != m_content.seasons.cend()) {
            if (season->isOneDay())
                return season->from() == date;
            if (!season->contains(date))
                return false;
        }
    }
    const int weekday = weekdayOn(date);
    // Weekday 3 checks bit 1 << 2, which is 4. Weekday 0 never runs.
    return weekday != 0 && HasAllBits(weekdayMask, 1u << (weekday - 1));
}

bool BroadcastCalendar::hasDaysFrom(const QString& listName, QDate date) const
{
    const DateSpan days = season(listName);
    // A plan with no season, or with an every-year season, always has days ahead. Only a dated
    // span is compared by its last day.
    return !days.isValid() || days.everyYear() || days.to() >= date;
}
