#include "Clock.h"
#include "LangText.h"
#include "MainForm.h"
#include "StatusPanel.h"
#include "StatusPoll.h"
#include "StatusTexts.h"
#include "TransmitterLink.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TransmitterLink& MainForm::link()
{
    if (!m_link)
        m_link = new TransmitterLink(this);
    return *m_link;
}

bool MainForm::zoneCapable() const
{
    return m_link && m_link->TransmitterStatus.ZoneCapable;
}

void MainForm::setupLink()
{
    TransmitterLink& dm = link();
    m_statusPoll = new StatusPoll(dm, this);
    m_statusPanel = new StatusPanel(m_statusArea);
    areaLayout(m_statusArea)->addWidget(m_statusPanel);

    // Mess shows whatever the transmitter sent, garbage included: it must neither widen the window nor
    // grow the status bar, so line ends and other control bytes show as spaces.
    Mess->setSizePolicy(QSizePolicy::Ignored, Mess->sizePolicy().verticalPolicy());
    Mess->setTextFormat(Qt::PlainText);
    connect(&dm, &TransmitterLink::activityReported, this, [this](const QString& text) {
        QString shown = text;
        for (QChar& c : shown) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QLatin1Char(' ');
        }
        Mess->setText(shown);
    });
    PlayMemo->setTextFormat(Qt::PlainText);
    connect(&dm, &TransmitterLink::acknowledgementReported, PlayMemo, &QLabel::setText);
    connect(&dm, &TransmitterLink::handshakeReceived, this, [this] {
        BtnConnection->setText(GetLangText(10079, QStringLiteral("重新联接")));
        BtnConnection->setAccessibleName(BtnConnection->text());
        setImageIndex(BtnConnection, 0);
    });
    connect(&dm, &TransmitterLink::zoneSupportReported, BtnPlay, &QWidget::setEnabled);
    connect(&dm, &TransmitterLink::zoneSupportWithdrawn, this, [this] {
        for (QWidget* w :
            { static_cast<QWidget*>(BtnPlay), static_cast<QWidget*>(CboList), static_cast<QWidget*>(BtnFA),
                static_cast<QWidget*>(BtnEditBM), static_cast<QWidget*>(BtnSave), static_cast<QWidget*>(BtnLock) })
            hideToolbarWidget(w);
    });
    connect(BtnConnection, &QToolButton::clicked, this, &MainForm::BtnConnectionClick);

    dm.startLink();
}

// A widget on a toolbar is shown and hidden through its action.
void MainForm::hideToolbarWidget(QWidget* widget)
{
    auto* bar = qobject_cast<QToolBar*>(widget->parentWidget());
    if (!bar) {
        widget->hide();
        return;
    }
    for (QAction* action : bar->actions()) {
        if (bar->widgetForAction(action) == widget)
            action->setVisible(false);
    }
}

void MainForm::BtnConnectionClick()
{
    setImageIndex(BtnConnection, 10);
    link().restartSearch();
}

void MainForm::statusStep()
{
    if (!m_statusPoll || !m_statusPoll->step())
        return;
    recordPolled();
    const TTransmitterStatus& status = link().TransmitterStatus;
    m_statusPanel->refresh(status);
    StTime->setText(StatusTexts::clock(Clock::instance().now(), status.AlarmText));
}

void MainForm::closeLink()
{
    link().desyCOM();
}

void MainForm::applyLinkLanguage()
{
    BtnConnection->setText(imageIndex(BtnConnection) == 10 ? GetLangText(10012, QStringLiteral("连接设备"))
                                                           : GetLangText(10013, QStringLiteral("重新连接")));
    BtnConnection->setAccessibleName(BtnConnection->text());
}
