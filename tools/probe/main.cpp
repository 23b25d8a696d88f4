// rfpa-probe FILE...: what the console's engine reads from each audio file without playing it, one
// tab-separated UTF-8 line per file:
//   valid|invalid, duration ms, sample rate, bit rate, channels, title, artist, album, year, genre,
//   track, comment
// Exit status 1 when any file is invalid, 2 when no file is named.
#include "ProgramInfo.h"
#include "StreamInfoReader.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {
const char Usage[] = "usage: rfpa-probe FILE...\n"
                     "Prints what the console reads from each audio file, one tab-separated line per file:\n"
                     "valid|invalid, duration ms, sample rate, bit rate, channels, title, artist, album, year,\n"
                     "genre, track, comment. Exit status 1 when a file is invalid, 2 when no file is named.\n"
                     "  --help       show this help and end\n"
                     "  --version    show the version and end\n";

// A tag text on one line: tabs and line breaks would split the fields.
QString field(QString text)
{
    for (QChar& c : text) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}
} // namespace

int main(int argc, char* argv[])
{
    if (programinfo::answerHelpOrVersion(argc, argv, "rfpa-probe", Usage))
        return 0;
    QCoreApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    StreamInfoReader reader;
    bool allValid = true;
    for (const QString& file : files) {
        TStreamInfo info;
        const bool valid = reader.read(file, info);
        allValid = allValid && valid;
        const QStringList fields { valid ? QStringLiteral("valid") : QStringLiteral("invalid"),
            QString::number(info.duration), QString::number(info.sampleRate), QString::number(info.bitRate),
            QString::number(info.channels), field(info.title), field(info.artist), field(info.album), field(info.year),
            field(info.genre), QString::number(info.track), field(info.comment) };
        const QByteArray line = fields.join('\t').toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    return allValid ? 0 : 1;
}
