#pragma once

#include <QSize>
#include <QWidget>

class QLabel;

// Holds one label of the status bar and asks the bar for a new layout only when the label's text needs
// another size. A label asks at every change of its text, and the bar's layout pass (every panel measured
// and placed anew) costs more than drawing the text: the device line changes at each transmitter reply,
// the clock every second. Where the bar ignores the width the field asks for, a new text never needs one.
class StatusField : public QWidget
{
public:
    // Takes the label over; the field's size policy and minimum width are the panel's.
    StatusField(QLabel* label, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_label;
    QSize m_laidOutHint;
};
