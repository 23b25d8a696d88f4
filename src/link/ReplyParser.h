#pragma once

#include "TransmitterStatus.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The transmitter's replies as values: received bytes in, typed replies out. Pure; no port, no state.
//
// A chunk from the line may carry several replies (the link asks its next question before the last answer
// is in); splitReplies cuts it into pieces, and each piece is read on its own as if it were a chunk by
// itself. A piece is tested for every key, so one piece may hold more than one reply.
namespace ReplyParser {

// The status replies, in the order a piece is tested for them.
enum class ReplyKind {
    Status, // "$MESS="
    Version, // "$VER="
    Frequency, // "$FREQ="
    Levels, // "$UV="
    Volume, // "$VOL="
    PreEmphasis, // "$PR="
    StereoMode, // "$MODE="
    Hardware, // "$HW="
    Zone, // "$ZONE="
    SchemeId, // "$PS"
};

// The acknowledgements of commands, in the order a piece is tested for them.
enum class Acknowledgement {
    PreEmphasisSet, // "#PR="
    StereoModeSet, // "#MODE="
    SwitchedOff, // "#OFF"
    SwitchedOn, // "#ON"
    FrequencySet, // "#FREQ"
    PowerSet, // "#POWER"
    SchemeApplied, // "#PAR"
    SchemeIdSet, // "#PS"
};

struct StatusReply
{
    int temperature = 0; // °C
    Currency forwardPower = 0; // W
    Currency reflectedPower = 0;
    int alarmCode = 0;
    int pllState = 0;
    int txState = 0;
    int rdsState = 0;
};

struct VersionReply
{
    int maxPower = 0; // W
    bool zones = false; // the transmitter switches receiver zones
};

struct LevelsReply
{
    int left = 0;
    int right = 0;
    int loadA = 0;
    int loadB = 0;
};

struct HardwareReply
{
    QString machineName; // 8 characters
    QString versionCode; // 6 characters; zone capability first
    int maxPower = 0; // W
    // Tenths of a MHz; both 0 for a band code the console does not know.
    int freqMin = 0;
    int freqMax = 0;
};

// The text of a received chunk: its bytes up to the first zero byte.
QByteArray chunkText(const QByteArray& bytes);
// The chunk is the transmitter's answer to the handshake.
bool isHandshake(const QByteArray& chunk);
// The chunk holds a hardware reply somewhere (such a chunk asks no "$ZONE=?").
bool hasHardwareReply(const QByteArray& chunk);
// A chunk's replies: it is cut before every "$" or "#" that starts a line. What comes before the first
// such cut is a piece of its own, so there is always at least one.
QList<QByteArray> splitReplies(const QByteArray& chunk);

// The keys a piece holds, each once, in test order.
QList<ReplyKind> repliesIn(const QByteArray& piece);
QList<Acknowledgement> acknowledgementsIn(const QByteArray& piece);

// One reply's value. Empty when the piece misses the reply's length condition: such a reply changes
// nothing. Fields that are not numbers read 0.
std::optional<Currency> frequency(const QByteArray& piece); // MHz
std::optional<StatusReply> status(const QByteArray& piece);
// The pre-emphasis code: the first digit of the value, -1 when it is none.
std::optional<int> preEmphasisCode(const QByteArray& piece);
std::optional<LevelsReply> levels(const QByteArray& piece);
std::optional<int> volume(const QByteArray& piece);
std::optional<int> stereoMode(const QByteArray& piece);
std::optional<HardwareReply> hardware(const QByteArray& piece);
// The active scheme 0..9, -1 when the first byte of the value is no digit.
std::optional<int> zone(const QByteArray& piece);
std::optional<QString> schemeId(const QByteArray& piece); // 8 characters
std::optional<VersionReply> version(const QByteArray& piece);

} // namespace ReplyParser
