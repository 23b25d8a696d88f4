/*
 * Hands any bytes, as one whole in-memory file, to the WMA reader and ignores what it reads.
 */
#include "MemorySource.h"
#include "WmaReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemorySource source(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    WmaReader reader;
    reader.read(source);
    return 0;
}
