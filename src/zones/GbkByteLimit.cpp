#include "GbkByteLimit.h"

#include "Gbk.h"

#include <QLineEdit>

#include <memory>

void limitGbkBytes(QLineEdit* edit, int maxBytes)
{
    // The text before the operator's last change, so that only what that change added is cut.
    auto previous = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, previous, maxBytes](const QString& text) {
        const int bytes = gbk::byteLength(text);
        // setText() by the program clears isModified: such a text is taken as it is.
        if (!edit->isModified() || bytes <= maxBytes || bytes <= gbk::byteLength(*previous)) {
            *previous = text;
            return;
        }
        QString cut = text;
        int cursor = edit->cursorPosition();
        while (cursor > 0 && gbk::byteLength(cut) > maxBytes && gbk::byteLength(cut) > gbk::byteLength(*previous))
            cut.remove(--cursor, 1);
        edit->setText(cut); // re-enters with isModified false and records cut as the previous text
        edit->setModified(true);
        edit->setCursorPosition(cursor);
    });
}
