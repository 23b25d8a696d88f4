/*
 * Simulates the transmitter end of the serial protocol. receive cuts incoming bytes into CR-ended
 * commands. handle logs each command and gets its reply from answer, which reads and changes
 * m_options and the simulator's own mode, pre-emphasis and zone state. Replies wait in m_answers
 * with a not-before time, and sendDueAnswers releases them one at a time on m_lineTimer, spacing
 * them by the time the previous reply holds the line plus the gap. send then emits each reply
 * whole, in two halves, or byte by byte through m_dribble. TxSimOptions::apply parses settings
 * both at start and while running.
 */
#include "TxSimulator.h"

#include "Gbk.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Long enough for the console to take the two pieces of a split answer as two chunks.
constexpr int SplitPauseMs = 40;

// Cuts to size first and then pads. For example, "RFPA" with size 8 and ' ' gives "RFPA    ", and
// a 10-byte text keeps its first 8 bytes.
QByteArray fitted(const QByteArray& text, int size, char pad)
{
    return text.left(size).leftJustified(size, pad);
}

// Clamps to 0..10^width-1 and then zero-pads. For example, digits(7, 2) is "07", digits(-3, 2) is
// "00" and digits(12345, 4) is "9999".
QByteArray digits(int value, int width)
{
    return QByteArray::number(qBound(0, value, int(std::pow(10, width)) - 1)).rightJustified(width, '0');
}

// A command as the log shows it: control characters (a stray line feed) as %XX, so a log line stays one line.
QString shown(const QByteArray& command)
{
    QString text;
    for (const QChar c : gbk::decode(command)) {
        // Any code below 0x20 becomes % and two upper-case hex digits, so a line feed shows as
        // %0A.
        if (c.unicode() < 0x20)
            text += u'%' + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            text += c;
    }
    return text;
}

bool parseInt(const QString& text, int low, int high, int* out)
{
    bool ok = false;
    // toInt fails on empty or non-numeric text. *out is written only when the value is inside
    // low..high, so a rejected setting keeps its old value.
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return false;
    *out = value;
    return true;
}

bool parseBool(const QString& text, bool* out)
{
    const QString t = text.toLower();
    // An empty value counts as true, so a bare key such as "split" switches the fault on.
    if (t.isEmpty() || t == "1" || t == "on" || t == "true" || t == "yes")
        *out = true;
    else if (t == "0" || t == "off" || t == "false" || t == "no")
        *out = false;
    else
        return false;
    return true;
}

} // namespace

TxSimOptions::TxSimOptions()
{
    // Each default ID, such as "SCHEME-0", is exactly 8 bytes.
    for (int i = 0; i < 10; ++i)
        ids[i] = "SCHEME-" + QByteArray::number(i);
}

QString TxSimOptions::help()
{
    return QStringLiteral("Transmitter settings:\n"
                          "  model=NAME         model name, 8 characters (default RFPA-T50)\n"
                          "  zones=0|1          zone capability (default 1)\n"
                          "  max-power=W        maximum power in whole watts, 1..999 (default 50)\n"
                          "  band=1|2|3         1 = 87.5-108 MHz, 2 = 76-96, 3 = 60-80 (default 1)\n"
                          "  freq=MHZ           carrier frequency (default 98.5)\n"
                          "  power=W            set power (default 25.0)\n"
                          "  on=0|1             transmitter on at start (default 1)\n"
                          "  scheme=N|A         active scheme 0..9, A = RDS off (default 0)\n"
                          "  id=N:NAME          identification ID of scheme N (8 characters)\n"
                          "  reply-delay=MS     time before each answer (default 20)\n"
                          "  reply-gap=MS       quiet time between two answers (default 30; 0 lets them run together)\n"
                          "Faults (also accepted on standard input while running, one per line):\n"
                          "  alarm=CODE         report this alarm code (0..9)\n"
                          "  high-swr=0|1       reflected power near a third of the forward power, alarm 2\n"
                          "  pll-unlock=0|1     PLL unlocked, alarm 3\n"
                          "  silent=0|1         answer nothing\n"
                          "  split=0|1          send every answer in two chunks\n"
                          "  dribble=MS         send every answer byte by byte, MS apart (0 = off)\n"
                          "  ver=0|1            answer \"$HW=?\" with \"$VER=\", as older models do\n"
                          "  garbage=MS         a burst of random bytes every MS milliseconds (0 = off)\n"
                          "  garbage-bytes=N    size of a burst, 1..8192 (default 64)\n");
}

