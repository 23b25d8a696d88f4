#include "TxSimulator.h"

#include "Gbk.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace {

// Long enough for the console to take the two pieces of a split answer as two chunks.
constexpr int SplitPauseMs = 40;

QByteArray fitted(const QByteArray& text, int size, char pad)
{
    return text.left(size).leftJustified(size, pad);
}

QByteArray digits(int value, int width)
{
    return QByteArray::number(qBound(0, value, int(std::pow(10, width)) - 1)).rightJustified(width, '0');
}

bool parseInt(const QString& text, int low, int high, int* out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return false;
    *out = value;
    return true;
}

bool parseBool(const QString& text, bool* out)
{
    const QString t = text.toLower();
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
                          "  garbage=MS         a burst of random bytes every MS milliseconds (0 = off)\n"
                          "  garbage-bytes=N    size of a burst, 1..8192 (default 64)\n");
}

bool TxSimOptions::apply(const QString& setting, QString* error)
{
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
        const double mhz = value.toDouble(&ok);
        ok = ok && mhz > 0 && mhz < 1000;
        if (ok)
            frequency = int(std::lround(mhz * 1000));
    } else if (key == "power") {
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
    for (QByteArray& zones : m_zones)
        zones = QByteArray(128, '0');
    m_clock.start();
    m_forward = m_options.on ? m_options.power / 10.0 : 0.0;
    connect(&m_garbage, &QTimer::timeout, this, &TxSimulator::sendGarbage);
    if (m_options.garbageEveryMs > 0)
        m_garbage.start(m_options.garbageEveryMs);
}

void TxSimulator::log(const QString& text)
{
    emit logLine(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + '\t' + text);
}

void TxSimulator::receive(const QByteArray& bytes)
{
    for (char c : bytes) {
        if (c == '\r') {
            const QByteArray command = m_line;
            m_line.clear();
            handle(command);
        } else if (c != '\n') {
            m_line += c;
            if (m_line.size() > 8192) // never a command: drop it rather than grow without end
                m_line.clear();
        }
    }
}

void TxSimulator::handle(const QByteArray& command)
{
    log(QStringLiteral("recv\t") + gbk::decode(command));
    // Faults set on standard input apply from the next command on.
    if (m_options.garbageEveryMs > 0 && !m_garbage.isActive())
        m_garbage.start(m_options.garbageEveryMs);
    else if (m_options.garbageEveryMs == 0)
        m_garbage.stop();
    const QByteArray reply = answer(command);
    if (reply.isEmpty() || m_options.silent)
        return;
    const qint64 now = m_clock.elapsed();
    const qint64 due = qMax(now + m_options.replyDelayMs, m_lineFreeAtMs);
    m_lineFreeAtMs = due + (m_options.replyGapMs > 0 ? m_options.replyGapMs + (m_options.split ? SplitPauseMs : 0) : 0);
    QTimer::singleShot(int(due - now), this, [this, reply] { send(reply); });
}

