#include "ConsoleComposition.h"
#include "Globals.h"
#include "MainForm.h"
#include "ProgramInfo.h"
#include "SingleInstance.h"
#include "SkinnedMessageBoxes.h"
#include "StaleSaveFiles.h"
#include "SplashScreen.h"

#include <QApplication>

namespace {
const char Usage[] = "usage: rfpa-console [--help] [--version]\n"
                     "The console of an FM public-address installation: transmitter, receiver zones, programme and\n"
                     "weekly broadcast schedule. It keeps Setting.ini, the albums, the schedule and error.txt in its\n"
                     "program folder: the folder named by RFPA_HOME; else, when installed or when the executable's\n"
                     "folder cannot be written, the per-user data folder; else the executable's folder.\n"
                     "  --help       show this help and end\n"
                     "  --version    show the version and end\n";
} // namespace

int main(int argc, char* argv[])
{
    // Answered before any window system is needed; the console reads no other argument.
    if (programinfo::answerHelpOrVersion(argc, argv, "rfpa-console", Usage))
        return 0;
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("rfpa-console")); // its menu entry and icon
    initSystemPaths(); // the guard writes its failures to error.txt there
    if (SingleInstanceCheck())
        return 0;
    // Only once this copy is the only one: another copy's save in progress has a temporary file too.
    removeStaleSaveFiles();
    installSkinnedMessageBoxes();
    // The splash closes before the main window exists; that must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    {
        SplashScreen splash; // also reads the language and title
        splash.exec();
    }
    ConsoleComposition console;
    console.window().show();
    QApplication::setQuitOnLastWindowClosed(true);
    return QApplication::exec();
}
