#pragma once

#include "CalendarFile.h"

#include <QDialog>

class DateSpanEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// One day rule of the broadcast calendar, added or changed: its name, its days (once or every year), and
// whether the days have no broadcast or run as another weekday. Save checks the input and closes.
class DayRuleDialog : public QDialog
{
    Q_OBJECT

public:
    // A new rule starts on `today`, without broadcast.
    explicit DayRuleDialog(QDate today, QWidget* parent = nullptr);

    void preload(const DayRule& rule);
    DayRule rule() const;

    static constexpr int kMaxNameLength = 40;

    QLineEdit* EditName = nullptr;
    DateSpanEdit* Days = nullptr;
    QRadioButton* RdoNoBroadcast = nullptr;
    QRadioButton* RdoRunsAs = nullptr;
    QComboBox* CmbWeekday = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnCancel = nullptr;

public slots:
    void BtnSaveClick();
};
