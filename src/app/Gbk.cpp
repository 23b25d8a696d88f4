#include "Gbk.h"

#include <QTextCodec>

#include <algorithm>

namespace gbk {
namespace {
QTextCodec* codec()
{
    // GB18030 is a superset of GBK that decodes every GBK byte sequence the same way.
    static QTextCodec* const c = [] {
        QTextCodec* found = QTextCodec::codecForName("GBK");
        return found ? found : QTextCodec::codecForName("GB18030");
    }();
    return c;
}

// Most of what the files and the transmitter carry is plain ASCII, which GBK keeps as it is; the codec
// opens a converter on every call, so such text does not go through it.
bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
}

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}
} // namespace

QString decode(const QByteArray& bytes)
{
    if (isAscii(bytes) || !codec())
        return QString::fromLatin1(bytes);
    return codec()->toUnicode(bytes);
}

QByteArray encode(const QString& text)
{
    if (isAscii(text) || !codec())
        return text.toLatin1();
    return codec()->fromUnicode(text);
}

int byteLength(const QString& text)
{
    return int(encode(text).size());
}
} // namespace gbk
