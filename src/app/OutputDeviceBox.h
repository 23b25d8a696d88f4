#pragma once

#include <QComboBox>

// The output device the programme plays on: "default" or one of the system's audio outputs, by
// description. Stored in Setting.ini [Audio] Device (empty for the default). The system's list is read
// when the box opens, so a device plugged in meanwhile is offered, and nothing asks the sound system
// while the box stays closed.
class OutputDeviceBox : public QComboBox
{
    Q_OBJECT

public:
    explicit OutputDeviceBox(QWidget* parent = nullptr);

    // The stored choice; empty for the default.
    static QString storedDevice();
    // The system lists an output device of this description.
    static bool isListed(const QString& description);
    void applyLanguage();

signals:
    // The operator picked a device (empty: the default); it is stored already.
    void deviceChosen(const QString& description);

protected:
    void showPopup() override;

private:
    void fill(const QStringList& devices);
};
