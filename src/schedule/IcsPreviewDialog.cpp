/*
 * Shows the rules of an .ics import in a read-only table of name and days, with a tick on each
 * name that starts checked, and a label counting the events left out. The dialog keeps its own
 * copy of the rules, and table row n stays the rule at index n. chosenRules walks the rows in that
 * order and returns the ticked rules. Add accepts the dialog and Cancel rejects it.
 */
#include "IcsPreviewDialog.h"

#include "CalendarTexts.h"
#include "LangText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

IcsPreviewDialog::IcsPreviewDialog(const IcsImport::Result& import, QWidget* parent)
    : QDialog(parent)
    , m_rules(import.rules)
{
    setObjectName("IcsPreviewDialog");
    setWindowTitle(GetLangText(10982, QStringLiteral("导入节假日")));
    setAccessibleName(windowTitle());
    setModal(true);

    LblIntro = new QLabel(GetLangText(10983, QStringLiteral("以下日期将作为不播音的日子加入日历：")), this);
    LblIntro->setObjectName("LblIntro");
    LblIntro->setAccessibleName(LblIntro->text());
    // Rows are made up front, one per rule, so the loop below can set items by index and
    // chosenRules can read them back.
    GrdDays = new QTableWidget(int(m_rules.size()), 2, this);
    GrdDays->setObjectName("GrdDays");
    GrdDays->setAccessibleName(LblIntro->text());
    GrdDays->setHorizontalHeaderLabels(
        { GetLangText(10984, QStringLiteral("名称")), GetLangText(10985, QStringLiteral("日期")) });
    GrdDays->verticalHeader()->hide();
    GrdDays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdDays->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdDays->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    GrdDays->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    for (int row = 0; row < m_rules.size(); ++row) {
        auto* name = new QTableWidgetItem(m_rules[row].name);
        // ItemIsEditable is left out, so the name stays fixed, while ItemIsUserCheckable lets the
        // operator clear the tick.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        name->setCheckState(Qt::Checked);
        GrdDays->setItem(row, 0, name);
        // Column 1 carries no tick; only column 0's check state decides what is chosen.
        GrdDays->setItem(row, 1, new QTableWidgetItem(CalendarTexts::days(m_rules[row])));
    }
    LblLeftOut = new QLabel(
        GetLangText(10986, QStringLiteral("另有%1个事件不是全天的日期，未导入。")).arg(import.leftOut), this);
    LblLeftOut->setObjectName("LblLeftOut");
    LblLeftOut->setAccessibleName(LblLeftOut->text());
    // With no events left out, the label is hidden rather than reading zero.
    LblLeftOut->setVisible(import.leftOut > 0);

    BtnAdd = new QPushButton(GetLangText(10987, QStringLiteral("加入日历")), this);
    BtnAdd->setObjectName("BtnAdd");
    BtnAdd->setAccessibleName(BtnAdd->text());
    BtnCancel = new QPushButton(GetLangText(10218, QStringLiteral("取消")), this);
    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->setAccessibleName(BtnCancel->text());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnAdd);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblIntro);
    layout->addWidget(GrdDays, 1);
    layout->addWidget(LblLeftOut);
    layout->addLayout(buttons);
    resize(460, 360);

    connect(BtnAdd, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QList<DayRule> IcsPreviewDialog::chosenRules() const
{
    QList<DayRule> chosen;
    for (int row = 0; row < m_rules.size(); ++row) {
        // Row n is rule n: the constructor made one checkable name item per rule in column 0.
        if (GrdDays->item(row, 0)->checkState() == Qt::Checked)
            chosen.append(m_rules[row]);
    }
    return chosen;
}
