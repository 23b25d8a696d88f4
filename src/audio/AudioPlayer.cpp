/*
 * Drives one playback channel of the linked audio library for the GUI thread. The constructor
 * initialises the library once. Open releases any previous channel and makes a stream, WMA stream
 * or music channel from a file or URL. Play, Pause and Stop then move m_mode between pmReady,
 * pmPlaying, pmPaused and pmStopped. Equalizer effects are attached to each channel and reapplied
 * after every Open, and a 25 ms timer folds FFT magnitudes into 25 decaying band levels while
 * anything listens for them. Library callbacks only queue a call to the GUI thread, which drops
 * any notice whose handle is no longer m_handle.
 */
#include "AudioPlayer.h"

#include "Gbk.h"
#include "MessageBoxes.h"
#include "RoundHalfEven.h"
#include "MpegAudioReader.h"
#include "TMpegTagInfo.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QStringDecoder>

#include <cmath>

namespace {

struct EqBand
{
    float centre; // Hz
    float bandwidth; // semitones
};
// Ten bands, indexed by the same i as the stored gains and the effect handles in SetEQGains and
// SetSoundEffects, so this order is the order of the gains.
constexpr std::array<EqBand, 10> EqBands { { { 80, 4 }, { 170, 4 }, { 310, 4 }, { 600, 4 }, { 1000, 5 }, { 3000, 6 },
    { 6000, 5 }, { 10000, 4 }, { 12000, 3 }, { 14000, 3 } } };

// Upper FFT bin of each spectrum band; band 0 is bin 1 alone.
constexpr std::array<int, 25> BandEdges { 1, 2, 3, 6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96, 102,
    108, 120, 132, 156, 180 };

// Text from the last "." of the name when no "\" or ":" follows that dot, upper-cased.
QString urlExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0)
        return {};
    const QString ext = name.mid(dot);
    return ext.contains('\\') || ext.contains(':') ? QString() : ext.toUpper();
}

// The strings of a tag block of zero-terminated strings ended by an empty one.
QList<QByteArray> tagStrings(const QByteArray& block)
{
    QList<QByteArray> strings;
    // The first empty piece ends the list, so "a\0b\0\0c" yields a and b, and an empty block
    // yields nothing.
    for (const QByteArray& s : block.split('\0')) {
        if (s.isEmpty())
            break;
        strings << s;
    }
    return strings;
}

// Stream texts come from servers that send UTF-8 or the local 8-bit code page.
QString streamText(const QByteArray& bytes)
{
    // Stateless, so hasError reflects only these bytes. Any invalid UTF-8 sends the whole text
    // through the GBK decoder instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? gbk::decode(bytes) : text;
}

} // namespace

AudioPlayer::AudioPlayer(QObject* owner)
    : AudioEngine(owner)
{
    // 25 ms, one spectrum frame per tick.
    m_fftTimer.setInterval(25);
    connect(&m_fftTimer, &QTimer::timeout, this, &AudioPlayer::fftTick);

    // The library is linked in, so it is always bound; only its version and its device can fail.
    if (AUD_GetVersion() != 2) {
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("Audio library version is not 2.0 !"));
        return;
    }
    AUD_SetConfig(AUD_CONFIG_VOLSCALE, 255);
    if (!AUD_Init(1, 44100)) {
        errorBox(QStringLiteral("Can't initialize device"));
        return;
    }
    // Set only once the library has initialised. The destructor frees the library only when it is
    // set, and NativeFileExts, OutputPeak and SetOutputDevice check it.
    m_playerReady = true;
    AUD_SetOutputNotify(&AudioPlayer::outputProc, this);
    // Read directly here; from now on onOutputNotice refreshes both values.
    m_outputPresent = AUD_OutputPresent();
    m_outputDevice = AUD_OutputDevice();
    AUD_INFO info;
    AUD_GetInfo(&info);
    // Without effects version 8, SetEQGains returns before storing anything, and SetSoundEffects
    // only records the flags.
    m_effectsReady = info.effectsVersion >= 8;
    if (!m_effectsReady)
        ShowSystemBox(MessageKind::SystemWarning,
            QStringLiteral("Effects version 8 is not available.\r\nSound effects are disabled."));
    m_volume = 255;
    AUD_SetConfig(AUD_CONFIG_GVOL_MUSIC, 255);
    AUD_SetConfig(AUD_CONFIG_GVOL_STREAM, 255);
    const quint32 version = AUD_GetVersion();
    // Low 16 bits first, then high 16 bits: a version value of 2 reads "2.0", the version checked
    // above.
    m_libVersion = QString::number(version & 0xFFFF) + '.' + QString::number(version >> 16);
    m_wmaReady = AUD_WMA_Available();
}

