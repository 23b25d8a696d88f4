#pragma once

#include <QSlider>

// A horizontal track bar whose thumb jumps to the point clicked and can be dragged on from there.
class PositionSlider : public QSlider
{
    Q_OBJECT

public:
    explicit PositionSlider(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
