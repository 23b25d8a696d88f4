/*
 * Feeds any bytes, as one whole in-memory file, to the Ogg Vorbis reader; the result is ignored.
 */
#include "MemorySource.h"
#include "OggVorbisReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemorySource source(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    OggVorbisReader reader;
    reader.read(source);
    return 0;
}
