/*
 * Makes a left click move the thumb straight to the clicked point, then lets the base slider
 * handle the press as a grab of that thumb.
 */
#include "PositionSlider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

PositionSlider::PositionSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
}

void PositionSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        // Centres the thumb on the click. With the groove at 0 and 200 wide, a thumb 20 wide, a
        // click at 110 and a range of 0–1000, x is 100 over a span of 180, which gives about 556.
        const int x = qRound(event->position().x()) - groove.x() - handle.width() / 2;
        setValue(QStyle::sliderValueFromPosition(
            minimum(), maximum(), x, groove.width() - handle.width(), option.upsideDown));
    }
    // With the thumb now under the mouse, the press grabs it: sliderPressed follows, then the drag.
    QSlider::mousePressEvent(event);
}
