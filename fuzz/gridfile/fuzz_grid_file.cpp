#include "GridFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr qint64 kLargeCells = 2'000;

// A header declaring a large table makes the parser allocate it before reading a single cell: fuzzing
// such inputs measures the allocator, and the size limits have their own tests. A header this check
// reads differently from the parser falls through to the parse and the size check after it.
bool declaresLargeTable(const QByteArray& bytes)
{
    const QByteArray header = bytes.left(bytes.indexOf('\n')).split('\r').first();
    const qsizetype comma = header.indexOf(',');
    bool columnsOk = false;
    bool rowsOk = false;
    const qint64 columns = header.left(comma).trimmed().toLongLong(&columnsOk);
    const qint64 rows = header.mid(comma + 1).trimmed().toLongLong(&rowsOk);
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
