#pragma once

#include <QWidget>

class ZoneModel;
class ZonePanel;

// The device page: the zone panel with its remark editor. The panel's all-zones group sits on the
// window's toolbar; zone control binds it and fills the panel.
class ZonesPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZonesPage(ZoneModel& zones, QWidget* parent = nullptr);

    ZonePanel* skPan = nullptr; // the 136 zone slots

    void applyLanguage();
};
