#pragma once

#include <QString>

#include <functional>

// What both song lists, the music page's and the plan editor's, take from the disk.
namespace SongFolder {
// Whether a folder entry's extension passes the scan's test: it is not empty and occurs, exact case, in the
// type list (so ".MP3" does not, and neither does a name without a dot).
bool extensionListed(const QString& fileName, const QString& types);

// Walks a folder tree in name order, letter case ignored (as the Windows file system lists a folder), each
// subfolder where it stands. Only plain folders are entered: hidden ones and links, which could loop, are
// taken for files. `found` gets the native path of each file whose extension is listed; false stops the walk.
void walk(const QString& folder, const QString& types, const std::function<bool(const QString& path)>& found);

// Song lists are GBK text: a path with a character outside GBK would be stored with a "?" in its place and
// point nowhere once the list is loaded again. Such a path is written to error.txt and refused.
bool pathStorable(const QString& path);
} // namespace SongFolder