AudioPlayer::~AudioPlayer()
{
    // Only a playing channel is stopped. The loop then runs the event loop until the library no
    // longer reports the channel as playing.
    if (m_mode == pmPlaying)
        Stop();
    while (m_handle && AUD_ChannelIsActive(m_handle) == AUD_ACTIVE_PLAYING)
        QCoreApplication::processEvents();
    m_fftTimer.stop();
    // Only the engine that initialised the library frees it: a second engine that failed to initialise
    // must not take the device from the first.
    if (m_playerReady) {
        AUD_SetOutputNotify(nullptr, nullptr);
        AUD_Free();
    }
}

void AudioPlayer::errorBox(const QString& text)
{
    ShowSystemBox(MessageKind::SystemError,
        text + QStringLiteral("\r\n(error code: ") + QString::number(AUD_ErrorGetCode()) + ')');
}

bool AudioPlayer::GetStreamInfo(const QString& name, TStreamInfo& info)
{
    return m_infoReader.read(name, info);
}

QString AudioPlayer::NativeFileExts() const
{
    if (!m_playerReady)
        return {};
    return m_wmaReady ? QStringLiteral("*.wav;*.mp1;*.mp2;*.mp3;*.ogg;*.wma;")
                      : QStringLiteral("*.wav;*.mp1;*.mp2;*.mp3;*.ogg;");
}

void AudioPlayer::releaseChannel()
{
    // Each kind of channel is freed by its own call. Zeroing m_handle makes every queued notice
    // for the old channel fail its handle check.
    if (m_channelType == ctStream || m_channelType == ctWMAStream)
        AUD_StreamFree(m_handle);
    else if (m_channelType == ctMusic)
        AUD_MusicFree(m_handle);
    m_handle = 0;
    m_channelType = ctNone;
    m_netStream = false;
    m_netRadio = false;
    m_downloadDone = false;
    m_icyTags.clear();
    m_httpTags.clear();
}

bool AudioPlayer::Open(const QString& name)
{
    if (!m_playerReady) {
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("Player is not ready !"));
        return false;
    }
    // Only these three prefixes count as URLs. Any other name must pass GetStreamInfo as a local
    // file.
    const bool isUrl = name.startsWith(QLatin1String("http://")) || name.startsWith(QLatin1String("ftp://"))
        || name.startsWith(QLatin1String("mms://"));
    TStreamInfo info;
    if (!isUrl && !GetStreamInfo(name, info)) {
        ShowSystemBox(
            MessageKind::SystemConfirm, QStringLiteral("Invalid stream file (") + name + QStringLiteral(") !"));
        return false;
    }
    if (isUrl) {
        // URL info starts empty except for the name; openUrl fills in what the stream reveals.
        info = TStreamInfo();
        info.fileName = name;
        info.bitRate = 0;
    }
    // The old channel goes before the new one opens, so a failed Open leaves no channel open.
    releaseChannel();
    if (!(isUrl ? openUrl(name, info) : openFile(name)))
        return false;

    m_eqFx.fill(0); // the effects belonged to the released channel
    // Reattaches the stored equalizer flags and gains to the new channel.
    SetSoundEffects(m_soundEffects);
    m_openedName = name;
    m_streamInfo = info;
    m_mode = pmReady;
    return true;
}

bool AudioPlayer::openFile(const QString& name)
{
    // Tried in order: plain stream, then WMA when available, then a music module. The type
    // recorded decides which free call releaseChannel uses.
    HCHANNEL handle = AUD_StreamCreateFile(name);
    TChannelType type = ctStream;
    if (!handle && m_wmaReady) {
        handle = AUD_WMA_StreamCreateFile(name);
        type = ctWMAStream;
    }
    if (!handle) {
        handle = AUD_MusicLoad(name, AUD_MUSIC_CALCLEN);
        type = ctMusic;
    }
    if (!handle) {
        errorBox(QStringLiteral("Can't play the file"));
        return false;
    }
    AUD_CHANNELINFO channelInfo;
    AUD_ChannelGetInfo(handle, &channelInfo);
    if (channelInfo.flags & AUD_SAMPLE_8BITS) {
        AUD_MusicFree(handle);
        AUD_StreamFree(handle);
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("Sound card does not support 16-bit sources."));
        return false;
    }
    m_handle = handle;
    m_channelType = type;
    return true;
}

