/*
 * Builds a push button with its object name, its caption as accessible name, and auto-default off.
 */
#include "DialogButton.h"

#include <QPushButton>

QPushButton* dialogButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    b->setAutoDefault(false);
    return b;
}
