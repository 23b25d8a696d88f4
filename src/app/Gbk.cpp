#include "Gbk.h"

#include <QTextCodec>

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
} // namespace

QString decode(const QByteArray& bytes)
{
    return codec() ? codec()->toUnicode(bytes) : QString::fromLatin1(bytes);
}

QByteArray encode(const QString& text)
{
    return codec() ? codec()->fromUnicode(text) : text.toLatin1();
}

int byteLength(const QString& text)
{
    return int(encode(text).size());
}
} // namespace gbk
