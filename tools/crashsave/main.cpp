// rfpa-crashsave KIND FOLDER COUNT
// Saves one of the program's files COUNT times in FOLDER through the program's own store, alternating
// between two contents, and prints the number of each finished save. A test kills it at random moments
// and checks that the file always reads back whole. KIND is one of:
//   setting   Setting.ini, [Partition] FA3 through WriteSetting
//   playlist  the default album's song file PlayList/0000.lst through PlaylistStore::SavePlayList
//   schedule  PlayList/Scheduled_tasks.lst through PlanTable (first plan rewritten each time)
#include "AlbumList.h"
#include "Globals.h"
#include "GridFile.h"
#include "MessageBoxes.h"
#include "PlanTable.h"
#include "PlaylistStore.h"
#include "Settings.h"
#include "SongList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
// Enough songs and plans that a save takes more than one write call.
constexpr int kSongs = 300;
constexpr int kPlans = 200;

QChar roundLetter(int round)
{
    return round % 2 == 0 ? QChar('A') : QChar('B');
}

// A failed store writes error.txt instead of answering.
bool errorLogged()
{
    return QFile::exists(SystemInfomation.ExeDir + "error.txt");
}

using Saver = std::function<bool(int round)>;

Saver settingSaver()
{
    return [](int round) { return WriteSetting({}, "Partition", "FA3", QString(4000, roundLetter(round))); };
}

struct PlaylistWriter
{
    AlbumList albums;
    SongList songs;
    PlaylistStore store { albums, songs };
};

Saver playlistSaver()
{
    auto writer = std::make_shared<PlaylistWriter>();
    writer->albums.append(QStringLiteral("默认列表"));
    writer->albums.setSelected(0);
    for (int i = 1; i <= kSongs; ++i) {
        writer->songs.appendSong(QStringLiteral("D:/广播/第%1首.mp3").arg(i), QStringLiteral("歌曲 %1").arg(i),
            QStringLiteral("歌手"), QStringLiteral("03:%1").arg(i % 60, 2, 10, QChar('0')));
    }
    writer->songs.renumber();
    return [writer](int round) {
        writer->songs.setTitleAndArtist(1, QString(200, roundLetter(round)), QStringLiteral("歌手"));
        writer->store.SavePlayList();
        return !errorLogged();
    };
}

PlanTable::Plan plan(int index, const QString& name)
{
    return { name, QStringLiteral("08:00:00"), QStringLiteral("09:30:00"), index % 3, 1 + index % 127,
        QStringLiteral("202406%1120000").arg(index % 100, 2, 10, QChar('0')) };
}

Saver scheduleSaver()
{
    // The first writer starts the schedule in one go; later ones take over the file as it stands.
    if (!QFile::exists(PlanTable::filePath())) {
        QDir().mkpath(SystemInfomation.PlayListDir);
        PlanTable seed;
        GridTable grid = seed.grid();
        for (int i = 1; i <= kPlans; ++i) {
            const PlanTable::Plan p = plan(i, QStringLiteral("计划%1").arg(i));
            grid.appendRow({ {}, {}, {}, p.name, p.start, p.end, QString::number(p.order),
                QString::number(p.weekdays), p.listName, {} });
        }
        if (!GridFile::save(PlanTable::filePath(), grid))
            return {};
    }
    auto table = std::make_shared<PlanTable>();
    table->load();
    return [table](int round) { return table->modifyPlan(1, plan(1, QString(200, roundLetter(round)))); };
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: rfpa-crashsave setting|playlist|schedule FOLDER COUNT\n");
        return 2;
    }
    setExeDir(args[2]);
    setMessageBoxHandler([](MessageKind, const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    });
    const QString kind = args[1];
    const Saver save = kind == "setting" ? settingSaver()
        : kind == "playlist"             ? playlistSaver()
        : kind == "schedule"             ? scheduleSaver()
                                         : Saver();
    if (!save) {
        std::fprintf(stderr, "rfpa-crashsave: cannot save %s\n", qPrintable(kind));
        return 1;
    }
    const int count = args[3].toInt();
    for (int round = 0; round < count; ++round) {
        if (!save(round))
            return 1;
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
    return 0;
}
