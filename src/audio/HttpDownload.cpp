/*
 * Downloads a connection's bytes into memory on a thread of its own and serves them to FFmpeg
 * through a custom read-only AVIOContext. run() appends each chunk under m_mutex and wakes m_cv;
 * readPacket waits on that same condition until bytes past its position have arrived, the download
 * has ended or it was aborted. seek and bytes work on the same shared buffer and counters. Callers
 * construct, call start(), read through io(), and abort or destroy, which joins the thread before
 * any context is freed.
 */
#include "HttpDownload.h"

#include <QDebug>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cstring>

namespace {
// Size of the buffer the AVIO context reads through, separate from the 64 KiB chunks run()
// fetches.
constexpr int IoBufferSize = 32 * 1024;
}

HttpDownload::HttpDownload(AVIOContext* http, qint64 length, qint64 cap)
    : m_http(http)
    , m_length(length)
    , m_cap(cap)
{
    // The buffer comes from av_malloc because the context may replace it; the destructor frees
    // whatever m_io->buffer then holds.
    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    m_io = avio_alloc_context(buffer, IoBufferSize, 0, this, &HttpDownload::readPacket, nullptr, &HttpDownload::seek);
    if (m_io)
        m_io->seekable = 0; // until the download is done
}

HttpDownload::~HttpDownload()
{
    // The thread reads m_http and fills members, so it is joined before either context is freed.
    abort();
    if (m_io)
        av_freep(&m_io->buffer);
    avio_context_free(&m_io);
    avio_closep(&m_http);
}

void HttpDownload::start(std::function<void()> onDone)
{
    m_onDone = std::move(onDone);
    // The thread captures this, so the object must outlive it; abort() or the destructor joins it.
    m_thread = std::thread([this] { run(); });
}

void HttpDownload::abort()
{
    {
        std::lock_guard lock(m_mutex);
        // Setting the flag under the lock keeps a reader that has just checked its predicate from
        // missing the wake-up.
        m_aborted = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void HttpDownload::run()
{
    constexpr int Chunk = 64 * 1024;
    QByteArray chunk(Chunk, Qt::Uninitialized);
    while (!m_aborted) {
        qint64 received;
        {
            std::lock_guard lock(m_mutex);
            received = m_received;
        }
        // One byte past the cap is asked for, to tell a file that ends at the cap from one that goes on.
        const int wanted = int(qMin<qint64>(Chunk, qMin(m_length, m_cap + 1) - received));
        if (wanted <= 0)
            break;
        const int got = avio_read(m_http, reinterpret_cast<unsigned char*>(chunk.data()), wanted);
        if (got <= 0)
            break;
        // Drops the probe byte past the cap; kept < got then means the file is larger than the
        // cap.
        const int kept = int(qMin<qint64>(got, m_cap - received));
        {
            // Readers copy out under the lock, so the buffer may move while it grows.
            std::lock_guard lock(m_mutex);
            m_data.append(chunk.constData(), kept);
            m_received += kept;
            if (kept < got)
                m_error = QStringLiteral("download stopped at %1 MB: the file is larger than the %1 MB held in memory")
                              .arg(m_cap / (1024 * 1024));
        }
        m_cv.notify_all();
        if (kept < got) {
            qWarning().noquote() << "audio:" << error();
            break;
        }
    }
    {
        std::lock_guard lock(m_mutex);
        // A connection that ends early leaves a shorter file: what arrived is what plays.
        m_length = m_received;
        // An aborted download never counts as done, so onDone does not run for it.
        m_done = !m_aborted;
    }
    m_cv.notify_all();
    if (m_done && m_onDone)
        m_onDone();
}

int HttpDownload::readPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* self = static_cast<HttpDownload*>(opaque);
    std::unique_lock lock(self->m_mutex);
    // Wakes for new bytes past the read position, the end of the download, or an abort.
    self->m_cv.wait(lock, [self] { return self->m_aborted || self->m_done || self->m_received > self->m_readPos; });
    if (self->m_aborted)
        return AVERROR_EXIT;
    const qint64 available = self->m_received - self->m_readPos;
    // The download ended and every byte has been read.
    if (available <= 0)
        return AVERROR_EOF;
    const int n = int(qMin<qint64>(available, size));
    std::memcpy(buffer, self->m_data.constData() + self->m_readPos, size_t(n));
    self->m_readPos += n;
    return n;
}

int64_t HttpDownload::seek(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<HttpDownload*>(opaque);
    std::lock_guard lock(self->m_mutex);
    // AVSEEK_SIZE reports the current length, which equals the bytes received once run() has
    // ended.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return self->m_length;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += self->m_readPos;
        break;
    case SEEK_END:
        offset += self->m_length;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // Seeking exactly to the end is allowed; a position not yet downloaded makes the next read
    // wait.
    if (offset < 0 || offset > self->m_length)
        return AVERROR(EINVAL);
    self->m_readPos = offset;
    return offset;
}

QByteArray HttpDownload::bytes(qint64 offset, qint64 size) const
{
    std::lock_guard lock(m_mutex);
    if (offset < 0 || size < 0 || offset + size > m_received)
        return {};
    return m_data.mid(offset, size);
}
