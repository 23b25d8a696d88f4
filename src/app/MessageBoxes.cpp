/*
 * Sends every message box through one stored handler. With none installed, each call logs its text
 * with qWarning, and AskConfirm returns false.
 */
#include "MessageBoxes.h"

#include <QDebug>

namespace {
MessageBoxHandler& handler()
{
    // A function-local static is built on first use, so a handler can be set before any other
    // initialisation order matters.
    static MessageBoxHandler h;
    return h;
}
} // namespace

void setMessageBoxHandler(MessageBoxHandler newHandler)
{
    handler() = std::move(newHandler);
}

bool AskConfirm(const QString& text)
{
    if (handler())
        return handler()(MessageKind::Confirm, text);
    qWarning().noquote() << "confirm:" << text;
    return false;
}

void ShowInfo(const QString& text)
{
    if (handler()) {
        handler()(MessageKind::Information, text);
        return;
    }
    qWarning().noquote() << "info:" << text;
}

void ShowSystemBox(MessageKind kind, const QString& text)
{
    if (handler()) {
        handler()(kind, text);
        return;
    }
    qWarning().noquote() << "system box:" << text;
}
