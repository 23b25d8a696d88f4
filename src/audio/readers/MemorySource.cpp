/*
 * Reads copy from the viewed bytes; a read is cut short at the end, and one at or past the end
 * returns 0.
 */
#include "MemorySource.h"

#include <cstring>

qint64 MemorySource::readAt(qint64 offset, char* dest, qint64 len)
{
    if (offset < 0 || len < 0)
        return -1;
    if (offset >= m_bytes.size())
        return 0;
    const qint64 n = qMin(len, m_bytes.size() - offset);
    std::memcpy(dest, m_bytes.data() + offset, size_t(n));
    return n;
}
