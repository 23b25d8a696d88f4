#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The audio library: decodes files and http streams with FFmpeg, mixes the playing channels, applies
// their effects and the global volume, and plays the result on the output that RFPA_AUDIO_OUTPUT names:
//   unset     - the system's default output device (Qt Multimedia); while there is none, a silent
//               stand-in that takes samples in real time, until a device appears;
//   null      - a device that plays nothing but takes samples in real time, like a sound card;
//   wav:PATH  - the same, also writing everything it outputs to a 16-bit 44.1 kHz stereo WAV file.
// Handles are never reused within a run; 0 is no handle. All functions are thread-safe. Sync callbacks
// run on the library's own threads; once AUD_StreamFree/AUD_MusicFree/AUD_Free returns, no callback of
// the freed channels runs any more.

using HSTREAM = quint32;
using HMUSIC = quint32;
using HCHANNEL = quint32;
using HSYNC = quint32;
using HFX = quint32;
using SYNCPROC = void (*)(HSYNC sync, HCHANNEL channel, quint32 data, void* user);
using OUTPUTPROC = void (*)(void* user);

// Error codes of AUD_ErrorGetCode.
enum : int {
    AUD_OK = 0,
    AUD_ERROR_FILEOPEN = 2,
    AUD_ERROR_HANDLE = 5,
    AUD_ERROR_POSITION = 7,
    AUD_ERROR_INIT = 8,
    AUD_ERROR_ALREADY = 14,
    AUD_ERROR_ILLTYPE = 19,
    AUD_ERROR_ILLPARAM = 20,
    AUD_ERROR_DEVICE = 23,
    AUD_ERROR_NOTAVAIL = 37,
    AUD_ERROR_FILEFORM = 41,
    AUD_ERROR_CODEC = 44,
    AUD_ERROR_UNKNOWN = -1,
};

// AUD_SetConfig options.
enum : quint32 {
    AUD_CONFIG_VOLSCALE = 3, // full scale of the global volumes (default 100)
    AUD_CONFIG_GVOL_STREAM = 5, // global volume of streams, 0..full scale
    AUD_CONFIG_GVOL_MUSIC = 6, // global volume of tracker music, 0..full scale
};

constexpr quint32 AUD_MUSIC_CALCLEN = 0x8000; // AUD_MusicLoad: compute the length
constexpr quint32 AUD_STREAM_META = 0x400000; // AUD_StreamCreateURL: ask the server for ICY metadata
constexpr quint32 AUD_SAMPLE_8BITS = 1; // AUD_CHANNELINFO flags
constexpr quint32 AUD_DATA_FFT512 = 0x80000000; // AUD_ChannelGetData: 256 magnitudes
constexpr quint32 AUD_FX_PARAMEQ = 7;
constexpr quint32 AUD_FILEPOS_END = 2; // AUD_StreamGetFilePosition: length of the file

// AUD_ChannelIsActive results.
enum : quint32 { AUD_ACTIVE_STOPPED = 0, AUD_ACTIVE_PLAYING = 1, AUD_ACTIVE_STALLED = 2, AUD_ACTIVE_PAUSED = 3 };

// Sync types of AUD_ChannelSetSync.
enum : quint32 {
    AUD_SYNC_END = 2, // the channel reached its end
    AUD_SYNC_META = 4, // new ICY metadata (AUD_StreamGetTags type 5)
    AUD_SYNC_DOWNLOAD = 7, // an internet file stream is fully downloaded
};

// AUD_StreamGetTags types. ID3v1 is the 128-byte block, ID3v2 the whole tag; OGG, HTTP and ICY are
// zero-terminated strings ended by an empty one; META is the latest "StreamTitle='...';" text.
enum : quint32 {
    AUD_TAG_ID3 = 0,
    AUD_TAG_ID3V2 = 1,
    AUD_TAG_OGG = 2,
    AUD_TAG_HTTP = 3,
    AUD_TAG_ICY = 4,
    AUD_TAG_META = 5
};

struct AUD_INFO
{
    quint32 size = sizeof(AUD_INFO); // must be set by the caller
    quint32 effectsVersion = 0; // 8 or more: AUD_FX_PARAMEQ is available
    quint32 freq = 0; // output sample rate
    quint32 latency = 0; // ms of output buffering
};

