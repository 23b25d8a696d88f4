// rfpa-crashsave KIND FOLDER COUNT
// Saves one of the program's files COUNT times in FOLDER, alternating between two contents, and
// prints the number of each finished save. A test kills it at random moments and checks that the
// file always reads back whole.
#include "Globals.h"
#include "MessageBoxes.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {
// Long enough that a save takes more than one write call.
QString settingValue(int round)
{
    return QString(4000, round % 2 == 0 ? QChar('A') : QChar('B'));
}

bool saveSetting(int round)
{
    return WriteSetting({}, "Partition", "FA3", settingValue(round));
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: rfpa-crashsave setting FOLDER COUNT\n");
        return 2;
    }
    setExeDir(args[2]);
    setMessageBoxHandler([](MessageKind, const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    });
    const QString kind = args[1];
    const int count = args[3].toInt();
    for (int round = 0; round < count; ++round) {
        const bool saved = kind == "setting" ? saveSetting(round) : false;
        if (!saved)
            return 1;
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
    return 0;
}
