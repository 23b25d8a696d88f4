#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct AVIOContext;

// An internet file stream fetched into memory by a thread of its own while the decoder reads it through
// io(). The decoder may read ahead of the download (it waits) but seeks only once the download is done,
// so that opening an MP3 does not wait for its ID3v1 tag at the end of the file. Memory grows with the
// bytes that actually arrive, whatever length the server declares, and never past a cap.
class HttpDownload
{
public:
    // http: the opened connection (taken over); length: its declared content length (> 0); cap: the most
    // bytes kept. A file that goes past the cap ends there, with error() saying so.
    HttpDownload(AVIOContext* http, qint64 length, qint64 cap);
    ~HttpDownload();
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    // Starts the download; onDone runs on the download thread when the last byte has arrived.
    void start(std::function<void()> onDone);
    AVIOContext* io() const { return m_io; }
    qint64 length() const
    {
        std::lock_guard lock(m_mutex);
        return m_length;
    }
    bool done() const { return m_done; }
    // Why the download ended before its declared length; empty when it did not, or the server just
    // closed the connection early.
    QString error() const
    {
        std::lock_guard lock(m_mutex);
        return m_error;
    }
    // Ends the download and any waiting read; the destructor does this too.
    void abort();
    // Bytes [offset, offset + size) once downloaded; empty otherwise.
    QByteArray bytes(qint64 offset, qint64 size) const;

private:
    static int readPacket(void* opaque, uint8_t* buffer, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);
    void run();

    AVIOContext* m_http;
    AVIOContext* m_io = nullptr;
    qint64 m_length;
    const qint64 m_cap;
    QByteArray m_data; // the m_received bytes that have arrived
    qint64 m_received = 0;
    QString m_error;
    qint64 m_readPos = 0;
    std::atomic<bool> m_done { false };
    std::atomic<bool> m_aborted { false };
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::function<void()> m_onDone;
    std::thread m_thread;
};
