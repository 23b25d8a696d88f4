#include "MessageBoxes.h"

#include <QDebug>

namespace {
BoxCapture* g_capture = nullptr;

MessageBoxHandler& handler()
{
    static MessageBoxHandler h;
    return h;
}

// Without a handler (no GUI, no test) a box only leaves its text in the log; no answer is OK.
bool show(MessageKind kind, const QString& text, const char* logLabel)
{
    if (BoxCapture* capture = BoxCapture::active()) {
        capture->keep(text);
        return false;
    }
    if (handler())
        return handler()(kind, text);
    qWarning().noquote() << logLabel << text;
    return false;
}
} // namespace

BoxCapture* BoxCapture::active()
{
    return g_capture;
}

BoxCapture::BoxCapture()
{
    g_capture = this;
}

BoxCapture::~BoxCapture()
{
    g_capture = nullptr;
}

void setMessageBoxHandler(MessageBoxHandler newHandler)
{
    handler() = std::move(newHandler);
}

bool AskConfirm(const QString& text)
{
    return show(MessageKind::Confirm, text, "confirm:");
}

void ShowInfo(const QString& text)
{
    show(MessageKind::Information, text, "info:");
}

void ShowSystemBox(MessageKind kind, const QString& text)
{
    show(kind, text, "system box:");
}
