#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

struct SwrContext;

// Turns the mix (16-bit stereo at the engine's rate) into a device's own format: its rate, channel count
// and sample type. Windows' shared-mode devices take only the format they mix in, and where Qt's own
// conversion does not start (it needs a resampler that not every system has), the console converts.
class DeviceFormatConverter
{
public:
    enum class SampleType { UInt8, Int16, Int32, Float };
    struct Format
    {
        int rate = 44100;
        int channels = 2;
        SampleType type = SampleType::Int16;
        int bytesPerFrame() const;
    };
    // Renders frames of the mix into the buffer (frames × 2 samples).
    using Render = std::function<void(qint16* stereo, int frames)>;

    // Nothing is made when the converter cannot be set up (a format FFmpeg's resampler does not take).
    static std::unique_ptr<DeviceFormatConverter> create(int mixRate, const Format& device);
    ~DeviceFormatConverter();

    // Fills maxSize bytes, whole frames of the device's format, from as much of the mix as they need; the
    // few frames of the mix converted beyond them wait for the next call.
    qint64 read(char* data, qint64 maxSize, const Render& render);

private:
    DeviceFormatConverter(SwrContext* context, const Format& device);
    SwrContext* m_context;
    Format m_device;
    QByteArray m_converted; // device-format bytes not yet handed out
};