bool TxSimOptions::apply(const QString& setting, QString* error)
{
    // Surrounding space and a leading "--" are removed, and only the key is lower-cased. For
    // example, "--Power=12.5" gives key power and value "12.5", which is stored as 125 tenths.
    QString text = setting.trimmed();
    if (text.startsWith(QLatin1String("--")))
        text = text.mid(2);
    const qsizetype eq = text.indexOf('=');
    const QString key = (eq < 0 ? text : text.left(eq)).toLower();
    const QString value = eq < 0 ? QString() : text.mid(eq + 1);
    bool ok = true;
    if (key == "model") {
        model = fitted(gbk::encode(value), 8, ' ');
    } else if (key == "zones") {
        ok = parseBool(value, &zones);
    } else if (key == "max-power") {
        ok = parseInt(value, 1, 999, &maxPower);
    } else if (key == "band") {
        ok = parseInt(value, 1, 3, &band);
    } else if (key == "freq") {
        // MHz becomes kHz, so "98.5" is stored as 98500.
        const double mhz = value.toDouble(&ok);
        ok = ok && mhz > 0 && mhz < 1000;
        if (ok)
            frequency = int(std::lround(mhz * 1000));
    } else if (key == "power") {
        // Unlike the $POWER command, this setting is not checked against max-power.
        const double watts = value.toDouble(&ok);
        ok = ok && watts >= 0 && watts < 100;
        if (ok)
            power = int(std::lround(watts * 10));
    } else if (key == "on") {
        ok = parseBool(value, &on);
    } else if (key == "scheme") {
        if (value.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
            activeScheme = -1;
        else
            ok = parseInt(value, 0, 9, &activeScheme);
    } else if (key == "id") {
        // Exactly one colon is required, so a name that contains ':' is refused. For example,
        // "3:RADIO" stores "RADIO---" as ID 3.
        const QStringList parts = value.split(':');
        int n = 0;
        ok = parts.size() == 2 && parseInt(parts[0], 0, 9, &n);
        if (ok)
            ids[n] = fitted(gbk::encode(parts[1]), 8, '-');
    } else if (key == "reply-delay") {
        ok = parseInt(value, 0, 10000, &replyDelayMs);
    } else if (key == "reply-gap") {
        ok = parseInt(value, 0, 10000, &replyGapMs);
    } else if (key == "alarm") {
        ok = parseInt(value, 0, 9, &alarm);
    } else if (key == "high-swr") {
        ok = parseBool(value, &highSwr);
    } else if (key == "pll-unlock") {
        ok = parseBool(value, &pllUnlock);
    } else if (key == "silent") {
        ok = parseBool(value, &silent);
    } else if (key == "split") {
        ok = parseBool(value, &split);
    } else if (key == "dribble") {
        ok = parseInt(value, 0, 1000, &dribbleMs);
    } else if (key == "ver") {
        ok = parseBool(value, &version);
    } else if (key == "garbage") {
        ok = parseInt(value, 0, 3600000, &garbageEveryMs);
    } else if (key == "garbage-bytes") {
        ok = parseInt(value, 1, 8192, &garbageBytes);
    } else {
        if (error)
            *error = QStringLiteral("unknown setting: %1").arg(key);
        return false;
    }
    if (!ok && error)
        *error = QStringLiteral("bad value for %1: %2").arg(key, value);
    return ok;
}

TxSimulator::TxSimulator(const TxSimOptions& options, QObject* parent)
    : QObject(parent)
    , m_options(options)
{
    // Each of the ten schemes starts with all 128 zones at '0'.
    for (QByteArray& zones : m_zones)
        zones = QByteArray(128, '0');
    m_clock.start();
    // Forward power starts at the set power, so the first status reply already shows it rather
    // than a ramp from zero.
    m_forward = m_options.on ? m_options.power / 10.0 : 0.0;
    connect(&m_garbage, &QTimer::timeout, this, &TxSimulator::sendGarbage);
    m_lineTimer.setSingleShot(true);
    m_lineTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_lineTimer, &QTimer::timeout, this, &TxSimulator::sendDueAnswers);
    m_dribble.setTimerType(Qt::PreciseTimer);
    connect(&m_dribble, &QTimer::timeout, this, &TxSimulator::dribbleByte);
    if (m_options.garbageEveryMs > 0)
        m_garbage.start(m_options.garbageEveryMs);
}

