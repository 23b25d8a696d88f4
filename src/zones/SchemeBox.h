#pragma once

#include <QObject>

class QComboBox;
class QWidget;
class TransmitterLink;
class TransmitterCommands;
class ZoneModel;
class ZonePanel;

// The scheme box CboList of the toolbar and what its buttons do: the ten schemes and "A-RDS OFF", the
// names and selection kept in Setting.ini, storing the panel's zone states for the selected entry
// (BtnSave), applying the entry to the transmitter (BtnFA) and renaming the transmitter's active scheme
// (BtnEditBM).
class SchemeBox : public QObject
{
    Q_OBJECT

public:
    SchemeBox(
        QComboBox* cboList, ZoneModel& zones, TransmitterLink& link, TransmitterCommands& commands, QObject* parent = nullptr);

    // The panel must exist before a selection change loads a scheme into it.
    void setZonePanel(const ZonePanel* panel) { m_panel = panel; }

    void LoadSchemeList();
    void SaveSchemeList() const;
    // The selected entry's stored zone states into the model, or every zone on with level 1.
    void LoadScheme();

public slots:
    void BtnSaveClick();
    void BtnFAClick();
    void BtnEditBMClick();
    void CboListChange();
    // Acknowledged rename ("#PS" while the transmitter reported a scheme): entry index (0..9) shows its new text.
    void renameEntry(int index, const QString& text);

private:
    QComboBox* m_cboList;
    ZoneModel& m_zones;
    TransmitterLink& m_link;
    TransmitterCommands& m_commands;
    const ZonePanel* m_panel = nullptr;
};
