/*
 * A combo box whose entry 0 is the default output, stored as empty data, followed by device
 * descriptions. Activating an entry writes the choice to the settings and then emits deviceChosen.
 * fill rebuilds the items and reselects the stored choice. showPopup reloads the system's current
 * outputs just before the list opens.
 */
#include "OutputDeviceBox.h"

#include "LangText.h"
#include "Settings.h"

#include <QAudioDevice>
#include <QMediaDevices>

OutputDeviceBox::OutputDeviceBox(QWidget* parent)
    : QComboBox(parent)
{
    setObjectName("OutputDeviceBox");
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);
    const QString stored = storedDevice();
    fill(stored.isEmpty() ? QStringList() : QStringList { stored });
    applyLanguage();
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString device = itemData(index).toString();
        // The write comes before the signal, so handlers that call storedDevice, such as the
        // window's output-state check, already see the new choice.
        WriteSetting({}, "Audio", "Device", device);
        emit deviceChosen(device);
    });
}

QString OutputDeviceBox::storedDevice()
{
    // The value is trimmed, so a stored value of only spaces counts as the default.
    return ReadSetting({}, "Audio", "Device", QString()).trimmed();
}

bool OutputDeviceBox::isListed(const QString& description)
{
    const QList<QAudioDevice> devices = QMediaDevices::audioOutputs();
    return std::any_of(devices.cbegin(), devices.cend(),
        [&description](const QAudioDevice& device) { return device.description() == description; });
}

void OutputDeviceBox::applyLanguage()
{
    // fill always adds the default as entry 0, so its text can be renamed in place.
    setItemText(0, GetLangText(10741, QStringLiteral("默认输出设备")));
    setAccessibleName(GetLangText(10742, QStringLiteral("输出设备：")));
    setToolTip(accessibleName());
}

void OutputDeviceBox::showPopup()
{
    QStringList devices;
    for (const QAudioDevice& device : QMediaDevices::audioOutputs())
        devices << device.description();
    // A stored device that is not there now stays on offer: it is still the one wanted.
    const QString stored = storedDevice();
    if (!stored.isEmpty() && !devices.contains(stored))
        devices << stored;
    fill(devices);
    QComboBox::showPopup();
}

void OutputDeviceBox::fill(const QStringList& devices)
{
    const QString current = storedDevice();
    clear();
    addItem(GetLangText(10741, QStringLiteral("默认输出设备")), QString());
    for (const QString& device : devices)
        addItem(device, device);
    // findData returns -1 when the stored device is not among the items; std::max turns that into
    // 0, the default entry.
    setCurrentIndex(std::max(0, findData(current)));
}
