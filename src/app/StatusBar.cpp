#include "StatusBar.h"

#include <QEvent>

bool StatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // The bar's layout has been applied when this comes: it is the bar's own redraw that can go.
        QList<Panel> now = panels();
        if (now == m_panels)
            return QWidget::event(event);
        m_panels = std::move(now);
    }
    return QStatusBar::event(event);
}

QList<StatusBar::Panel> StatusBar::panels() const
{
    QList<Panel> result;
    for (const QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        result.append({ w->geometry(), w->isVisible(), qMax(w->minimumHeight(), w->minimumSizeHint().height()) });
    return result;
}