struct AUD_CHANNELINFO
{
    quint32 freq = 0; // sample rate of the source
    quint32 chans = 0; // channels of the source
    quint32 flags = 0; // AUD_SAMPLE_8BITS
};

struct AUD_PARAMEQ
{
    float fCenter = 0; // Hz
    float fBandwidth = 0; // semitones
    float fGain = 0; // dB
};

quint32 AUD_GetVersion(); // 2 for version 2.0 (major number in the low word)
bool AUD_SetConfig(quint32 option, quint32 value);
// device 1 is the default output (the one RFPA_AUDIO_OUTPUT names); freq is the output rate.
bool AUD_Init(int device, quint32 freq);
bool AUD_Free();
bool AUD_GetInfo(AUD_INFO* info);
int AUD_ErrorGetCode(); // of the last call on this thread
// The output reaches a device; false while the silent stand-in takes the samples.
bool AUD_OutputPresent();
// Description of the system device in use; empty while there is none, and for the null and WAV outputs.
QString AUD_OutputDevice();
// The device to play on, by its description, whenever it is there (the default otherwise); empty: always
// the system's default. Taken at once.
bool AUD_SetOutputDevice(const QString& description);
// The highest sample level sent to the output since the last call, 0..1 of full scale; 0 when nothing
// was sent meanwhile.
float AUD_OutputPeak();
// proc runs on the output's thread whenever a device is gained or lost, the device in use changes, or
// the chosen device refuses the stream; nullptr stops it.
void AUD_SetOutputNotify(OUTPUTPROC proc, void* user);

// Local files of the library's own types (WAV, MPEG audio, Ogg); not ASF/WMA, that is the WMA add-on's.
HSTREAM AUD_StreamCreateFile(const QString& file);
// The WMA add-on: ASF/WMA files, and mms:// or http:// URLs of ASF streams.
bool AUD_WMA_Available();
HSTREAM AUD_WMA_StreamCreateFile(const QString& fileOrUrl);
// Tracker modules (MOD, XM, IT, S3M, ...). Not seekable.
HMUSIC AUD_MusicLoad(const QString& file, quint32 flags);
// Internet file streams and radio: downloads in the background while it plays.
HSTREAM AUD_StreamCreateURL(const QString& url, quint32 flags);

bool AUD_ChannelGetInfo(HCHANNEL handle, AUD_CHANNELINFO* info);
bool AUD_StreamPlay(HSTREAM handle);
bool AUD_MusicPlay(HMUSIC handle);
bool AUD_ChannelPause(HCHANNEL handle);
bool AUD_ChannelResume(HCHANNEL handle);
bool AUD_ChannelStop(HCHANNEL handle);
bool AUD_StreamFree(HSTREAM handle);
bool AUD_MusicFree(HMUSIC handle);
HSYNC AUD_ChannelSetSync(HCHANNEL handle, quint32 type, SYNCPROC proc, void* user);

// Byte counts are of the source as 16-bit samples at its own rate and channel count; -1 = unknown.
qint64 AUD_StreamGetLength(HSTREAM handle);
qint64 AUD_MusicGetLength(HMUSIC handle, bool playLength);
qint64 AUD_ChannelGetPosition(HCHANNEL handle);
float AUD_ChannelBytes2Seconds(HCHANNEL handle, qint64 bytes);
qint64 AUD_ChannelSeconds2Bytes(HCHANNEL handle, float seconds);
bool AUD_ChannelSetPosition(HCHANNEL handle, qint64 bytes);
quint32 AUD_ChannelIsActive(HCHANNEL handle);
// With AUD_DATA_FFT512: 256 magnitudes of a Hann-windowed 512-point FFT of the channel's latest output
// (before the global volume); a full-scale sine centred on a bin reads about 1.0. Returns the bytes
// written, or -1.
qint32 AUD_ChannelGetData(HCHANNEL handle, float* buffer, quint32 length);

HFX AUD_ChannelSetFX(HCHANNEL handle, quint32 type);
bool AUD_ChannelRemoveFX(HCHANNEL handle, HFX fx);
bool AUD_FXSetParameters(HFX fx, const AUD_PARAMEQ* params);
bool AUD_FXGetParameters(HFX fx, AUD_PARAMEQ* params);

// A null QByteArray when the stream has no such tags.
QByteArray AUD_StreamGetTags(HSTREAM handle, quint32 type);
qint64 AUD_StreamGetFilePosition(HSTREAM handle, quint32 mode);
