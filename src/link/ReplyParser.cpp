/*
 * Turns received transmitter bytes into typed replies. A chunk is cut at its first zero byte and
 * then split into pieces at each "$" or "#" that starts a line. Each piece is tested against key
 * tables that map substrings to reply and acknowledgement kinds. The per-kind readers take the
 * text after the first "=", check a length rule, and read fixed 1-based fields with lenient number
 * readers that yield 0 for malformed text. No state is kept between calls.
 */
#include "ReplyParser.h"

#include "Gbk.h"

namespace ReplyParser {

namespace {

// Bytes from..from+count-1, counted from 1 as the reply layouts are.
QByteArray field(const QByteArray& text, int from, int count)
{
    return text.mid(from - 1, count);
}

// A decimal whole number, optionally signed and surrounded by blanks; 0 for anything else.
int fieldInt(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    int i = (t.startsWith('-') || t.startsWith('+')) ? 1 : 0;
    // A sign alone, such as "-" or "+", leaves no digits and reads 0.
    if (i >= t.size())
        return 0;
    // Any non-digit after the sign makes the whole field 0; "1a" and "1 2" both read 0.
    for (int k = i; k < t.size(); ++k) {
        if (t[k] < '0' || t[k] > '9')
            return 0;
    }
    bool ok = false;
    const int value = t.toInt(&ok);
    // ok is false when the digits overflow int, so "99999999999" also reads 0.
    return ok ? value : 0;
}

// A decimal number with an optional point ("098.500"), as fixed point; 0 when it is not a number.
Currency fieldCurrency(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    int i = 0;
    const bool negative = t.startsWith('-');
    if (negative || t.startsWith('+'))
        i = 1;
    qint64 whole = 0;
    qint64 fraction = 0;
    int fractionDigits = 0;
    int digits = 0;
    bool roundUp = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        // Only the first point counts as the separator; a second point fails the digit test below
        // and the value reads 0.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return 0;
        ++digits;
        if (!point) {
            // Once the whole part exceeds 10^11, any further digit makes the value 0.
            if (whole > 100000000000LL)
                return 0;
            whole = whole * 10 + (c - '0');
        } else if (fractionDigits < 4) {
            fraction = fraction * 10 + (c - '0');
            ++fractionDigits;
        } else if (fractionDigits == 4) {
            roundUp = c >= '5';
            ++fractionDigits;
        }
    }
    // Text with no digits at all, such as "." or "-.", reads 0.
    if (digits == 0)
        return 0;
    // Pads a short fraction to four digits. For "098.500", the fraction is 500 after three digits
    // and becomes 5000, giving 98*CurrencyScale+5000.
    for (int k = qMin(fractionDigits, 4); k < 4; ++k)
        fraction *= 10;
    const Currency value = whole * CurrencyScale + fraction + (roundUp ? 1 : 0);
    return negative ? -value : value;
}

// The first byte as a digit 0..9, -1 when it is none.
int firstDigit(const QByteArray& text)
{
    if (text.isEmpty() || text[0] < '0' || text[0] > '9')
        return -1;
    return text[0] - '0';
}

// The value is everything after the reply's first "=", line ends included. A reply without "=" has no
// value and so meets no length condition.
QByteArray valueOf(const QByteArray& piece)
{
    const qsizetype eq = piece.indexOf('=');
    return eq < 0 ? QByteArray() : piece.mid(eq + 1);
}

} // namespace

QByteArray chunkText(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    // Whatever follows the first zero byte is dropped.
    return zero < 0 ? bytes : bytes.left(zero);
}

bool isHandshake(const QByteArray& chunk)
{
    return chunk.contains("$CONNECT");
}

bool hasHardwareReply(const QByteArray& chunk)
{
    return chunk.contains("$HW=");
}

QList<QByteArray> splitReplies(const QByteArray& chunk)
{
    QList<QByteArray> replies;
    qsizetype start = 0;
    // Starting at 1 means a key at byte 0 opens no empty piece. A cut needs CR or LF just before,
    // so a "$" inside a line stays in its piece. "$FREQ=098.500\r\n$UV=..." splits into two
    // pieces, and the first keeps its line end.
    for (qsizetype i = 1; i < chunk.size(); ++i) {
        const bool lineStart = chunk[i - 1] == '\r' || chunk[i - 1] == '\n';
        if (lineStart && (chunk[i] == '$' || chunk[i] == '#')) {
            replies += chunk.mid(start, i - start);
            start = i;
        }
    }
    replies += chunk.mid(start);
    return replies;
}

namespace {
// Every kind whose key the piece holds, in the order of the table.
template <typename Kind, std::size_t N>
QList<Kind> kindsIn(const QByteArray& piece, const std::pair<const char*, Kind> (&keys)[N])
{
    QList<Kind> kinds;
    // Matching is by plain substring, so one piece that contains several keys yields every
    // matching kind.
    for (const auto& [key, kind] : keys) {
        if (piece.contains(key))
            kinds += kind;
    }
    return kinds;
}
} // namespace

QList<ReplyKind> repliesIn(const QByteArray& piece)
{
    static const std::pair<const char*, ReplyKind> keys[] = {
        { "$MESS=", ReplyKind::Status },
        { "$VER=", ReplyKind::Version },
        { "$FREQ=", ReplyKind::Frequency },
        { "$UV=", ReplyKind::Levels },
        { "$VOL=", ReplyKind::Volume },
        { "$PR=", ReplyKind::PreEmphasis },
        { "$MODE=", ReplyKind::StereoMode },
        { "$HW=", ReplyKind::Hardware },
        { "$ZONE=", ReplyKind::Zone },
        { "$PS", ReplyKind::SchemeId },
    };
    return kindsIn(piece, keys);
}

