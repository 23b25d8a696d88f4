#include "MemorySource.h"
#include "MpegAudioReader.h"

#include <cstddef>
#include <cstdint>

// The input is a whole file: ID3v2 tag, frames, Xing/VBRI header and ID3v1 tag all come from it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemorySource source(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    MpegAudioReader reader;
    reader.read(source);
    return 0;
}
