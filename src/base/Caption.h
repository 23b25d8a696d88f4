#pragma once

#include <QString>

// Sets a control's caption (a button's, a label's, a check box's) together with its accessible name, so
// that what screen readers and automation see is what the operator reads, in either language.
template <class Control> void setCaption(Control* control, const QString& text)
{
    control->setText(text);
    control->setAccessibleName(text);
}
