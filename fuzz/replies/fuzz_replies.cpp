/*
 * Checks reply handling on one received chunk: chunkText makes the text, splitReplies cuts it into
 * pieces, and checkSplit proves the cut loses nothing and falls only where a line starts with "$"
 * or "#". Each piece then runs through the parser of every reply kind found in it, with each
 * parsed value held to its field's range. QueryChain::after must name only a listed question, busy
 * or not. Any breach prints its rule and aborts so the input is kept.
 */
#include "QueryChain.h"
#include "ReplyParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace ReplyParser;

namespace {

// The message goes to stderr before the abort, so the broken rule is shown beside the crash.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Both bounds are inclusive: a value of 99 against (-9, 99) passes, and 100 fails.
void inRange(qint64 value, qint64 low, qint64 high, const char* what)
{
    if (value < low || value > high)
        fail(what);
}

// True when the byte at i is '$' or '#' and the byte before it is CR or LF; position 0 never
// counts. i must lie within text.
bool lineStartAt(const QByteArray& text, qsizetype i)
{
    return i > 0 && (text[i - 1] == '\r' || text[i - 1] == '\n') && (text[i] == '$' || text[i] == '#');
}

// The splitter loses and adds nothing, and cuts exactly where a line starts with "$" or "#".
void checkSplit(const QByteArray& text, const QList<QByteArray>& pieces)
{
    if (pieces.isEmpty())
        fail("no piece");
    // Where the current piece must begin within text.
    qsizetype offset = 0;
    for (const QByteArray& piece : pieces) {
        // Each piece after the first must be non-empty and start at a line start: "$A\n$B" may be
        // cut only at 3.
        if (offset > 0 && (piece.isEmpty() || !lineStartAt(text, offset)))
            fail("a cut where no line starts");
        // Starts at 1 because a piece's first byte is its own cut; a later line start means the
        // splitter missed one.
        for (qsizetype i = 1; i < piece.size(); ++i) {
            if (lineStartAt(piece, i))
                fail("a line start left uncut");
        }
        // The length is clamped to what is left of text, so a piece longer than the rest compares
        // unequal.
        if (QByteArrayView(text).sliced(offset, qMin(piece.size(), text.size() - offset)) != piece)
            fail("a piece that is not the chunk's text");
        offset += piece.size();
    }
    // Pieces falling short of the text's end mean a dropped tail.
    if (offset != text.size())
        fail("pieces do not make up the chunk");
}

// Every value within what its field can hold; the chain asks only its own questions.
void checkPiece(const QByteArray& piece)
{
    // "$ZONE=?" is absent here, so after() naming it for any reply kind fails; the empty string is
    // accepted.
    static const QStringList questions = { "", "$HW=?", "$FREQ=?", "$UV=?", "$VOL=?", "$PR=?", "$MODE=?", "$PS0=?",
        "$PS1=?", "$PS2=?", "$PS3=?", "$PS4=?", "$PS5=?", "$PS6=?", "$PS7=?", "$PS8=?", "$PS9=?" };
    // Picks up the scheme from a zone reply earlier in the same piece, so later after() calls see
    // it.
    TTransmitterStatus known;
    for (const ReplyKind kind : repliesIn(piece)) {
        switch (kind) {
        case ReplyKind::Status:
            // A failed parse is accepted; only a value that did parse is range-checked.
            if (const auto r = status(piece)) {
                inRange(r->temperature, -9, 99, "temperature");
                // The bounds work out to -999000 and 9999000.
                inRange(r->forwardPower, -999 * 1000, 9999 * 1000, "forward power");
                inRange(r->reflectedPower, -999 * 1000, 9999 * 1000, "reflected power");
                for (const int flag : { r->alarmCode, r->pllState, r->txState, r->rdsState })
                    inRange(flag, 0, 9, "state digit");
            }
            break;
        case ReplyKind::Version:
            if (const auto r = version(piece))
                inRange(r->maxPower, -99, 999, "version max power");
            break;
        case ReplyKind::Frequency:
            // The result is unused; this call only has to return without crashing.
            frequency(piece);
            break;
        case ReplyKind::Levels:
            if (const auto r = levels(piece)) {
                inRange(r->left, -9, 99, "level");
                inRange(r->right, -9, 99, "level");
                inRange(r->loadA, 0, 9, "load");
                inRange(r->loadB, 0, 9, "load");
            }
            break;
        case ReplyKind::Volume:
            if (const auto r = volume(piece))
                inRange(*r, -9, 99, "volume");
            break;
        case ReplyKind::PreEmphasis:
            if (const auto r = preEmphasisCode(piece))
                inRange(*r, -1, 9, "pre-emphasis code");
            break;
        case ReplyKind::StereoMode:
            if (const auto r = stereoMode(piece))
                inRange(*r, 0, 9, "stereo mode");
            break;
        case ReplyKind::Hardware:
            if (const auto r = hardware(piece)) {
                if (r->machineName.size() > 8 || r->versionCode.size() > 6)
                    fail("hardware text too long");
                inRange(r->maxPower, -99, 999, "hardware max power");
                inRange(r->freqMin, 0, 875, "band");
            }
            break;
        case ReplyKind::Zone:
            if (const auto r = zone(piece)) {
                inRange(*r, -1, 9, "scheme");
                // Only a scheme that passed the range check reaches known.
                known.ActiveScheme = *r;
            }
            break;
        case ReplyKind::SchemeId:
            if (const auto r = schemeId(piece); r && r->size() > 8)
                fail("scheme ID too long");
            break;
        }
        // Both busy states are tried, so a question that only a busy command brings out is caught
        // as well.
        for (const bool busy : { false, true }) {
            if (!questions.contains(QueryChain::after(kind, known, busy)))
                fail("a question outside the chain");
        }
    }
    // Result unused; only has to run without crashing.
    acknowledgementsIn(piece);
}

} // namespace

// Input: one received chunk, as the port hands it over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The port's raw bytes go through chunkText first, so the split and the parsers see the text
    // they get in use.
    const QByteArray text = chunkText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    isHandshake(text);
    QueryChain chain(hasHardwareReply(text));
    const QList<QByteArray> pieces = splitReplies(text);
    checkSplit(text, pieces);
    for (const QByteArray& piece : pieces)
        checkPiece(piece);
    // Given an empty status, the zone question is either nothing or "$ZONE=?" itself.
    const QString zone = chain.zoneQuestion({});
    if (zone != "" && zone != "$ZONE=?")
        fail("a zone question that is none");
    return 0;
}