void TxSimulator::log(const QString& text)
{
    emit logLine(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + '\t' + text);
}

void TxSimulator::receive(const QByteArray& bytes)
{
    // A command ends at a lone CR: a line feed after it becomes the start of the next command, which is
    // then malformed, as on the transmitter.
    for (char c : bytes) {
        // A command ends at CR. For example, "$MESS=?\r\n$UV=?\r" yields "$MESS=?" and then
        // "\n$UV=?", which answer rejects as unknown.
        if (c == '\r') {
            const QByteArray command = m_line;
            m_line.clear();
            handle(command);
        } else {
            m_line += c;
            if (m_line.size() > 8192) { // never a command: drop it rather than grow without end
                m_line.clear();
                ++m_errors;
                log(QStringLiteral("malformed\tno CR within 8192 bytes"));
            }
        }
    }
}

void TxSimulator::lineLost()
{
    // m_lineFreeAtMs is kept, so an answer queued right after the line returns still respects the
    // previous answer's gap.
    m_line.clear();
    m_answers.clear();
    m_lineTimer.stop();
    m_dribble.stop();
    m_dribbled.clear();
}

void TxSimulator::handle(const QByteArray& command)
{
    log(QStringLiteral("recv\t") + shown(command));
    // Faults set on standard input apply from the next command on.
    if (m_options.garbageEveryMs > 0 && !m_garbage.isActive())
        m_garbage.start(m_options.garbageEveryMs);
    else if (m_options.garbageEveryMs == 0)
        m_garbage.stop();
    QString complaint;
    const QByteArray reply = answer(command, &complaint);
    if (!complaint.isEmpty()) {
        ++m_errors;
        log(QStringLiteral("malformed\t") + complaint + '\t' + shown(command));
    }
    // answer has already run by this point, so under the silent fault a command such as $ON still
    // takes effect; only its reply is dropped.
    if (reply.isEmpty() || m_options.silent)
        return;
    // Due replyDelayMs after arrival, but queued behind any older answers.
    m_answers.append({ reply, m_clock.elapsed() + m_options.replyDelayMs });
    sendDueAnswers();
}

// One queue, and the gap counted from when an answer really left: a late timer under load must not
// let two answers run together that the gap should keep apart, nor reorder them.
void TxSimulator::sendDueAnswers()
{
    // While m_lineTimer is running, its timeout will call back in here, so this call sends nothing
    // and leaves the queue in order.
    while (!m_answers.isEmpty() && !m_lineTimer.isActive()) {
        const qint64 now = m_clock.elapsed();
        // For example, with delay 20 and gap 30, an answer queued at 0 leaves at 20 and frees the
        // line at 50. A second answer queued at 5 is due at 25 but waits until 50.
        const qint64 due = qMax(m_answers.first().notBeforeMs, m_lineFreeAtMs);
        if (due > now) {
            m_lineTimer.start(int(due - now));
            return;
        }
        const QByteArray reply = m_answers.takeFirst().bytes;
        // The next answer waits until this one is on the line, whatever the gap: answers never interleave.
        qint64 sending = 0;
        if (m_options.split)
            sending = SplitPauseMs;
        else if (m_options.dribbleMs > 0)
            sending = qint64(m_options.dribbleMs) * (reply.size() - 1) + 1;
        m_lineFreeAtMs = now + sending + m_options.replyGapMs;
        send(reply);
    }
}

