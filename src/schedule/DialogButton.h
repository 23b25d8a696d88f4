#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A push button of the schedule's dialogs, named for tests and screen readers by its caption. It is
// never the default button, so Enter in an edit field does not press it.
QPushButton* dialogButton(const QString& name, const QString& caption, QWidget* parent);