bool AudioPlayer::openUrl(const QString& name, TStreamInfo& info)
{
    const QString ext = urlExtension(name);
    if (ext == QLatin1String(".ASF") || ext == QLatin1String(".WMA")) {
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("Input plug-in for ASF (or WMA) file is not loaded."));
        return false;
    }
    HCHANNEL handle = AUD_StreamCreateURL(name, AUD_STREAM_META);
    TChannelType type = ctStream;
    if (!handle && m_wmaReady) {
        QString wmaName = name;
        if (wmaName.startsWith(QLatin1String("http://")))
            wmaName = QStringLiteral("mms://") + wmaName.mid(7);
        handle = AUD_WMA_StreamCreateFile(wmaName);
        type = ctWMAStream;
    }
    if (!handle) {
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("Can't play the specified URL stream : ") + name);
        return false;
    }
    m_handle = handle;
    m_channelType = type;

    static const QStringList fileExts { ".MP3", ".MP2", ".MP1", ".OGG", ".WAV", ".WMA", ".ASF" };
    // A known file extension makes this a downloadable net stream. Any other URL is net radio,
    // read through ICY and metadata tags.
    if (fileExts.contains(ext)) {
        m_netStream = true;
        if (ext == QLatin1String(".OGG")) {
            for (const QByteArray& s : tagStrings(AUD_StreamGetTags(handle, AUD_TAG_OGG))) {
                if (s.contains("TITLE=")) {
                    info.title = QString::fromUtf8(s.mid(6));
                    break;
                }
            }
        } else {
            for (qsizetype i = name.size() - 6; i >= 5; --i) {
                if (name[i] == '/') {
                    info.title = name.mid(i + 1, name.size() - (i + 1) - 4);
                    break;
                }
            }
        }
        if (name.startsWith(QLatin1String("http://")) || name.startsWith(QLatin1String("mms://"))) {
            for (const QByteArray& s : tagStrings(AUD_StreamGetTags(handle, AUD_TAG_HTTP)))
                m_httpTags << QString::fromLatin1(s);
        }
        const qint64 length = AUD_StreamGetLength(handle);
        const double seconds = length < 0 ? 0 : AUD_ChannelBytes2Seconds(handle, length);
        // A negative length counts as 0 ms.
        info.duration = quint32(roundHalfEven(seconds * 1000));
        const qint64 fileSize = AUD_StreamGetFilePosition(handle, AUD_FILEPOS_END);
        // An unknown size stays 0; so does the bit rate of a stream whose length is not known yet.
        if (fileSize != -1) {
            info.fileSize = quint32(fileSize);
            if (seconds > 0)
                info.bitRate = quint32(roundHalfEven(double(fileSize) / (seconds * 125)));
        }
        // The download sync later runs onDownloadNotice, which enables seeking and reads tags.
        AUD_ChannelSetSync(handle, AUD_SYNC_DOWNLOAD, &AudioPlayer::downloadSyncProc, this);
    } else {
        m_netRadio = true;
        for (const QByteArray& s : tagStrings(AUD_StreamGetTags(handle, AUD_TAG_ICY)))
            m_icyTags << streamText(s);
        for (const QString& s : std::as_const(m_icyTags)) {
            if (s.contains(QLatin1String("icy-br:"))) {
                // The value follows the 7-character key: "icy-br:128" gives 128. A negative or
                // unparsable value gives 0.
                info.bitRate = quint32(qMax(0, s.mid(7).trimmed().toInt()));
                break;
            }
        }
        // The first title comes without scanning TITLE= strings; metaSyncProc updates it later
        // with scanning on.
        info.title = titleFromMeta(AUD_StreamGetTags(handle, AUD_TAG_META), false);
        AUD_ChannelSetSync(handle, AUD_SYNC_META, &AudioPlayer::metaSyncProc, this);
    }
    AUD_CHANNELINFO channelInfo;
    if (AUD_ChannelGetInfo(handle, &channelInfo)) {
        info.sampleRate = channelInfo.freq;
        info.channels = quint16(channelInfo.chans);
    }
    return true;
}

