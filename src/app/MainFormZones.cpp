#include "Caption.h"
#include "Globals.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "SchemeBox.h"
#include "TransmitterLink.h"
#include "TransmitterCommands.h"
#include "TransmitterSettings.h"
#include "ZoneModel.h"
#include "ZonePanel.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

void MainForm::setupSchemeBox()
{
    TransmitterLink& dm = link();
    m_zoneModel = new ZoneModel(this);
    m_transmitterCommands = new TransmitterCommands(dm, this);
    m_schemeBox = new SchemeBox(CboList, *m_zoneModel, dm, *m_transmitterCommands, this);
    m_schemeBox->LoadSchemeList();
    connect(BtnSave, &QToolButton::clicked, m_schemeBox, &SchemeBox::BtnSaveClick);
    connect(BtnFA, &QToolButton::clicked, m_schemeBox, &SchemeBox::BtnFAClick);
    connect(BtnEditBM, &QToolButton::clicked, m_schemeBox, &SchemeBox::BtnEditBMClick);
    connect(&dm, &TransmitterLink::schemeIdReported, this, [this] {
        setToolbarWidgetVisible(BtnEditBM, true);
        BtnEditBM->setEnabled(true);
    });

    // The settings group and the transmitter button belong to zone control as well.
    m_transmitterSettings = new TransmitterSettings(*m_transmitterCommands, m_settingsArea);
    areaLayout(m_settingsArea)->addWidget(m_transmitterSettings);
    m_transmitterSettings->bindLink(dm);
    connect(m_transmitterSettings, &TransmitterSettings::statusMessage, Mess, &QLabel::setText);
    connect(BtnCloseSend, &QToolButton::clicked, this, &MainForm::BtnCloseSendClick);
    connect(&dm, &TransmitterLink::transmittingChanged, this, &MainForm::showTransmitterSwitched);
}

void MainForm::buildZonePanel()
{
    skPan = new ZonePanel(*m_zoneModel, m_zoneArea);
    areaLayout(m_zoneArea)->addWidget(skPan);
    skPan->bindAllZonesGroup(PanAll, BtnAll, LblAll, ButAdd, ButJia);
    skPan->buildSlots();
    m_schemeBox->setZonePanel(skPan);
}

void MainForm::loadCurrentScheme()
{
    m_schemeBox->LoadScheme();
}

void MainForm::layoutZonePanel()
{
    // The panel lays itself out on its own resize, which also reaches it when the window was resized
    // while the music page was showing.
}

void MainForm::saveSchemeBox()
{
    m_schemeBox->SaveSchemeList();
}

void MainForm::applyZonesLanguage()
{
    m_transmitterSettings->applyLanguage();
    skPan->applyLanguage(LanguageFlag);
}

void MainForm::BtnCloseSendClick()
{
    // The button repeats while held: a switch still waiting must not be answered by its opposite.
    if (m_transmitterCommands->isSwitching())
        return;
    if (imageIndex(BtnCloseSend) != 3) {
        // Caption and image change only with the transmitter's "#ON".
        Mess->setText(GetLangText(10009, QStringLiteral("正在开启发射机,请保证发射机为OFF状态...")));
        m_transmitterCommands->switchOn();
        return;
    }
    if (imageIndex(BtnConnection) == 10) {
        ShowInfo(GetLangText(10005, QStringLiteral("电脑与设备失去连接，正在尝试与发射机连接!")));
        showTransmitterSwitched(false);
        return;
    }
    setCaption(BtnCloseSend, GetLangText(10017, QStringLiteral("开发射机")));
    Mess->setText(GetLangText(10008, QStringLiteral("正在关闭发射机,请稍后...")));
    setImageIndex(BtnCloseSend, 12);
    m_transmitterCommands->switchOff();
}

void MainForm::showTransmitterSwitched(bool on)
{
    setCaption(BtnCloseSend,
        on ? GetLangText(10016, QStringLiteral("关发射机")) : GetLangText(10017, QStringLiteral("开发射机")));
    setImageIndex(BtnCloseSend, on ? 3 : 12);
}
