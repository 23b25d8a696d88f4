#include "Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextCodec>

#include <algorithm>

namespace gbk {
namespace {
// GB18030 is a superset of GBK that decodes every GBK byte sequence the same way.
QTextCodec* codec()
{
    static QTextCodec* const c = [] {
        QTextCodec* found = QTextCodec::codecForName("GBK");
        return found ? found : QTextCodec::codecForName("GB18030");
    }();
    return c;
}

// Where Qt converts through ICU, a converter kept per thread saves opening one on every call, which costs
// more than converting a line. Stateless: a lead byte left at the end of one text is dropped, as the codec
// does, and never joins the next text. Qt builds without ICU fall back to the codec.
QStringDecoder& threadDecoder()
{
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder;
}

QStringEncoder& threadEncoder()
{
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder;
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

// Qt's own GBK codec (used where Qt has no ICU, as on Windows) drops a character that GBK cannot hold
// where ICU writes "?": each such character, a surrogate pair counting as one, becomes "?" here, so that
// every build writes the same bytes.
QByteArray encodeWithCodec(QTextCodec& gbkCodec, const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const int length = pair ? 2 : 1;
        QTextCodec::ConverterState state;
        const QByteArray encoded = gbkCodec.fromUnicode(text.constData() + i, length, &state);
        bytes += state.invalidChars > 0 || encoded.isEmpty() ? QByteArray("?") : encoded;
        i += length;
    }
    return bytes;
}
} // namespace

QString decode(const QByteArray& bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (threadDecoder().isValid())
        return threadDecoder().decode(bytes);
    return codec() ? codec()->toUnicode(bytes) : QString::fromLatin1(bytes);
}

QByteArray encode(const QString& text)
{
    if (isAscii(text))
        return text.toLatin1();
    if (threadEncoder().isValid())
        return threadEncoder().encode(text);
    return codec() ? encodeWithCodec(*codec(), text) : text.toLatin1();
}

int byteLength(const QString& text)
{
    return int(encode(text).size());
}
} // namespace gbk