QString AudioPlayer::titleFromMeta(const QByteArray& meta, bool scanTitleStrings)
{
    // For "StreamTitle='Song';" start is 13, past the opening quote. The first ';' is at 18, so
    // end is 17, the closing quote, and the text is "Song". The first ';' anywhere in meta is
    // used.
    const qsizetype p = meta.indexOf("StreamTitle=");
    if (p >= 0) {
        const qsizetype start = p + 13;
        const qsizetype semicolon = meta.indexOf(';');
        const qsizetype end = semicolon >= 0 ? semicolon - 1 : meta.size() - 1;
        return end > start ? streamText(meta.mid(start, end - start)) : QString();
    }
    // Otherwise, when scanning, the first string containing TITLE= in any case gives the title,
    // with its first six bytes dropped.
    if (scanTitleStrings) {
        for (const QByteArray& s : tagStrings(meta)) {
            if (s.toUpper().contains("TITLE="))
                return streamText(s.mid(6));
        }
    }
    return {};
}

void AudioPlayer::Play()
{
    // Nothing happens without a channel or while already playing. A paused channel resumes, and a
    // stopped one rewinds to 0 first.
    if (m_channelType == ctNone || m_mode == pmPlaying)
        return;
    if (m_mode == pmPaused) {
        Pause(false);
        return;
    }
    if (m_mode == pmStopped)
        SetPosition(0);
    const bool started = m_channelType == ctMusic ? AUD_MusicPlay(m_handle) : AUD_StreamPlay(m_handle);
    if (!started)
        return;
    // The end sync is attached on the first play after Open; plays from pmStopped keep the one
    // already set.
    if (m_mode == pmReady)
        AUD_ChannelSetSync(m_handle, AUD_SYNC_END, &AudioPlayer::endSyncProc, this);
    m_mode = pmPlaying;
    startFftTimer();
}

void AudioPlayer::Pause(bool pause)
{
    if (pause && m_mode == pmPlaying) {
        AUD_ChannelPause(m_handle);
        m_mode = pmPaused;
    } else if (!pause && m_mode == pmPaused) {
        AUD_ChannelResume(m_handle);
        m_mode = pmPlaying;
        startFftTimer();
    }
}

void AudioPlayer::Stop()
{
    if (m_mode != pmPlaying)
        return;
    AUD_ChannelStop(m_handle);
    m_mode = pmStopped;
}

// A negative byte count, as the library may return, clamps to 0 ms.
quint32 AudioPlayer::channelMs(qint64 bytes) const
{
    if (bytes < 0)
        bytes = 0;
    return quint32(roundHalfEven(double(AUD_ChannelBytes2Seconds(m_handle, bytes)) * 1000));
}

quint32 AudioPlayer::Position() const
{
    // Only stream channels report a position; music channels give 0.
    if (m_channelType != ctStream && m_channelType != ctWMAStream)
        return 0;
    return channelMs(AUD_ChannelGetPosition(m_handle));
}

quint32 AudioPlayer::PlayLength() const
{
    switch (m_channelType) {
    case ctStream:
    case ctWMAStream:
        return channelMs(AUD_StreamGetLength(m_handle));
    case ctMusic:
        return channelMs(AUD_MusicGetLength(m_handle, true));
    default:
        return 0;
    }
}

void AudioPlayer::SetPosition(quint32 ms)
{
    // A position past the end is ignored, and music channels are never moved.
    if (m_channelType == ctNone || ms > PlayLength())
        return;
    const qint64 bytes = AUD_ChannelSeconds2Bytes(m_handle, float(ms) / 1000.0f);
    if (m_channelType == ctStream || m_channelType == ctWMAStream)
        AUD_ChannelSetPosition(m_handle, bytes);
}

bool AudioPlayer::Seekable() const
{
    // Local streams can always seek, net streams only once fully downloaded, and radio and music
    // never.
    if (m_channelType == ctNone || m_channelType == ctMusic || m_netRadio)
        return false;
    return m_netStream ? m_downloadDone : true;
}

void AudioPlayer::SetVolume(quint32 volume)
{
    // Clamped to 255, the volume scale configured in the constructor.
    m_volume = qMin<quint32>(volume, 255);
    AUD_SetConfig(AUD_CONFIG_GVOL_MUSIC, m_volume);
    AUD_SetConfig(AUD_CONFIG_GVOL_STREAM, m_volume);
}

