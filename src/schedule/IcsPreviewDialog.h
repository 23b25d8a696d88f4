#pragma once

#include "IcsImport.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// What an .ics import will add, before it is added: one line per day rule with a tick, all ticked (a
// calendar's working-day events can be left out), and how many events were left out of the file.
class IcsPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    explicit IcsPreviewDialog(const IcsImport::Result& import, QWidget* parent = nullptr);

    // The ticked rules, in the file's order.
    QList<DayRule> chosenRules() const;

    QLabel* LblIntro = nullptr;
    QTableWidget* GrdDays = nullptr;
    QLabel* LblLeftOut = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    QList<DayRule> m_rules;
};
