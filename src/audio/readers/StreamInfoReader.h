#pragma once

#include "TStreamInfo.h"

#include <memory>

class MpegAudioReader;
class OggVorbisReader;
class WmaReader;
class WavReader;

// Fills a TStreamInfo from a local file's headers and tags, choosing the reader by the extension
// (.WAV, .MP1/.MP2/.MP3, .OGG, .WMA in any case). Holds one reader of each kind and reuses them.
// Never writes the file; any content, however damaged, gives at worst "not valid".
class StreamInfoReader
{
public:
    StreamInfoReader();
    ~StreamInfoReader();

    // Clears info, sets its file name and returns whether the reader found the file valid.
    bool read(const QString& name, TStreamInfo& info);

private:
    std::unique_ptr<MpegAudioReader> m_mpeg;
    std::unique_ptr<OggVorbisReader> m_ogg;
    std::unique_ptr<WmaReader> m_wma;
    std::unique_ptr<WavReader> m_wav;
};
