#include "MpegAudioReader.h"

#include <cstddef>
#include <cstdint>

// Tag blocks as the audio library hands them over from a downloaded stream; the first byte picks the kind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto type = (data[0] & 1) ? MpegAudioReader::TagBlock::Id3v1 : MpegAudioReader::TagBlock::Id3v2;
    MpegAudioReader reader;
    TMpegTagInfo info;
    reader.readTagBlock(type, QByteArrayView(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)), info);
    return 0;
}
