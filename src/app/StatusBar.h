#pragma once

#include <QList>
#include <QRect>
#include <QStatusBar>

// The main window's status bar. Qt's own repaints the whole bar, every panel's text shaped and drawn
// anew, each time a panel asks for a new layout, and a label asks at every change of its text: the
// device line at each transmitter reply, the clock every second. When the new layout moved no panel,
// only the label whose text changed needs drawing, and it has asked for that itself.
class StatusBar : public QStatusBar
{
public:
    using QStatusBar::QStatusBar;

protected:
    bool event(QEvent* event) override;

private:
    struct Panel
    {
        QRect geometry;
        bool visible;
        int minimumHeight; // what the bar's own height follows
        bool operator==(const Panel&) const = default;
    };
    QList<Panel> panels() const;

    QList<Panel> m_panels;
};
