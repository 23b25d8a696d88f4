#pragma once

#include "DateSpan.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;

// The two dates of a span and its "every year" box, as the calendar rule dialog and the plan editor show
// them: every year, the dates show month and day only.
class DateSpanEdit : public QWidget
{
    Q_OBJECT

public:
    // `fromRole` and `toRole` name the two date fields for screen readers.
    DateSpanEdit(const QString& fromRole, const QString& toRole, QWidget* parent = nullptr);

    // An invalid span shows `today` to `today`, once.
    void setSpan(const DateSpan& span, QDate today);
    DateSpan span() const;

    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QCheckBox* ChkEveryYear = nullptr;

private:
    void showEveryYear(bool everyYear);
};
