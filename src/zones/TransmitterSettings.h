#pragma once

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class TransmitterLink;
class TransmitterCommands;

// The transmitter settings group of the music page: frequency, power, stereo mode and pre-emphasis.
// Frequency and power stay disabled until the transmitter's hardware reply gives their ranges; the first
// values the transmitter reports fill the boxes, after which they are the operator's.
class TransmitterSettings : public QWidget
{
    Q_OBJECT

public:
    explicit TransmitterSettings(TransmitterCommands& commands, QWidget* parent = nullptr);

    QPushButton* spSkinButton12 = nullptr; // header
    QLabel* Label1 = nullptr;
    QDoubleSpinBox* EditPL = nullptr;
    QPushButton* BtnSaveCom = nullptr;
    QLabel* Label3 = nullptr;
    QDoubleSpinBox* EditGl = nullptr;
    QPushButton* BtnSave2 = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* CobSound = nullptr;
    QComboBox* CobUs = nullptr;

    // The link's reports: first values, ranges and enabling.
    void bindLink(const TransmitterLink& link);
    void applyLanguage();

public slots:
    void BtnSaveComClick();
    void BtnSave2Click();
    void CobSoundClick(int index);
    void CobUsClick(int index);

    // From the link: the transmitter's first values (each sent only until that box has been filled once).
    void fillFrequency(double mhz);
    void fillPower(double watts);
    void fillPreEmphasis(int index); // -1 clears the selection
    // From the hardware reply; enabling is for good.
    void setFrequencyRange(double minMhz, double maxMhz);
    void setMaxPower(int watts);

signals:
    // For the status bar panel Mess.
    void statusMessage(const QString& text);

private:
    TransmitterCommands& m_commands;
};
