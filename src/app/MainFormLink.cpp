/*
 * Shows the transmitter link on the main window: a status panel in the music page, plus handlers
 * that turn the link's signals into text on Mess and PlayMemo, the connection button's caption and
 * image, and the visibility of the zone-control widgets. setupLink connects every handler before
 * startLink begins the search, so reports sent as the search starts reach them. Image index 10 on
 * BtnConnection marks the lost link: connectionLost and BtnConnectionClick set it, and
 * applyLinkLanguage and BtnCloseSendClick read it.
 */
#include "Caption.h"
#include "Clock.h"
#include "ConsoleComposition.h"
#include "LangText.h"
#include "MainForm.h"
#include "MusicPage.h"
#include "StatusPanel.h"
#include "StatusTexts.h"
#include "TransmitterLink.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TransmitterLink& MainForm::link()
{
    return m_console.link();
}

bool MainForm::zoneCapable() const
{
    return m_console.link().status().ZoneCapable;
}

void MainForm::setupLink()
{
    TransmitterLink& dm = link();
    m_statusPanel = new StatusPanel(m_musicPage->statusSlot());
    areaLayout(m_musicPage->statusSlot())->addWidget(m_statusPanel);

    // Mess shows whatever the transmitter sent, garbage included: line ends and other control bytes show
    // as spaces, so that the text stays on the status bar's one line.
    connect(&dm, &TransmitterLink::activityReported, this, [this](const QString& text) {
        QString shown = text;
        for (QChar& c : shown) {
            // Codes below 0x20 and 0x7f (DEL) are the ASCII control characters; for example
            // "OK\r\n" is shown as "OK" followed by two spaces.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QLatin1Char(' ');
        }
        Mess->setText(shown);
    });
    connect(&dm, &TransmitterLink::acknowledgementReported, PlayMemo, &QLabel::setText);
    connect(&dm, &TransmitterLink::handshakeReceived, this, [this] {
        setCaption(BtnConnection, GetLangText(10079, QStringLiteral("重新联接")));
        setImageIndex(BtnConnection, 0);
    });
    // At once, not at the next poll: the status panel's next refresh shows the values gone, and the link
    // opens the port again by itself.
    connect(&dm, &TransmitterLink::connectionLost, this, [this](const QString& portName) {
        // Image 10 is set before applyLinkLanguage because that method chooses the caption from
        // the image index; the other order would leave the old caption.
        setImageIndex(BtnConnection, 10);
        applyLinkLanguage();
        Mess->setText(GetLangText(10951, QStringLiteral("串口 %1 断开：每2秒重新连接")).arg(portName));
    });
    connect(&dm, &TransmitterLink::zoneSupportReported, BtnPlay, &QWidget::setEnabled);
    connect(&dm, &TransmitterLink::zoneSupportWithdrawn, this, [this] {
        // The static_casts give the braced list one element type, so the range-for deduces
        // std::initializer_list<QWidget*>.
        for (QWidget* w :
            { static_cast<QWidget*>(BtnPlay), static_cast<QWidget*>(CboList), static_cast<QWidget*>(BtnFA),
                static_cast<QWidget*>(BtnEditBM), static_cast<QWidget*>(BtnSave), static_cast<QWidget*>(BtnLock) })
            setToolbarWidgetVisible(w, false);
    });
    connect(BtnConnection, &QToolButton::clicked, this, &MainForm::BtnConnectionClick);

    dm.search().startLink();
}

void MainForm::BtnConnectionClick()
{
    // Index 10 marks the link as down until handshakeReceived sets it back to 0.
    setImageIndex(BtnConnection, 10);
    link().restartSearch();
}

void MainForm::showPolledStatus()
{
    // The record is told of the poll first; the panel and the clock line then read the same status
    // snapshot.
    recordPolled();
    const TTransmitterStatus& status = link().status();
    m_statusPanel->refresh(status);
    StTime->setText(StatusTexts::clock(Clock::instance().now(), status.AlarmText));
}

void MainForm::closeLink()
{
    link().search().desyCOM();
}

void MainForm::applyLinkLanguage()
{
    // Index 10 means no link, so the caption offers connecting; any other index offers
    // reconnecting.
    setCaption(BtnConnection,
        imageIndex(BtnConnection) == 10 ? GetLangText(10012, QStringLiteral("连接设备"))
                                        : GetLangText(10013, QStringLiteral("重新连接")));
}
