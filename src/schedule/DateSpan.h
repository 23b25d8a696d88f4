#pragma once

#include <QDate>
#include <QString>

// A run of days: one date or a range of dates, either on the calendar once or every year (by month and
// day; a range whose end comes before its start runs across New Year, 10-01..04-30). Both ends belong to
// it. An every-year span on 02-29 is in leap years only.
class DateSpan
{
public:
    DateSpan() = default;
    // Only the month and day of each date count when `everyYear` is set.
    DateSpan(QDate from, QDate to, bool everyYear);
    static DateSpan oneDay(QDate date) { return DateSpan(date, date, false); }

    // Both ends are dates, and a span of one year does not end before it starts.
    bool isValid() const;
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    bool everyYear() const { return m_everyYear; }
    // A single date of one year: a plan's one-off day.
    bool isOneDay() const { return isValid() && !m_everyYear && m_from == m_to; }

    bool contains(QDate date) const;
    // How many days it holds (in a leap year, for an every-year span): the fewer, the more specific.
    int dayCount() const;

    // "yyyy-mm-dd" or, every year, "mm-dd"; one text for a single day, else "from..to".
    QString text() const;
    // A date as the span writes it; an invalid QDate for anything else. An every-year date ("mm-dd")
    // comes back in a leap year, so that 02-29 is one.
    static QDate parseDate(const QString& text, bool* everyYear);
    // Either end as the span writes it.
    QString fromText() const { return dateText(m_from); }
    QString toText() const { return dateText(m_to); }

    bool operator==(const DateSpan& other) const = default;

private:
    QString dateText(QDate date) const;

    QDate m_from;
    QDate m_to;
    bool m_everyYear = false;
};
