/*
 * Answers what both song lists need from the disk. It tests a file name's extension against a type
 * list, walks a folder tree and reports each file that matches to a callback, and checks that a
 * path survives the GBK round trip of a song-list file.
 */
#include "SongFolder.h"

#include "Gbk.h"
#include "Utils.h"

#include <QDir>
#include <QFileInfo>

namespace SongFolder {
bool extensionListed(const QString& fileName, const QString& types)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // mid(dot) keeps the dot, and the result is looked up as a substring of the type list: "a.mp3"
    // gives ".mp3", which is found in "*.wav;*.mp3;".
    return dot >= 0 && types.contains(QStringView(fileName).mid(dot), Qt::CaseSensitive);
}

namespace {
bool walkFolder(const QString& folder, const QString& types, const std::function<bool(const QString&)>& found)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // A false result from a subfolder's walk is passed up at once, so a single false from
        // `found` stops the whole walk.
        if (entry.isDir() && !entry.isSymLink() && !entry.isHidden()) {
            if (!walkFolder(entry.filePath(), types, found))
                return false;
            continue;
        }
        if (extensionListed(entry.fileName(), types) && !found(QDir::toNativeSeparators(entry.filePath())))
            return false;
    }
    return true;
}
} // namespace

void walk(const QString& folder, const QString& types, const std::function<bool(const QString& path)>& found)
{
    // An empty folder string starts no walk, so `found` is never called.
    if (!folder.isEmpty())
        walkFolder(folder, types, found);
}

bool pathStorable(const QString& path)
{
    // A path passes only if encoding to GBK and decoding back gives exactly the same string. Any
    // character GBK cannot hold breaks that match.
    if (gbk::decode(gbk::encode(path)) == path)
        return true;
    WriteErrorLog(1, QStringLiteral("Path cannot be stored in the song list: ") + path);
    return false;
}
} // namespace SongFolder
