#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtEndian>

// Small helpers shared by the tag and format readers.
namespace readerutil {

inline quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}
inline quint32 le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}
inline quint64 le64(const char* p)
{
    return qFromLittleEndian<quint64>(p);
}
inline quint32 be32(const char* p)
{
    return qFromBigEndian<quint32>(p);
}
inline quint32 be24(const char* p)
{
    const auto* u = reinterpret_cast<const uchar*>(p);
    return (quint32(u[0]) << 16) | (quint32(u[1]) << 8) | u[2];
}
// ID3v2 sizes keep the top bit of every byte clear: 4 x 7 bits.
inline quint32 syncSafe32(const char* p)
{
    const auto* u = reinterpret_cast<const uchar*>(p);
    return (quint32(u[0] & 0x7F) << 21) | (quint32(u[1] & 0x7F) << 14) | (quint32(u[2] & 0x7F) << 7) | (u[3] & 0x7F);
}

// The bytes up to the first 0 byte.
QByteArrayView untilNul(QByteArrayView bytes);
// Without leading and trailing bytes of value 32 or less (spaces, control characters, padding).
QByteArrayView trimmedBytes(QByteArrayView bytes);
// Without trailing bytes of value 32 or less.
QByteArrayView trimmedTrailing(QByteArrayView bytes);
// Without leading and trailing characters of value 32 or less.
QString trimmedText(const QString& text);

// Text bytes in the system's 8-bit code page, which is GBK for this program.
QString ansiText(QByteArrayView bytes);
// UTF-16 code units up to the first 0 unit. A byte-order mark chooses the byte order and is dropped; without
// one the units are little-endian.
QString utf16Text(QByteArrayView bytes);
// Little-endian UTF-16 up to the first 0 unit (ASF texts, which carry no byte-order mark).
QString utf16LeText(QByteArrayView bytes);

} // namespace readerutil