void AudioPlayer::SetEQGains(const TEQGains& gains)
{
    if (!m_effectsReady)
        return;
    for (size_t i = 0; i < gains.size(); ++i) {
        // NaN becomes the lowest gain, -15; everything else is clamped to -15..15.
        const float gain = std::isnan(gains[i]) ? -15.0f : qBound(-15.0f, gains[i], 15.0f);
        m_eqGains[i] = gain;
        // The gain is stored even while the equalizer is off, so SetSoundEffects can apply it
        // later.
        if (!(m_soundEffects & seEqualizer) || !m_eqFx[i])
            continue;
        AUD_PARAMEQ params;
        // Skips the call when the library already holds this gain within 0.001.
        if (AUD_FXGetParameters(m_eqFx[i], &params) && std::fabs(params.fGain - gain) < 0.001f)
            continue;
        params = { EqBands[i].centre, EqBands[i].bandwidth, gain };
        AUD_FXSetParameters(m_eqFx[i], &params);
    }
}

void AudioPlayer::SetSoundEffects(quint8 flags)
{
    m_soundEffects = flags;
    if (m_channelType == ctNone || !m_effectsReady)
        return;
    for (size_t i = 0; i < m_eqFx.size(); ++i) {
        if (flags & seEqualizer) {
            if (!m_eqFx[i])
                m_eqFx[i] = AUD_ChannelSetFX(m_handle, AUD_FX_PARAMEQ);
            const AUD_PARAMEQ params { EqBands[i].centre, EqBands[i].bandwidth, m_eqGains[i] };
            AUD_FXSetParameters(m_eqFx[i], &params);
        } else if (m_eqFx[i] && AUD_ChannelRemoveFX(m_handle, m_eqFx[i])) {
            m_eqFx[i] = 0;
        }
    }
}

void AudioPlayer::startFftTimer()
{
    // The spectrum is computed only while something is connected to OnNewFFTData.
    if (isSignalConnected(QMetaMethod::fromSignal(&AudioEngine::OnNewFFTData)))
        m_fftTimer.start();
}

void AudioPlayer::foldBands(const float* magnitudes, TBandOut& levels)
{
    // Band 0 takes bin 1, band 1 bin 2, band 2 bin 3, band 3 bins 4..6, and so on. The loudest bin
    // in each band counts.
    int first = 1;
    for (int i = 0; i < int(BandEdges.size()); ++i) {
        float m = 0;
        for (int bin = first; bin <= BandEdges[i]; ++bin)
            m = std::max(m, magnitudes[bin]);
        first = BandEdges[i] + 1;
        // Higher bands are weighted more: band 4 with magnitude 0.5 gives 1.6 × 0.5 × 80 = 64,
        // clamped to 0..65535.
        const quint16 v = quint16(std::clamp<qint64>(roundHalfEven((1 + 0.15 * i) * m * 80), 0, 0xFFFF));
        quint16& level = levels[size_t(i)];
        // A level rises at once but falls 2 per call, never below the new value: 64 followed by 10
        // gives 62.
        if (level < v) {
            level = v;
        } else {
            level = level < 2 ? 0 : quint16(level - 2);
            level = std::max(level, v);
        }
    }
}

void AudioPlayer::fftTick()
{
    const quint32 active = AUD_ChannelIsActive(m_handle);
    // The timer stops itself once the channel neither plays nor stalls; Play and Pause start it
    // again.
    if (active != AUD_ACTIVE_PLAYING && active != AUD_ACTIVE_STALLED) {
        m_fftTimer.stop();
        return;
    }
    std::array<float, 256> magnitudes;
    if (AUD_ChannelGetData(m_handle, magnitudes.data(), AUD_DATA_FFT512) == -1) {
        // A failed read zeroes the bands but keeps the timer running.
        m_bandLevels.fill(0);
        return;
    }
    // Stopping and restarting makes the next 25 ms count from after this frame's work.
    m_fftTimer.stop();
    foldBands(magnitudes.data(), m_bandLevels);
    // A copy is queued, so a later tick cannot change the levels this emit carries.
    const TBandOut levels = m_bandLevels;
    QMetaObject::invokeMethod(
        this, [this, levels] { emit OnNewFFTData(levels); }, Qt::QueuedConnection);
    m_fftTimer.start();
}

// Library threads: hand over to the GUI thread and touch nothing else.

