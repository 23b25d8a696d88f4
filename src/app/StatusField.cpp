#include "StatusField.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>

StatusField::StatusField(QLabel* label, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
{
    m_label->setParent(this);
    m_laidOutHint = m_label->sizeHint();
}

QSize StatusField::sizeHint() const
{
    return m_label->sizeHint();
}

QSize StatusField::minimumSizeHint() const
{
    return m_label->minimumSizeHint();
}

bool StatusField::event(QEvent* event)
{
    // Without a layout of its own, the field is what the label's request for a new geometry reaches.
    if (event->type() == QEvent::LayoutRequest) {
        if (sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
            return true;
        if (const QSize hint = m_label->sizeHint(); hint != m_laidOutHint) {
            m_laidOutHint = hint;
            updateGeometry();
            // At once rather than at the bar's own request, which would come one round of the event loop
            // after the label's and let the text be drawn cut once.
            if (QLayout* bar = parentWidget() ? parentWidget()->layout() : nullptr)
                bar->activate();
        }
        return true;
    }
    return QWidget::event(event);
}

void StatusField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_label->setGeometry(rect());
}
