/*
 * Hands any bytes, as one whole in-memory file, to the WAV reader and ignores what it reads.
 */
#include "MemorySource.h"
#include "WavReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemorySource source(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    WavReader reader;
    reader.read(source);
    return 0;
}
