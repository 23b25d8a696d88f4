#include "GridFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Any bytes as a grid file. Whatever parses must save to a file that loads back to itself: the first
// save may normalise (a missing width becomes the default, bytes that are not GBK become what GBK makes
// of them), but from then on saving and loading change nothing, so a list survives any number of edits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GridTable table;
    if (!GridFile::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), table))
        return 0;
    // A declared size alone can make a large table; saving it twice would only measure the allocator.
    if (qint64(table.columnCount()) * table.rowCount() > 20'000)
        return 0;
    const QByteArray saved = GridFile::serialize(table);
    GridTable reloaded;
    if (!GridFile::parse(saved, reloaded) || GridFile::serialize(reloaded) != saved) {
        std::fprintf(stderr, "a saved grid file does not load back as saved\n");
        std::abort();
    }
    return 0;
}
