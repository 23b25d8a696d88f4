#pragma once

#include "ByteSource.h"

#include <QByteArrayView>

// A block of bytes already in memory (a tag handed over by the audio library, a fuzzer's input).
// The bytes must outlive the source.
class MemorySource : public ByteSource
{
public:
    explicit MemorySource(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    qint64 size() const override { return m_bytes.size(); }
    qint64 readAt(qint64 offset, char* dest, qint64 len) override;

private:
    QByteArrayView m_bytes;
};
