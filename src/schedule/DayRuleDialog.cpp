/*
 * Asks for one day rule: a name, a span of days, and whether the days go without broadcast or run
 * as a chosen weekday. preload fills the fields from an existing rule and rule reads them back.
 * The Save button accepts only a named rule with a valid span, so a caller reads rule after exec
 * returns Accepted.
 */
#include "DayRuleDialog.h"

#include "CalendarTexts.h"
#include "DateSpanEdit.h"
#include "DialogButton.h"
#include "LangText.h"
#include "MessageBoxes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

DayRuleDialog::DayRuleDialog(QDate today, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("DayRuleDialog");
    setWindowTitle(GetLangText(10975, QStringLiteral("日历规则")));
    setAccessibleName(windowTitle());
    setModal(true);

    const QString nameCaption = GetLangText(10976, QStringLiteral("名称："));
    EditName = new QLineEdit(this);
    EditName->setObjectName("EditName");
    EditName->setAccessibleName(nameCaption);
    EditName->setMaxLength(kMaxNameLength);
    const QString daysCaption = GetLangText(10977, QStringLiteral("日期："));
    Days = new DateSpanEdit(daysCaption, GetLangText(10978, QStringLiteral("结束日期")), this);
    // A new rule starts as the given date, once.
    Days->setSpan(DateSpan(), today);

    RdoNoBroadcast = new QRadioButton(GetLangText(10970, QStringLiteral("不播音")), this);
    RdoNoBroadcast->setObjectName("RdoNoBroadcast");
    RdoNoBroadcast->setAccessibleName(RdoNoBroadcast->text());
    RdoNoBroadcast->setChecked(true);
    RdoRunsAs = new QRadioButton(GetLangText(10979, QStringLiteral("按以下星期播音：")), this);
    RdoRunsAs->setObjectName("RdoRunsAs");
    RdoRunsAs->setAccessibleName(RdoRunsAs->text());
    CmbWeekday = new QComboBox(this);
    CmbWeekday->setObjectName("CmbWeekday");
    CmbWeekday->setAccessibleName(RdoRunsAs->text());
    // Each entry carries its weekday, 1 Monday to 7 Sunday, as item data; rule reads it, and
    // preload picks the entry at runsAs minus one.
    for (int day = 1; day <= 7; ++day)
        CmbWeekday->addItem(CalendarTexts::weekdayName(day), day);
    // The weekday list is live only while runs-as is chosen; the toggled connection keeps it in
    // step.
    CmbWeekday->setEnabled(false);
    connect(RdoRunsAs, &QRadioButton::toggled, CmbWeekday, &QWidget::setEnabled);

    auto* runsAs = new QHBoxLayout;
    runsAs->addWidget(RdoRunsAs);
    runsAs->addWidget(CmbWeekday);
    runsAs->addStretch();
    auto* form = new QFormLayout;
    form->addRow(nameCaption, EditName);
    form->addRow(daysCaption, Days);
    form->addRow(QString(), RdoNoBroadcast);
    form->addRow(QString(), runsAs);

    BtnSave = dialogButton("BtnSave", GetLangText(10217, QStringLiteral("保存")), this);
    BtnCancel = dialogButton("BtnCancel", GetLangText(10218, QStringLiteral("取消")), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(BtnSave, &QPushButton::clicked, this, &DayRuleDialog::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DayRuleDialog::preload(const DayRule& rule)
{
    EditName->setText(rule.name);
    // The rule's own start is passed as the fallback date, used only when its span is invalid.
    Days->setSpan(rule.days, rule.days.from());
    (rule.isNoBroadcast() ? RdoNoBroadcast : RdoRunsAs)->setChecked(true);
    if (!rule.isNoBroadcast())
        CmbWeekday->setCurrentIndex(rule.runsAs - 1);
}

DayRule DayRuleDialog::rule() const
{
    // simplified trims the name and folds each run of white space, line breaks included, into one
    // space; runsAs is 0 for no broadcast.
    return { EditName->text().simplified(), Days->span(),
        RdoRunsAs->isChecked() ? CmbWeekday->currentData().toInt() : 0 };
}

void DayRuleDialog::BtnSaveClick()
{
    const DayRule entered = rule();
    // A name of only spaces is empty after simplification and is refused.
    if (entered.name.isEmpty()) {
        ShowInfo(GetLangText(10980, QStringLiteral("请输入名称！")));
        EditName->setFocus();
        return;
    }
    // An invalid span here has a missing date or is a once span that ends before it starts; an
    // every-year span may run backwards across New Year.
    if (!entered.days.isValid()) {
        ShowInfo(GetLangText(10981, QStringLiteral("结束日期不能早于开始日期！")));
        Days->DateTo->setFocus();
        return;
    }
    accept();
}
