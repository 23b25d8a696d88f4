#include "MainForm.h"
#include "SingleInstance.h"
#include "SkinnedMessageBoxes.h"
#include "TFrmSplash.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (SingleInstanceCheck())
        return 0;
    installSkinnedMessageBoxes();
    // The splash closes before the main window exists; that must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    {
        TFrmSplash splash; // also reads the program paths, language and title
        splash.exec();
    }
    MainForm form;
    form.show();
    QApplication::setQuitOnLastWindowClosed(true);
    return QApplication::exec();
}
