#pragma once

#include <QObject>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QWidget;
class SchemeBox;
class TransmitterCommands;
class TransmitterLink;
class TransmitterPower;
class TransmitterSettings;
class ZoneModel;
class ZonesPage;

// The controls of the window's toolbar that zone control works; they stay on the toolbar.
struct ZoneToolbar
{
    QComboBox* CboList = nullptr; // the scheme box
    QAbstractButton* BtnSave = nullptr;
    QAbstractButton* BtnFA = nullptr;
    QAbstractButton* BtnEditBM = nullptr;
    QWidget* PanAll = nullptr; // the all-zones group: BtnAll, LblAll, ButAdd, ButJia
    QAbstractButton* BtnAll = nullptr;
    QLabel* LblAll = nullptr;
    QAbstractButton* ButAdd = nullptr;
    QAbstractButton* ButJia = nullptr;
    QAbstractButton* BtnCloseSend = nullptr; // the transmitter's on/off button
};

// Zone control behind the device page and the toolbar: the schemes in the scheme box and what its
// buttons do, the zone panel bound to the all-zones group and filled with the selected scheme, the
// transmitter settings group, and the transmitter's on/off button, which switches through the console's
// one owner of the transmitter's on/off. Messages go to the status bar's device message field.
class ZoneControl : public QObject
{
    Q_OBJECT

public:
    // linkLost tells whether the window shows the link as lost.
    ZoneControl(TransmitterLink& link, TransmitterPower& power, ZoneModel& zones, ZonesPage& page,
        const ZoneToolbar& toolbar, QLabel* message, std::function<bool()> linkLost);

    // Made without a parent: it belongs to the music page, where the window places it.
    TransmitterSettings* settingsGroup() const { return m_settings; }

    void applyLanguage();
    // Close: the scheme names and the selected entry into Setting.ini (PartitionName, CurrZone).
    void saveSchemeBox();

public slots:
    void BtnCloseSendClick();

signals:
    // The on/off button now shows the transmitter on or off; its picture is the window's business.
    void transmitterShown(bool on);
    // The transmitter reported its scheme ID: the ID button is enabled and belongs on the toolbar again.
    void schemeIdShown();

private:
    void showTransmitterSwitched(bool on); // "#ON" / "#OFF"

    ZoneToolbar m_toolbar;
    QLabel* m_message;
    std::function<bool()> m_linkLost;
    TransmitterPower& m_power;
    TransmitterCommands* m_commands = nullptr;
    SchemeBox* m_schemeBox = nullptr;
    TransmitterSettings* m_settings = nullptr;
    bool m_shownOn = true;
};
