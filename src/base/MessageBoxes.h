#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The program's message boxes. The GUI installs real modal boxes at start; tests install a handler
// that records the text and answers at once. Without a handler, AskConfirm answers Cancel.
// Confirm and Information are the skinned boxes captioned in the operator's language; the System
// kinds are the plain boxes of the audio engine and its start-up checks, whose fixed English captions
// ("Confirm", "Error", "Warning") are part of their message.
enum class MessageKind { Confirm, Information, SystemConfirm, SystemError, SystemWarning };
using MessageBoxHandler = std::function<bool(MessageKind kind, const QString& text)>;

void setMessageBoxHandler(MessageBoxHandler handler);

// OK → true, Cancel → false.
bool AskConfirm(const QString& text);
void ShowInfo(const QString& text);
// A plain box with an OK button only; kind is one of the System kinds.
void ShowSystemBox(MessageKind kind, const QString& text);

// While one lives, no box is shown: each text is kept instead and a question answers Cancel. For code
// that runs unattended and must never wait on a box, such as the schedule playing a plan. Not nested.
class BoxCapture
{
public:
    BoxCapture();
    ~BoxCapture();
    BoxCapture(const BoxCapture&) = delete;
    BoxCapture& operator=(const BoxCapture&) = delete;

    QStringList texts() const { return m_texts; }
    // The capture alive, or nullptr.
    static BoxCapture* active();
    void keep(const QString& text) { m_texts << text; }

private:
    QStringList m_texts;
};