QList<Acknowledgement> acknowledgementsIn(const QByteArray& piece)
{
    static const std::pair<const char*, Acknowledgement> keys[] = {
        { "#PR=", Acknowledgement::PreEmphasisSet },
        { "#MODE=", Acknowledgement::StereoModeSet },
        { "#OFF", Acknowledgement::SwitchedOff },
        { "#ON", Acknowledgement::SwitchedOn },
        { "#FREQ", Acknowledgement::FrequencySet },
        { "#POWER", Acknowledgement::PowerSet },
        { "#PAR", Acknowledgement::SchemeApplied },
        { "#PS", Acknowledgement::SchemeIdSet },
    };
    return kindsIn(piece, keys);
}

std::optional<Currency> frequency(const QByteArray& piece)
{
    const QByteArray value = valueOf(piece);
    // Needs at least eight value bytes but reads only the first seven, such as "098.500" followed
    // by one more byte.
    if (value.size() < 8)
        return std::nullopt;
    return fieldCurrency(field(value, 1, 7));
}

std::optional<StatusReply> status(const QByteArray& piece)
{
    const QByteArray value = valueOf(piece);
    if (value.size() < 15)
        return std::nullopt;
    StatusReply reply;
    // Value layout: temperature in bytes 1-2, forward power in 3-6 and reflected power in 7-10,
    // then one digit each for alarm, PLL, TX and RDS in bytes 11-14.
    reply.temperature = fieldInt(field(value, 1, 2));
    // Power fields are in tenths of a watt: "0125" reads 125 and becomes 12.5 W in fixed point.
    reply.forwardPower = Currency(fieldInt(field(value, 3, 4))) * (CurrencyScale / 10);
    reply.reflectedPower = Currency(fieldInt(field(value, 7, 4))) * (CurrencyScale / 10);
    reply.alarmCode = fieldInt(field(value, 11, 1));
    reply.pllState = fieldInt(field(value, 12, 1));
    reply.txState = fieldInt(field(value, 13, 1));
    reply.rdsState = fieldInt(field(value, 14, 1));
    return reply;
}

std::optional<int> preEmphasisCode(const QByteArray& piece)
{
    const QByteArray value = valueOf(piece);
    // The value must be exactly three bytes long; a shorter or longer value leaves the reply
    // unread.
    if (value.size() != 3)
        return std::nullopt;
    return firstDigit(value);
}

std::optional<LevelsReply> levels(const QByteArray& piece)
{
    const QByteArray value = valueOf(piece);
    if (value.size() < 6)
        return std::nullopt;
    LevelsReply reply;
    reply.left = fieldInt(field(value, 1, 2));
    reply.right = fieldInt(field(value, 3, 2));
    reply.loadA = fieldInt(field(value, 5, 1));
    reply.loadB = fieldInt(field(value, 6, 1));
    return reply;
}

std::optional<int> volume(const QByteArray& piece)
{
    const QByteArray value = valueOf(piece);
    // The value must be exactly four bytes long, and only its first two bytes are read as the
    // volume.
    if (value.size() != 4)
        return std::nullopt;
    return fieldInt(field(value, 1, 2));
}

std::optional<int> stereoMode(const QByteArray& piece)
{
    const QByteArray value = valueOf(piece);
    if (value.size() < 3)
        return std::nullopt;
    return fieldInt(field(value, 1, 1));
}

std::optional<HardwareReply> hardware(const QByteArray& piece)
{
    // Positions count in the whole reply, not in its value.
    if (piece.size() < 27)
        return std::nullopt;
    HardwareReply reply;
    reply.machineName = gbk::decode(field(piece, 5, 8));
    reply.versionCode = gbk::decode(field(piece, 21, 6));
    reply.maxPower = fieldInt(field(piece, 23, 3));
    // The earlier size check makes index 25, the 26th byte, valid. Its band code sets the range in
    // tenths of a MHz; '1' gives 87.5 to 108.0 MHz.
    switch (piece[25]) {
    case '1':
        reply.freqMin = 875;
        reply.freqMax = 1080;
        break;
    case '2':
        reply.freqMin = 760;
        reply.freqMax = 960;
        break;
    case '3':
        reply.freqMin = 600;
        reply.freqMax = 800;
        break;
    default:
        break;
    }
    return reply;
}

std::optional<int> zone(const QByteArray& piece)
{
    const QByteArray value = valueOf(piece);
    if (value.size() < 2)
        return std::nullopt;
    return firstDigit(value);
}

std::optional<QString> schemeId(const QByteArray& piece)
{
    const QByteArray value = valueOf(piece);
    // Only the first eight value bytes are taken and decoded as GBK text.
    if (value.size() < 8)
        return std::nullopt;
    return gbk::decode(value.left(8));
}

std::optional<VersionReply> version(const QByteArray& piece)
{
    const QByteArray value = valueOf(piece);
    if (value.size() < 12)
        return std::nullopt;
    // Max power is read from value bytes 3-5, and a first byte of '1' marks a transmitter that
    // switches zones.
    return VersionReply { fieldInt(field(value, 3, 3)), value.startsWith('1') };
}

} // namespace ReplyParser