void TxSimulator::send(const QByteArray& reply)
{
    // Split takes precedence over dribble when both are set.
    if (m_options.dribbleMs > 0 && !m_options.split) {
        // One byte per tick from a single queue, so that two answers never interleave.
        m_dribbled += reply;
        // While the dribble timer is running, the new bytes wait behind those already queued.
        // Otherwise the first byte leaves at once and one more follows on each tick.
        if (!m_dribble.isActive()) {
            m_dribble.start(m_options.dribbleMs);
            dribbleByte();
        }
        log(QStringLiteral("sent dribbled\t") + gbk::decode(reply).trimmed());
        return;
    }
    // A one-byte reply cannot be halved and is sent whole.
    if (!m_options.split || reply.size() < 2) {
        emit transmit(reply);
        log(QStringLiteral("sent\t") + gbk::decode(reply).trimmed());
        return;
    }
    const qsizetype half = reply.size() / 2;
    emit transmit(reply.left(half));
    const QByteArray rest = reply.mid(half);
    QTimer::singleShot(SplitPauseMs, this, [this, rest] { emit transmit(rest); });
    log(QStringLiteral("sent split\t") + gbk::decode(reply).trimmed());
}

void TxSimulator::dribbleByte()
{
    // The timer runs only while bytes remain.
    if (m_dribbled.isEmpty()) {
        m_dribble.stop();
        return;
    }
    const QByteArray byte = m_dribbled.left(1);
    m_dribbled.remove(0, 1);
    emit transmit(byte);
}

void TxSimulator::sendGarbage()
{
    if (m_options.garbageEveryMs <= 0) {
        m_garbage.stop();
        return;
    }
    // Picks up a new garbage= interval set while running.
    if (m_garbage.interval() != m_options.garbageEveryMs)
        m_garbage.setInterval(m_options.garbageEveryMs);
    QByteArray burst(m_options.garbageBytes, '\0');
    // m_random has a fixed seed, so the bursts and the telemetry noise repeat on every run.
    std::uniform_int_distribution<int> byte(0, 255);
    for (char& c : burst)
        c = char(byte(m_random));
    emit transmit(burst);
    log(QStringLiteral("garbage\t%1 bytes").arg(burst.size()));
}

QByteArray TxSimulator::status()
{
    // Forward power follows the set power (or 0 when off) with a few seconds' lag; the temperature
    // follows the power; small noise keeps the panel alive.
    const qint64 now = m_clock.elapsed();
    // dt is the time since the previous status call, or since the simulator started for the first
    // call.
    const double dt = (now - m_lastUpdateMs) / 1000.0;
    m_lastUpdateMs = now;
    const double target = m_options.on ? m_options.power / 10.0 : 0.0;
    // First-order lag with a 2 s time constant, where each step closes 1 - e^(-dt/2) of the gap.
    // For example, after 2 s from 0 toward 25 W, forward power is about 15.8 W. The temperature
    // lags toward 26 + 0.4 × forward with a 30 s time constant, reaching 36 at 25 W.
    m_forward += (target - m_forward) * (1.0 - std::exp(-dt / 2.0));
    const double heat = 26.0 + 0.4 * m_forward;
    m_temperature += (heat - m_temperature) * (1.0 - std::exp(-dt / 30.0));
    std::normal_distribution<double> noise(0.0, 0.15);
    // Below 0.05 W the reading is exactly 0, so a switched-off transmitter shows no noise.
    const double forward = m_forward > 0.05 ? qMax(0.0, m_forward + noise(m_random)) : 0.0;
    const double reflected = forward * (m_options.highSwr ? 0.33 : 0.02);

    // PLL unlock overrides high SWR, and both override the configured alarm code.
    int alarm = m_options.alarm;
    if (m_options.pllUnlock)
        alarm = 3;
    else if (m_options.highSwr)
        alarm = 2;
    // Two temperature digits, four digits each for forward and reflected power in tenths of a
    // watt, then the alarm, PLL, on and RDS flags. For example, 36 degrees, 25.0 W and 0.5 W with
    // everything normal give "$MESS=36025000050111".
    return "$MESS=" + digits(int(std::lround(m_temperature)), 2) + digits(int(std::lround(forward * 10)), 4)
        + digits(int(std::lround(reflected * 10)), 4) + QByteArray::number(alarm) + (m_options.pllUnlock ? "0" : "1")
        + (m_options.on ? "1" : "0") + (m_options.activeScheme >= 0 ? "1" : "0") + "\r\n";
}

