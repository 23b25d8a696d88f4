/*
 * Edits a DateSpan with two date fields and an every-year box: span builds the span from the
 * fields, setSpan loads one without firing the box's toggle, and toggling the box moves the dates
 * between year 2000 and the current year and switches the shown format.
 */
#include "DateSpanEdit.h"

#include "Clock.h"
#include "LangText.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// Every-year dates are kept in a leap year, so that 02-29 can be chosen.
constexpr int kAnyYear = 2000;

QDateEdit* dateEdit(const char* name, const QString& role, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(role);
    edit->setCalendarPopup(true);
    return edit;
}

QDate inYear(QDate date, int year)
{
    const QDate moved(year, date.month(), date.day());
    // A day that the target year lacks, 02-29 outside a leap year, becomes the 28th.
    return moved.isValid() ? moved : QDate(year, date.month(), 28);
}
} // namespace

DateSpanEdit::DateSpanEdit(const QString& fromRole, const QString& toRole, QWidget* parent)
    : QWidget(parent)
{
    DateFrom = dateEdit("DateFrom", fromRole, this);
    DateTo = dateEdit("DateTo", toRole, this);
    ChkEveryYear = new QCheckBox(GetLangText(10974, QStringLiteral("每年")), this);
    ChkEveryYear->setObjectName("ChkEveryYear");
    ChkEveryYear->setAccessibleName(ChkEveryYear->text());
    auto* dash = new QLabel(QStringLiteral("–"), this);
    dash->setAccessibleName(toRole);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DateFrom);
    layout->addWidget(dash);
    layout->addWidget(DateTo);
    layout->addWidget(ChkEveryYear);
    layout->addStretch();
    connect(ChkEveryYear, &QCheckBox::toggled, this, &DateSpanEdit::showEveryYear);
    showEveryYear(false);
}

void DateSpanEdit::showEveryYear(bool everyYear)
{
    // Every year the year is no part of the date; once, it is the year the dates were shown for.
    const int year = everyYear ? kAnyYear : Clock::instance().now().date().year();
    for (QDateEdit* edit : { DateFrom, DateTo }) {
        // Switching to once moves only dates still in 2000 into this year, so 02-29 turns into
        // 02-28 in a year that is not a leap year.
        if (everyYear || edit->date().year() == kAnyYear)
            edit->setDate(inYear(edit->date(), year));
        edit->setDisplayFormat(everyYear ? QStringLiteral("MM-dd") : QStringLiteral("yyyy-MM-dd"));
    }
}

void DateSpanEdit::setSpan(const DateSpan& span, QDate today)
{
    const bool everyYear = span.isValid() && span.everyYear();
    // Blocked so that the toggle does not run showEveryYear on the fields' previous dates; the
    // shown format is set by hand below instead.
    const QSignalBlocker block(ChkEveryYear);
    ChkEveryYear->setChecked(everyYear);
    DateFrom->setDate(span.isValid() ? span.from() : today);
    DateTo->setDate(span.isValid() ? span.to() : today);
    for (QDateEdit* edit : { DateFrom, DateTo })
        edit->setDisplayFormat(everyYear ? QStringLiteral("MM-dd") : QStringLiteral("yyyy-MM-dd"));
}

DateSpan DateSpanEdit::span() const
{
    // When the box is ticked, the DateSpan constructor keeps only month and day, putting both ends
    // in 2000.
    return DateSpan(DateFrom->date(), DateTo->date(), ChkEveryYear->isChecked());
}
