#include "ConsoleComposition.h"
#include "DeadAirWatch.h"
#include "HistoryStore.h"
#include "LangText.h"
#include "MainForm.h"

#include <QLabel>
#include <QStatusBar>

void MainForm::setupDeadAir()
{
    DeadAirState = new QLabel(statusBar());
    DeadAirState->setObjectName("DeadAirState");
    DeadAirState->setStyleSheet(QStringLiteral("QLabel { background: #d00000; color: white; padding: 0 4px; }"));
    // Its text's width is what it asks for, not what it insists on: crowded by the other notes it gives
    // up room, as the device message does, rather than widen the window.
    DeadAirState->setMinimumWidth(1);
    DeadAirState->hide();
    statusBar()->addPermanentWidget(DeadAirState);
    DeadAirWatch& watch = m_console.deadAirWatch();
    connect(&watch, &DeadAirWatch::noted, this, [this](const QString& text) {
        if (m_history)
            m_history->addEvent(EventKind::DeadAir, text);
    });
    connect(&watch, &DeadAirWatch::stateChanged, this, &MainForm::showDeadAirState);
}

void MainForm::showDeadAirState()
{
    if (!DeadAirState)
        return;
    const DeadAirWatch& watch = m_console.deadAirWatch();
    const bool active = watch.active();
    DeadAirState->setText(active
            ? GetLangText(10900, QStringLiteral("静音！始于%1")).arg(watch.since().toString(QStringLiteral("HH:mm:ss")))
            : QString());
    DeadAirState->setAccessibleName(active ? DeadAirState->text() : GetLangText(10904, QStringLiteral("静音")));
    DeadAirState->setVisible(active);
}
