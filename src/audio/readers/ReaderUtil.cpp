/*
 * Byte and text helpers for the tag readers: views cut at the first NUL or trimmed of bytes of
 * value 32 or less, and text decoded from 8-bit GBK or from UTF-16. The trim functions return
 * views into the caller's buffer, so those bytes must outlive the result. utf16Text and
 * utf16LeText share one loop over code units that stops at a 0 unit and drops byte-order marks.
 */
#include "ReaderUtil.h"

#include "Gbk.h"

namespace readerutil {

QByteArrayView untilNul(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    // With no NUL the whole view comes back; a view starting with a NUL gives an empty one.
    return nul < 0 ? bytes : bytes.first(nul);
}

QByteArrayView trimmedBytes(QByteArrayView bytes)
{
    qsizetype begin = 0;
    while (begin < bytes.size() && uchar(bytes[begin]) <= 32)
        ++begin;
    // The trailing trim runs on what is left, so input made only of blanks ends empty.
    return trimmedTrailing(bytes.sliced(begin));
}

QByteArrayView trimmedTrailing(QByteArrayView bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && uchar(bytes[end - 1]) <= 32)
        --end;
    return bytes.first(end);
}

QString trimmedText(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

QString ansiText(QByteArrayView bytes)
{
    for (const char c : bytes) {
        // A single byte at 0x80 or above sends the whole view to GBK, not just that part.
        if (uchar(c) >= 0x80)
            return gbk::decode(bytes.toByteArray());
    }
    // Plain ASCII, the common case, needs no code page.
    return QString::fromLatin1(bytes);
}

namespace {
QString utf16Units(QByteArrayView bytes, bool bigEndian)
{
    QString text;
    text.reserve(bytes.size() / 2);
    // An odd last byte is ignored: 5 bytes give 2 units.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char* p = bytes.data() + i;
        const char16_t unit = bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
        if (unit == 0)
            break;
        // A further byte-order mark (one per value in multi-valued frames) is not text either.
        if (unit != 0xFEFF)
            text.append(QChar(unit));
    }
    return text;
}
} // namespace

QString utf16Text(QByteArrayView bytes)
{
    if (bytes.size() >= 2) {
        const auto b0 = uchar(bytes[0]);
        const auto b1 = uchar(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE)
            return utf16Units(bytes.sliced(2), false);
        if (b0 == 0xFE && b1 == 0xFF)
            return utf16Units(bytes.sliced(2), true);
    }
    // Without a mark, decoding starts at the first byte, little-endian.
    return utf16Units(bytes, false);
}

QString utf16LeText(QByteArrayView bytes)
{
    return utf16Units(bytes, false);
}

} // namespace readerutil
