/*
 * Stores and tests runs of days: the constructor moves every-year ends into 2000, contains and
 * dayCount work by month and day for those and by date for the rest, and parseDate and dateText
 * read and write the "yyyy-mm-dd" and "mm-dd" forms.
 */
#include "DateSpan.h"

#include <algorithm>

namespace {
// The year an every-year date is kept in: a leap year, so that 02-29 exists.
constexpr int kAnyYear = 2000;

int monthDay(QDate date)
{
    // Month and day as one number that sorts like the calendar: 10-01 is 1001, 04-30 is 430.
    return date.month() * 100 + date.day();
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}
} // namespace

DateSpan::DateSpan(QDate from, QDate to, bool everyYear)
    : m_from(everyYear ? QDate(kAnyYear, from.month(), from.day()) : from)
    , m_to(everyYear ? QDate(kAnyYear, to.month(), to.day()) : to)
    , m_everyYear(everyYear)
{
}

bool DateSpan::isValid() const
{
    return m_from.isValid() && m_to.isValid() && (m_everyYear || m_from <= m_to);
}

bool DateSpan::contains(QDate date) const
{
    if (!isValid() || !date.isValid())
        return false;
    if (!m_everyYear)
        return m_from <= date && date <= m_to;
    const int day = monthDay(date);
    const int from = monthDay(m_from);
    const int to = monthDay(m_to);
    // A start that sorts after the end means the span runs across New Year: for 10-01..04-30, 1001
    // is above 430, so a day counts from 1001 on or up to 430.
    return from <= to ? from <= day && day <= to : day >= from || day <= to;
}

int DateSpan::dayCount() const
{
    if (!isValid())
        return 0;
    // Example: 10-01..04-30 kept in 2000 gives daysTo -154, and -154 + 366 + 1 = 213 days.
    const qint64 days = m_from.daysTo(m_to);
    if (days >= 0)
        return int(days) + 1;
    // Only an every-year span runs backwards: across New Year.
    return m_everyYear ? int(days) + 366 + 1 : 0;
}

QString DateSpan::dateText(QDate date) const
{
    if (!date.isValid())
        return {};
    const QString monthAndDay = twoDigits(date.month()) + u'-' + twoDigits(date.day());
    return m_everyYear ? monthAndDay : QString::number(date.year()).rightJustified(4, u'0') + u'-' + monthAndDay;
}

QString DateSpan::text() const
{
    return m_from == m_to ? fromText() : fromText() + QStringLiteral("..") + toText();
}

QDate DateSpan::parseDate(const QString& text, bool* everyYear)
{
    const QStringList parts = text.trimmed().split(u'-');
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    int numbers[3] = { kAnyYear, 0, 0 };
    const int first = 3 - int(parts.size());
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const QString& part = parts[i];
        const bool digitsOnly = std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
        numbers[first + i] = part.toInt(&ok);
        // Each part must be digits only, the year four wide and month and day two wide, so "+5" or
        // "2026-9-27" fail; QDate then rejects impossible dates such as 02-30, and everyYear is
        // written only when every part read.
        if (!ok || !digitsOnly || part.size() != (first + i == 0 ? 4 : 2))
            return {};
    }
    *everyYear = parts.size() == 2;
    return QDate(numbers[0], numbers[1], numbers[2]);
}