void AudioPlayer::endSyncProc(HSYNC, HCHANNEL channel, quint32, void* user)
{
    auto* self = static_cast<AudioPlayer*>(user);
    QMetaObject::invokeMethod(
        self, [self, channel] { self->onPlayEndNotice(channel); }, Qt::QueuedConnection);
}

void AudioPlayer::metaSyncProc(HSYNC, HCHANNEL channel, quint32, void* user)
{
    auto* self = static_cast<AudioPlayer*>(user);
    // The title is read here on the library thread, with TITLE= scanning enabled.
    const QString title = titleFromMeta(AUD_StreamGetTags(channel, AUD_TAG_META), true);
    QMetaObject::invokeMethod(
        self, [self, channel, title] { self->onMetaNotice(channel, title); }, Qt::QueuedConnection);
}

void AudioPlayer::downloadSyncProc(HSYNC, HCHANNEL channel, quint32, void* user)
{
    auto* self = static_cast<AudioPlayer*>(user);
    QMetaObject::invokeMethod(
        self, [self, channel] { self->onDownloadNotice(channel); }, Qt::QueuedConnection);
}

void AudioPlayer::outputProc(void* user)
{
    auto* self = static_cast<AudioPlayer*>(user);
    QMetaObject::invokeMethod(self, &AudioPlayer::onOutputNotice, Qt::QueuedConnection);
}

void AudioPlayer::onOutputNotice()
{
    // Every notice is a change of the output's state, also one that leaves device and presence as they
    // were: the chosen device refused the stream while the default played on.
    m_outputPresent = AUD_OutputPresent();
    m_outputDevice = AUD_OutputDevice();
    emit OnOutputChanged();
}

float AudioPlayer::OutputPeak()
{
    return m_playerReady ? AUD_OutputPeak() : 0.0f;
}

void AudioPlayer::SetOutputDevice(const QString& description)
{
    if (m_playerReady)
        AUD_SetOutputDevice(description);
}

// GUI thread. A notice of an item released meanwhile is dropped, and so is an end notice that a restart
// has overtaken.

void AudioPlayer::onPlayEndNotice(HCHANNEL channel)
{
    if (channel != m_handle)
        return;
    const quint32 active = AUD_ChannelIsActive(channel);
    if (active == AUD_ACTIVE_PLAYING || active == AUD_ACTIVE_STALLED)
        return;
    m_mode = pmStopped;
    emit OnPlayEnd();
}

void AudioPlayer::onMetaNotice(HCHANNEL channel, const QString& title)
{
    if (channel != m_handle)
        return;
    m_streamInfo.title = title;
    emit OnGetMeta(title);
}

void AudioPlayer::onDownloadNotice(HCHANNEL channel)
{
    if (channel != m_handle)
        return;
    // From now on Seekable returns true for this net stream.
    m_downloadDone = true;
    const QString ext = urlExtension(m_openedName);
    if (ext == QLatin1String(".MP3") || ext == QLatin1String(".MP2") || ext == QLatin1String(".MP1")) {
        QByteArray block = AUD_StreamGetTags(m_handle, AUD_TAG_ID3);
        // An ID3v1 block is preferred; ID3v2 is read only when no v1 block exists.
        auto type = MpegAudioReader::TagBlock::Id3v1;
        if (block.isNull()) {
            block = AUD_StreamGetTags(m_handle, AUD_TAG_ID3V2);
            type = MpegAudioReader::TagBlock::Id3v2;
        }
        MpegAudioReader reader;
        TMpegTagInfo tags;
        if (!block.isNull() && reader.readTagBlock(type, block, tags)) {
            m_streamInfo.title = tags.title;
            m_streamInfo.artist = tags.artist;
            m_streamInfo.album = tags.album;
            m_streamInfo.year = tags.year;
            m_streamInfo.genre = tags.genre;
            // The track number is clamped to 0..255 to fit the byte field.
            m_streamInfo.track = quint8(qBound(0, tags.track, 255));
            m_streamInfo.comment = tags.comment;
        }
    }
    const qint64 fileSize = AUD_StreamGetFilePosition(m_handle, AUD_FILEPOS_END);
    if (fileSize != -1)
        m_streamInfo.fileSize = quint32(fileSize);
    const qint64 length = AUD_StreamGetLength(m_handle);
    // Duration is recomputed now that the whole stream is known, and emitted as its millisecond
    // count in text.
    m_streamInfo.duration = length < 0 ? 0 : channelMs(length);
    emit OnDownloaded(QString::number(m_streamInfo.duration));
}
