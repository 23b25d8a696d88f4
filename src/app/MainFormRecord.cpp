#include "Caption.h"
#include "Globals.h"
#include "HistoryStore.h"
#include "LangText.h"
#include "MainForm.h"
#include "PlaybackControl.h"
#include "RecordHooks.h"
#include "RecordWindow.h"

#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

void MainForm::setupRecord()
{
    m_history = new HistoryStore(SystemInfomation.ExeDir, this);
    connect(m_history, &HistoryStore::fault, this, [this] {
        statusBar()->showMessage(
            GetLangText(10800, QStringLiteral("运行记录写入失败，稍后重试（详见error.txt）")), 10000);
    });
    m_recordHooks = new RecordHooks(m_console, *m_player, *m_history, this);
    m_history->addEvent(EventKind::Console, GetLangText(10801, QStringLiteral("控制台启动")));

    // The record button stands before the exit button, after the separator.
    auto* bar = findChild<QToolBar*>(QStringLiteral("spSkinToolBar1"));
    BtnRecord = new QToolButton(bar);
    BtnRecord->setObjectName(QStringLiteral("BtnRecord"));
    BtnRecord->setMinimumWidth(75); // wider where the caption needs it
    BtnRecord->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setImageIndex(BtnRecord, 14);
    for (QAction* action : bar->actions()) {
        if (bar->widgetForAction(action) == BtnExit)
            bar->insertWidget(action, BtnRecord);
    }
    applyRecordLanguage();
    connect(BtnRecord, &QToolButton::clicked, this, &MainForm::BtnRecordClick);
}

void MainForm::applyRecordLanguage()
{
    if (!BtnRecord)
        return;
    setCaption(BtnRecord, GetLangText(10780, QStringLiteral("记录")));
}

void MainForm::BtnRecordClick()
{
    // One window, made anew for each opening so that it shows the record up to now in the language
    // now active.
    delete m_recordWindow;
    m_recordWindow = new RecordWindow(SystemInfomation.ExeDir, this);
    m_recordWindow->show();
}

void MainForm::recordPolled()
{
    if (m_recordHooks)
        m_recordHooks->polled();
}

void MainForm::closeRecord()
{
    if (!m_history)
        return;
    m_recordHooks->close();
    // The hooks follow the tick, the link and the player, which outlive the record: they go before the
    // store they write to, so that nothing reaches it once it is gone.
    delete m_recordHooks;
    m_recordHooks = nullptr;
    m_history->addEvent(EventKind::Console, GetLangText(10802, QStringLiteral("控制台关闭")));
    // Waits for the writer: what the console did last is on disk before the program ends.
    delete m_history;
    m_history = nullptr;
}
