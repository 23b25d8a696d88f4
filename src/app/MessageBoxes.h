#pragma once

#include <QString>

#include <functional>

// The program's two message boxes. The GUI installs real modal boxes at start; tests install a
// handler that records the text and answers at once. Without a handler, AskConfirm answers Cancel.
enum class MessageKind { Confirm, Information };
using MessageBoxHandler = std::function<bool(MessageKind kind, const QString& text)>;

void setMessageBoxHandler(MessageBoxHandler handler);

// OK → true, Cancel → false.
bool AskConfirm(const QString& text);
void ShowInfo(const QString& text);
