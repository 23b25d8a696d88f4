/*
 * Reads a regular file at any offset, with pread on Unix and an unbuffered QFile elsewhere. It
 * keeps one window of up to WindowSize bytes, so the small scattered reads of a parser come from
 * memory. open() resets the size and the window. readAt() clamps each request to the size taken at
 * open, serves it from the window when the whole range lies inside, reads larger requests
 * directly, and otherwise refills the window around the offset.
 */
#include "FileSource.h"

#include <QFile>

#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

FileSource::FileSource() = default;

FileSource::~FileSource()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

#ifdef Q_OS_UNIX
bool FileSource::open(const QString& fileName)
{
    // Reopening closes the previous descriptor first.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    // Clearing the window keeps bytes of a previous file from being served.
    m_windowLength = 0;
    // O_NONBLOCK keeps open() from waiting for a writer when the name is a FIFO; fstat then refuses it.
    const QByteArray native = QFile::encodeName(fileName);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // Only regular files pass; FIFOs, devices and directories are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = st.st_size;
    return true;
}

bool FileSource::isOpen() const
{
    return m_fd >= 0;
}

qint64 FileSource::readDirect(qint64 offset, char* dest, qint64 len)
{
    if (m_fd < 0)
        return -1;
    qint64 done = 0;
    while (done < len) {
        // pread takes its own offset, and the loop covers short reads.
        const ssize_t n = ::pread(m_fd, dest + done, size_t(len - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // End of file comes early: the short count is returned.
        if (n == 0)
            break;
        done += n;
    }
    return done;
}
#else
bool FileSource::open(const QString& fileName)
{
    m_file.reset();
    m_size = 0;
    m_windowLength = 0;
    auto file = std::make_unique<QFile>(fileName);
    // A sequential device cannot seek, so it is refused.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file->isSequential())
        return false;
    m_size = file->size();
    m_file = std::move(file);
    return true;
}

bool FileSource::isOpen() const
{
    return m_file != nullptr;
}

qint64 FileSource::readDirect(qint64 offset, char* dest, qint64 len)
{
    if (!m_file || !m_file->seek(offset))
        return -1;
    return m_file->read(dest, len);
}
#endif

qint64 FileSource::readAt(qint64 offset, char* dest, qint64 len)
{
    if (offset < 0 || len < 0)
        return -1;
    if (offset >= m_size || len == 0)
        return 0;
    len = qMin(len, m_size - offset);
    // A hit needs the whole range inside the window; a partial overlap refills it.
    const bool cached = m_windowLength > 0 && offset >= m_windowStart && offset + len <= m_windowStart + m_windowLength;
    if (!cached) {
        if (len > WindowSize)
            return readDirect(offset, dest, len);
        // Near the end of the file, keep the whole last 4 KiB: the tail tags are read that way.
        const qint64 start = qMax<qint64>(0, qMin(offset, m_size - WindowSize));
        const qint64 got = readDirect(start, m_window, qMin(WindowSize, m_size - start));
        if (got < 0) {
            m_windowLength = 0;
            return -1;
        }
        m_windowStart = start;
        m_windowLength = got;
        // The file is shorter than at open, so nothing lies at this offset.
        if (offset >= start + got)
            return 0;
        len = qMin(len, start + got - offset);
    }
    std::memcpy(dest, m_window + (offset - m_windowStart), size_t(len));
    return len;
}
