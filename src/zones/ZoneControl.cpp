/*
 * Wires the toolbar's scheme controls, the transmitter settings group and the on/off button to the
 * transmitter link and the power owner, and sets up the zone panel. The command object is created
 * first because the scheme box and the settings group both take it. The scheme list loads before
 * the panel is touched, while the selected scheme loads only after the panel is bound and built.
 * The button's caption and m_shownOn change only in showTransmitterSwitched, which runs when the
 * link reports transmittingChanged or when a switch-off is requested here.
 */
#include "ZoneControl.h"

#include "Caption.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "SchemeBox.h"
#include "TransmitterCommands.h"
#include "TransmitterLink.h"
#include "TransmitterPower.h"
#include "TransmitterSettings.h"
#include "ZonePanel.h"
#include "ZonesPage.h"

#include <QAbstractButton>
#include <QLabel>

ZoneControl::ZoneControl(TransmitterLink& link, TransmitterPower& power, ZoneModel& zones, ZonesPage& page,
    const ZoneToolbar& toolbar, QLabel* message, std::function<bool()> linkLost)
    : QObject(&page)
    , m_toolbar(toolbar)
    , m_message(message)
    , m_linkLost(std::move(linkLost))
    , m_power(power)
{
    m_commands = new TransmitterCommands(link, this);
    m_schemeBox = new SchemeBox(toolbar.CboList, zones, link, *m_commands, this);
    m_schemeBox->LoadSchemeList();
    connect(toolbar.BtnSave, &QAbstractButton::clicked, m_schemeBox, &SchemeBox::BtnSaveClick);
    connect(toolbar.BtnFA, &QAbstractButton::clicked, m_schemeBox, &SchemeBox::BtnFAClick);
    connect(toolbar.BtnEditBM, &QAbstractButton::clicked, m_schemeBox, &SchemeBox::BtnEditBMClick);
    connect(&link, &TransmitterLink::schemeIdReported, this, [this] {
        m_toolbar.BtnEditBM->setEnabled(true);
        emit schemeIdShown();
    });

    m_settings = new TransmitterSettings(*m_commands);
    m_settings->bindLink(link);
    connect(m_settings, &TransmitterSettings::statusMessage, m_message, &QLabel::setText);
    connect(toolbar.BtnCloseSend, &QAbstractButton::clicked, this, &ZoneControl::BtnCloseSendClick);
    connect(&link, &TransmitterLink::transmittingChanged, this, &ZoneControl::showTransmitterSwitched);

    ZonePanel* panel = page.skPan;
    panel->bindAllZonesGroup(toolbar.PanAll, toolbar.BtnAll, toolbar.LblAll, toolbar.ButAdd, toolbar.ButJia);
    panel->buildSlots();
    m_schemeBox->setZonePanel(panel);
    // Comes after setZonePanel and buildSlots, so the panel already has all its slot controls when
    // the selected scheme is loaded into it.
    m_schemeBox->LoadScheme();
}

void ZoneControl::applyLanguage()
{
    m_settings->applyLanguage();
}

void ZoneControl::saveSchemeBox()
{
    m_schemeBox->SaveSchemeList();
}

void ZoneControl::BtnCloseSendClick()
{
    // The button repeats while held: a switch still waiting must not be answered by its opposite.
    if (m_power.operatorRequestPending())
        return;
    // m_shownOn starts true, so until the link first reports transmittingChanged, a press takes
    // the switch-off path below.
    if (!m_shownOn) {
        // Caption and picture change only with the transmitter's "#ON".
        m_message->setText(GetLangText(10009, QStringLiteral("正在开启发射机,请保证发射机为OFF状态...")));
        m_power.request(true, TransmitterPower::By::Operator);
        return;
    }
    if (m_linkLost()) {
        ShowInfo(GetLangText(10005, QStringLiteral("电脑与设备失去连接，正在尝试与发射机连接!")));
        // With the link lost, no switch-off is requested; the button only shows the transmitter as
        // off.
        showTransmitterSwitched(false);
        return;
    }
    m_message->setText(GetLangText(10008, QStringLiteral("正在关闭发射机,请稍后...")));
    // Unlike switching on, switching off shows "off" at once, before the request is made and
    // before any answer comes back.
    showTransmitterSwitched(false);
    m_power.request(false, TransmitterPower::By::Operator);
}

void ZoneControl::showTransmitterSwitched(bool on)
{
    setCaption(m_toolbar.BtnCloseSend,
        on ? GetLangText(10016, QStringLiteral("关发射机")) : GetLangText(10017, QStringLiteral("开发射机")));
    // m_shownOn is the only state BtnCloseSendClick uses to decide between switching on and
    // switching off.
    m_shownOn = on;
    emit transmitterShown(on);
}
