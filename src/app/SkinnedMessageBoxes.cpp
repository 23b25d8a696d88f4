#include "SkinnedMessageBoxes.h"

#include "Globals.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

void installSkinnedMessageBoxes()
{
    setMessageBoxHandler([](MessageKind kind, const QString& text) {
        const bool chinese = LanguageFlag == 1;
        const bool confirm = kind == MessageKind::Confirm;
        QMessageBox box(confirm ? QMessageBox::Question : QMessageBox::Information,
            chinese ? (confirm ? QStringLiteral("询问") : QStringLiteral("提示"))
                    : (confirm ? QStringLiteral("Confirm") : QStringLiteral("Information")),
            text, QMessageBox::NoButton, QApplication::activeWindow());
        QPushButton* ok = box.addButton(QMessageBox::Ok);
        if (chinese)
            ok->setText(QStringLiteral("确认"));
        ok->setAccessibleName(ok->text());
        if (confirm) {
            QPushButton* cancel = box.addButton(QMessageBox::Cancel);
            if (chinese)
                cancel->setText(QStringLiteral("取消"));
            cancel->setAccessibleName(cancel->text());
        }
        box.exec();
        return box.clickedButton() == ok;
    });
}
