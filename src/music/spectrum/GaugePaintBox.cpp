#include "GaugePaintBox.h"

#include <QImage>
#include <QPainter>
#include <QPaintEvent>

GaugePaintBox::GaugePaintBox(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GaugePaintBox"));
    setAccessibleName(QStringLiteral("频谱"));
    // Every frame covers the whole box: nothing beneath it needs to be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GaugePaintBox::showImage(const QImage* image)
{
    m_image = image;
    setAttribute(Qt::WA_OpaquePaintEvent, image != nullptr);
    update();
}

void GaugePaintBox::paintEvent(QPaintEvent* event)
{
    if (!m_image)
        return;
    QPainter painter(this);
    // One pixel per level: on a high-density screen the bars are enlarged without smoothing, so their
    // edges stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(event->rect(), *m_image, event->rect());
}
