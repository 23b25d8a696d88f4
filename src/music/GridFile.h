#pragma once

#include "GridTable.h"

#include <QByteArray>
#include <QString>

// The grid file format of the song lists and the schedule table: GBK text, CR LF after every line.
//   "C,R"                  column count (with column 0) and row count (with row 0)
//   "cw i,w"               one width line per column, 0 … C−1
//   "c,r,text"             one line per non-empty cell, rows in order, columns in order within a row;
//                          the text runs to the end of the line and may hold commas.
// A cell holding a line break is written with CR → TAB, LF → BS, NUL → byte 1; reading maps a text
// holding a BS back and keeps only its first line (a cell shows one line).
class GridFile
{
public:
    // Reads the format from bytes. A missing header, or one giving 0 columns or 0 rows (or more than
    // the format can sensibly hold), rejects the whole text: the result is false, `table` is left
    // untouched and `error` says "File contains no data or corrupt file " + fileName. Otherwise the
    // table is replaced entirely; width and cell lines outside the header's size are ignored.
    static bool parse(
        const QByteArray& bytes, GridTable& table, QString* error = nullptr, const QString& fileName = {});
    static QByteArray serialize(const GridTable& table);

    // The same on a file. save replaces the file atomically: a crash mid-write leaves the old file.
    // On failure the result is false and `error` holds the reason (with the path).
    static bool load(const QString& path, GridTable& table, QString* error = nullptr);
    static bool save(const QString& path, const GridTable& table, QString* error = nullptr);

    // Largest table a file may declare; beyond this the header is taken for a corrupt one.
    static constexpr int kMaxColumns = 1000;
    static constexpr qint64 kMaxCells = 1'000'000;
};
