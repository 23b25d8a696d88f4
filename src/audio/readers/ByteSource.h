#pragma once

#include <QtGlobal>

// Random-access bytes that a reader parses: an open file or a block in memory. Readers ask for small
// pieces at scattered offsets; a source decides how to fetch them.
class ByteSource
{
public:
    virtual ~ByteSource() = default;

    virtual qint64 size() const = 0;
    // Copies up to len bytes from offset into dest and returns how many it copied: fewer near the end of
    // the data, -1 when the data cannot be read. Nothing past the returned count is written.
    virtual qint64 readAt(qint64 offset, char* dest, qint64 len) = 0;

    // True only when all len bytes were there.
    bool readExact(qint64 offset, char* dest, qint64 len) { return readAt(offset, dest, len) == len; }
};
