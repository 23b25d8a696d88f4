#include "Gbk.h"
#include "GridFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr qint64 kLargeCells = 2'000;

// A header declaring a large table makes the parser allocate it before reading a single cell: fuzzing
// such inputs measures the allocator, and the size limits have their own tests. The header is read as
// the parser reads it (CR and LF are never part of a two-byte GBK character, so it decodes alone).
bool declaresLargeTable(const QByteArray& bytes)
{
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    const QString header = gbk::decode(bytes.left(end));
    const qsizetype comma = header.indexOf(u',');
    bool columnsOk = false;
    bool rowsOk = false;
    const qint64 columns = QStringView(header).left(comma).trimmed().toLongLong(&columnsOk);
    const qint64 rows = QStringView(header).mid(comma + 1).trimmed().toLongLong(&rowsOk);
    return comma >= 0 && columnsOk && rowsOk && columns > 0 && rows > 0 && columns > kLargeCells / rows;
}
} // namespace

// Any bytes as a grid file. Whatever parses must save to a file that loads back to itself: the first
// save may normalise (a missing width becomes the default, bytes that are not GBK become what GBK makes
// of them), but from then on saving and loading change nothing, so a list survives any number of edits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (declaresLargeTable(bytes))
        return 0;
    GridTable table;
    if (!GridFile::parse(bytes, table))
        return 0;
    if (qint64(table.columnCount()) * table.rowCount() > kLargeCells)
        return 0;
    const QByteArray saved = GridFile::serialize(table);
    GridTable reloaded;
    if (!GridFile::parse(saved, reloaded) || GridFile::serialize(reloaded) != saved) {
        std::fprintf(stderr, "a saved grid file does not load back as saved\n");
        std::abort();
    }
    return 0;
}