QByteArray TxSimulator::levels()
{
    const double t = m_clock.elapsed() / 1000.0;
    const bool sound = m_options.on;
    // Each channel is 55 ± 30, so always two digits. A fast sine times a slow one makes the level
    // swing in bursts.
    const int left = sound ? int(55 + 30 * std::sin(t * 1.7) * std::sin(t * 0.31)) : 0;
    const int right = sound ? int(55 + 30 * std::sin(t * 1.3 + 1) * std::sin(t * 0.27)) : 0;
    return "$UV=" + digits(left, 2) + digits(right, 2) + "11\r\n";
}

QByteArray TxSimulator::answer(const QByteArray& command, QString* complaint)
{
    static const QRegularExpression schemeQuery(QStringLiteral("^\\$PS([0-9])=\\?$"));
    static const QRegularExpression frequency(QStringLiteral("^\\$FREQ=([0-9]{3}\\.[0-9]{3})$"));
    static const QRegularExpression power(QStringLiteral("^\\$POWER=([0-9]{3})$"));
    static const QRegularExpression mode(QStringLiteral("^\\$MODE=([0-3])$"));
    static const QRegularExpression preEmphasis(QStringLiteral("^\\$PR=([0-2])$"));
    static const QRegularExpression zone(QStringLiteral("^\\$ZONE=([0-9A])$"));
    static const QRegularExpression schemeZones(QStringLiteral("^\\$PAR([0-9])=([0-9]{128})$"));
    // reject records the reason and returns an empty reply, so handle counts the command as
    // malformed and answers nothing.
    auto reject = [complaint](const QString& why) {
        if (complaint)
            *complaint = why;
        return QByteArray();
    };
    // Latin-1 maps each byte to one character, so byte positions and the regular expressions line
    // up with the raw command.
    const QString text = QString::fromLatin1(command);

    if (command == "$CONNECT")
        return "$CONNECT\r\n";
    if (command == "$MESS=?")
        return status();
    if (command == "$HW=?" && !m_options.version) {
        // With the defaults this is "$HW=RFPA-T50V2.1.0  100501". Under the ver fault, $HW=? falls
        // through to the $VER= answer below.
        return "$HW=" + m_options.model + "V2.1.0  " + (m_options.zones ? "1" : "0") + "0"
            + digits(m_options.maxPower, 3) + QByteArray::number(m_options.band) + "\r\n";
    }
    if (command == "$VER=?" || command == "$HW=?") {
        return "$VER=" + QByteArray(m_options.zones ? "1" : "0") + "0" + digits(m_options.maxPower, 3)
            + QByteArray::number(m_options.band) + "V2.1.0\r\n";
    }
    if (command == "$FREQ=?")
        return "$FREQ=" + QByteArray::number(m_options.frequency / 1000.0, 'f', 3).rightJustified(7, '0') + "\r\n";
    if (command == "$UV=?")
        return levels();
    if (command == "$VOL=?")
        return "$VOL=" + digits(m_volume, 2) + "\r\n";
    if (command == "$PR=?")
        return "$PR=" + QByteArray::number(m_preEmphasis) + "\r\n";
    if (command == "$MODE=?")
        return "$MODE=" + QByteArray::number(m_mode) + "\r\n";
    if (command == "$ZONE=?")
        return "$ZONE=" + (m_options.activeScheme >= 0 ? QByteArray::number(m_options.activeScheme) : "A") + "\r\n";
    // Only the query form "$PSn=?" reaches this; setting an ID is handled by the $PS branch
    // further down.
    if (const auto m = schemeQuery.match(text); m.hasMatch())
        return "$PS" + m.captured(1).toLatin1() + "=" + m_options.ids[m.captured(1).toInt()] + "\r\n";
    if (command == "$ON") {
        m_options.on = true;
        return "#ON\r\n";
    }
    if (command == "$OFF") {
        m_options.on = false;
        return "#OFF\r\n";
    }

    if (command.startsWith("$FREQ=")) {
        // The value needs three digits, a point and three more digits, so "$FREQ=98.5" is rejected
        // and "$FREQ=098.500" is accepted.
        const auto m = frequency.match(text);
        if (!m.hasMatch())
            return reject(QStringLiteral("frequency is not ddd.ddd"));
        m_options.frequency = int(std::lround(m.captured(1).toDouble() * 1000));
        return "#FREQ\r\n";
    }
    if (command.startsWith("$POWER=")) {
        const auto m = power.match(text);
        if (!m.hasMatch())
            return reject(QStringLiteral("power is not three digits"));
        // The value is in tenths of a watt, so "$POWER=255" is 25.5 W. It is rejected when it is
        // above maxPower × 10.
        const int tenths = m.captured(1).toInt();
        if (tenths > m_options.maxPower * 10)
            return reject(QStringLiteral("power above the maximum"));
        m_options.power = tenths;
        return "#POWER\r\n";
    }
    if (command.startsWith("$MODE=")) {
        const auto m = mode.match(text);
        if (!m.hasMatch())
            return reject(QStringLiteral("stereo mode is not one digit 0..3"));
        m_mode = m.captured(1).toInt();
        return "#MODE=" + m.captured(1).toLatin1() + "\r\n";
    }
    if (command.startsWith("$PR=")) {
        const auto m = preEmphasis.match(text);
        if (!m.hasMatch())
            return reject(QStringLiteral("pre-emphasis is not one digit 0..2"));
        m_preEmphasis = m.captured(1).toInt();
        return "#PR=" + m.captured(1).toLatin1() + "\r\n";
    }
    if (command.startsWith("$ZONE=")) {
        const auto m = zone.match(text);
        if (!m.hasMatch())
            return reject(QStringLiteral("scheme is not one digit or A"));
        m_options.activeScheme = m.captured(1) == "A" ? -1 : m.captured(1).toInt();
        return "#ZONE\r\n";
    }
    if (command.startsWith("$PAR")) {
        const auto m = schemeZones.match(text);
        if (!m.hasMatch())
            return reject(QStringLiteral("zone states are not 128 digits after a scheme digit"));
        // Any 128 digits are stored as they are, with no other check on their values.
        m_zones[m.captured(1).toInt()] = m.captured(2).toLatin1();
        return "#PAR\r\n";
    }
    if (command.startsWith("$PS")) {
        // The ID is 8 GBK bytes, taken as they come; no control character belongs in it.
        const QByteArray id = command.mid(5);
        // The scheme digit is at byte 3 and '=' at byte 4. The ID is the bytes from byte 5 on, so
        // "$PS3=ABCDEFGH" sets scheme 3.
        const bool scheme = command.size() > 4 && command[3] >= '0' && command[3] <= '9' && command[4] == '=';
        // Only bytes below 0x20 are refused, so GBK's high bytes pass.
        const bool printable = std::all_of(id.begin(), id.end(), [](char c) { return uchar(c) >= 0x20; });
        if (!scheme || id.size() != 8 || !printable)
            return reject(QStringLiteral("ID is not 8 bytes after a scheme digit"));
        m_options.ids[command[3] - '0'] = id;
        return "#PS\r\n";
    }
    return reject(QStringLiteral("unknown command"));
}
