#pragma once

#include "ByteSource.h"

#include <QString>

#include <memory>

class QFile;

// A regular file opened read-only. Directories, pipes and devices are refused, so that no reader can
// block on a FIFO or read an endless device. Small reads are served from one 4 KiB window that is
// filled on demand: reading a header and then the fields behind it costs one system call.
class FileSource : public ByteSource
{
public:
    FileSource();
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Closes what was open before.
    bool open(const QString& fileName);
    bool isOpen() const;

    qint64 size() const override { return m_size; }
    qint64 readAt(qint64 offset, char* dest, qint64 len) override;

    static constexpr qint64 WindowSize = 4096;

private:
    qint64 readDirect(qint64 offset, char* dest, qint64 len);

#ifdef Q_OS_UNIX
    int m_fd = -1;
#else
    std::unique_ptr<QFile> m_file;
#endif
    qint64 m_size = 0;
    qint64 m_windowStart = 0;
    qint64 m_windowLength = 0; // 0 = nothing cached
    char m_window[WindowSize];
};