void TxSimulator::send(const QByteArray& reply)
{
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

void TxSimulator::sendGarbage()
{
    if (m_options.garbageEveryMs <= 0) {
        m_garbage.stop();
        return;
    }
    if (m_garbage.interval() != m_options.garbageEveryMs)
        m_garbage.setInterval(m_options.garbageEveryMs);
    QByteArray burst(m_options.garbageBytes, '\0');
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
    const double dt = (now - m_lastUpdateMs) / 1000.0;
    m_lastUpdateMs = now;
    const double target = m_options.on ? m_options.power / 10.0 : 0.0;
    m_forward += (target - m_forward) * (1.0 - std::exp(-dt / 2.0));
    const double heat = 26.0 + 0.4 * m_forward;
    m_temperature += (heat - m_temperature) * (1.0 - std::exp(-dt / 30.0));
    std::normal_distribution<double> noise(0.0, 0.15);
    const double forward = m_forward > 0.05 ? qMax(0.0, m_forward + noise(m_random)) : 0.0;
    const double reflected = forward * (m_options.highSwr ? 0.33 : 0.02);

    int alarm = m_options.alarm;
    if (m_options.pllUnlock)
        alarm = 3;
    else if (m_options.highSwr)
        alarm = 2;
    return "$MESS=" + digits(int(std::lround(m_temperature)), 2) + digits(int(std::lround(forward * 10)), 4)
        + digits(int(std::lround(reflected * 10)), 4) + QByteArray::number(alarm) + (m_options.pllUnlock ? "0" : "1")
        + (m_options.on ? "1" : "0") + (m_options.activeScheme >= 0 ? "1" : "0") + "\r\n";
}

QByteArray TxSimulator::levels()
{
    const double t = m_clock.elapsed() / 1000.0;
    const bool sound = m_options.on;
    const int left = sound ? int(55 + 30 * std::sin(t * 1.7) * std::sin(t * 0.31)) : 0;
    const int right = sound ? int(55 + 30 * std::sin(t * 1.3 + 1) * std::sin(t * 0.27)) : 0;
    return "$UV=" + digits(left, 2) + digits(right, 2) + "11\r\n";
}

QByteArray TxSimulator::answer(const QByteArray& command)
{
    static const QRegularExpression schemeQuery(QStringLiteral("^\\$PS([0-9])=\\?$"));
    static const QRegularExpression schemeId(QStringLiteral("^\\$PS([0-9])=(.*)$"));
    static const QRegularExpression schemeZones(QStringLiteral("^\\$PAR([0-9])=(.*)$"));
    const QString text = QString::fromLatin1(command);

    if (command.contains("$CONNECT"))
        return "$CONNECT\r\n";
    if (command == "$MESS=?")
        return status();
    if (command == "$HW=?") {
        return "$HW=" + m_options.model + "V2.1.0  " + (m_options.zones ? "1" : "0") + "0"
            + digits(m_options.maxPower, 3) + QByteArray::number(m_options.band) + "\r\n";
    }
    if (command == "$VER=?") {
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
    if (const auto m = schemeQuery.match(text); m.hasMatch())
        return "$PS" + m.captured(1).toLatin1() + "=" + m_options.ids[m.captured(1).toInt()] + "\r\n";

    if (command.startsWith("$FREQ=")) {
        bool ok = false;
        const double mhz = command.mid(6).toDouble(&ok);
        if (!ok || command.size() != 13)
            return {};
        m_options.frequency = int(std::lround(mhz * 1000));
        return "#FREQ\r\n";
    }
    if (command.startsWith("$POWER=")) {
        bool ok = false;
        const int tenths = command.mid(7).toInt(&ok);
        if (!ok || tenths > m_options.maxPower * 10)
            return {};
        m_options.power = tenths;
        return "#POWER\r\n";
    }
    if (command.startsWith("$MODE=")) {
        const int mode = command.mid(6).toInt();
        if (mode < 0 || mode > 3)
            return {};
        m_mode = mode;
        return "#MODE=" + QByteArray::number(mode) + "\r\n";
    }
    if (command.startsWith("$PR=")) {
        const int code = command.mid(4).toInt();
        if (code < 0 || code > 2)
            return {};
        m_preEmphasis = code;
        return "#PR=" + QByteArray::number(code) + "\r\n";
    }
    if (command == "$ON") {
        m_options.on = true;
        return "#ON\r\n";
    }
    if (command == "$OFF") {
        m_options.on = false;
        return "#OFF\r\n";
    }
    if (command.startsWith("$ZONE=")) {
        const QByteArray arg = command.mid(6);
        if (arg == "A")
            m_options.activeScheme = -1;
        else if (arg.size() == 1 && arg[0] >= '0' && arg[0] <= '9')
            m_options.activeScheme = arg[0] - '0';
        else
            return {};
        return "#ZONE\r\n";
    }
    if (const auto m = schemeZones.match(text); m.hasMatch()) {
        const QByteArray zones = m.captured(2).toLatin1();
        if (zones.size() != 128)
            return {};
        m_zones[m.captured(1).toInt()] = zones;
        return "#PAR\r\n";
    }
    if (const auto m = schemeId.match(text); m.hasMatch()) {
        m_options.ids[m.captured(1).toInt()] = fitted(m.captured(2).toLatin1(), 8, '-');
        return "#PS\r\n";
    }
    return {};
}
