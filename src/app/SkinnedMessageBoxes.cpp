/*
 * Installs one handler through which the program's message boxes are shown. Errors and warnings
 * get a standard box with an English caption and a single OK. Confirmations and information get a
 * box whose caption and buttons are in Chinese when the language flag is 1, and in English
 * otherwise. Every box is modal over the active window, and the handler's result tells whether OK
 * closed it.
 */
#include "SkinnedMessageBoxes.h"

#include "LangText.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {
void showSystemBox(MessageKind kind, const QString& text)
{
    // Any kind other than the two system kinds gets no icon and a Confirm caption.
    const auto [icon, caption] = [kind]() -> std::pair<QMessageBox::Icon, QString> {
        switch (kind) {
        case MessageKind::SystemError:
            return { QMessageBox::Critical, QStringLiteral("Error") };
        case MessageKind::SystemWarning:
            return { QMessageBox::Warning, QStringLiteral("Warning") };
        default:
            return { QMessageBox::NoIcon, QStringLiteral("Confirm") };
        }
    }();
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    box.addButton(QMessageBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    box.exec();
}
} // namespace

void installSkinnedMessageBoxes()
{
    setMessageBoxHandler([](MessageKind kind, const QString& text) {
        if (kind != MessageKind::Confirm && kind != MessageKind::Information) {
            showSystemBox(kind, text);
            // A system box counts as answered with OK, however it was closed.
            return true;
        }
        const bool chinese = languageFlag() == 1;
        const bool confirm = kind == MessageKind::Confirm;
        QMessageBox box(confirm ? QMessageBox::Question : QMessageBox::Information,
            chinese ? (confirm ? QStringLiteral("询问") : QStringLiteral("提示"))
                    : (confirm ? QStringLiteral("Confirm") : QStringLiteral("Information")),
            text, QMessageBox::NoButton, QApplication::activeWindow());
        QPushButton* ok = box.addButton(QMessageBox::Ok);
        if (chinese)
            ok->setText(QStringLiteral("确认"));
        // The accessible name follows the shown text, so the translated label is the one
        // announced.
        ok->setAccessibleName(ok->text());
        if (confirm) {
            QPushButton* cancel = box.addButton(QMessageBox::Cancel);
            if (chinese)
                cancel->setText(QStringLiteral("取消"));
            cancel->setAccessibleName(cancel->text());
        }
        box.exec();
        // Cancel, Escape or closing the window leaves clickedButton other than ok, so the answer
        // is false.
        return box.clickedButton() == ok;
    });
}
