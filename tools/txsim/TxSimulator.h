#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <random>

// The transmitter's side of the console's protocol: commands end in CR, queries are answered with the
// same key and a value, settings and switches with a "#" acknowledgement. The state that commands set
// (frequency, power, stereo mode, pre-emphasis, on/off, active scheme and the ten schemes) is kept, and
// the telemetry varies slowly around it. Faults can be switched on at start or while running.
struct TxSimOptions
{
    QByteArray model = "RFPA-T50"; // 8 bytes on the wire
    bool zones = true;
    int maxPower = 50; // whole watts, 3 digits on the wire
    int band = 1; // 1 = 87.5–108, 2 = 76–96, 3 = 60–80 MHz
    int frequency = 98500; // kHz
    int power = 250; // tenths of a watt
    bool on = true;
    int activeScheme = 0; // 0..9; -1 = RDS off ("A")
    QByteArray ids[10]; // identification IDs, 8 bytes each
    int replyDelayMs = 20;
    // One answer at a time, each this long after the previous one ended, so that the console (which
    // ends a chunk after 10 quiet milliseconds) sees every answer as a chunk of its own. 0 lets answers
    // to commands sent together run into one chunk.
    int replyGapMs = 30;

    // Faults
    int alarm = 0; // reported alarm code (1 over-temperature, 2 high SWR, 3 PLL unlocked)
    bool highSwr = false; // reflected power near a third of the forward power, alarm 2
    bool pllUnlock = false; // PLL state 0, alarm 3
    bool silent = false; // no answers at all
    bool split = false; // every reply in two pieces, far enough apart to be two chunks
    int dribbleMs = 0; // 0 = off; otherwise every reply byte by byte, this long apart
    bool version = false; // answer "$HW=?" with "$VER=", as older models do
    int garbageEveryMs = 0; // 0 = off; otherwise a burst of random bytes (NULs included) this often
    int garbageBytes = 64;

    TxSimOptions();
    // "key=value" (or "key" for a switch, "--" prefix allowed); false with a reason on a bad setting.
    bool apply(const QString& setting, QString* error);
    static QString help();
};

class TxSimulator : public QObject
{
    Q_OBJECT

public:
    explicit TxSimulator(const TxSimOptions& options, QObject* parent = nullptr);

    // Bytes from the console; every complete command (up to its CR) is logged and answered, or, when it is
    // malformed, logged as such, counted and not acknowledged.
    void receive(const QByteArray& bytes);
    // The answer to one command (without its CR), as sent when no fault interferes; empty for none. A
    // command that a transmitter would not take, byte for byte, gets none and a complaint.
    QByteArray answer(const QByteArray& command, QString* complaint = nullptr);
    // Malformed commands received so far.
    int errorCount() const { return m_errors; }
    // The line went away: a command half received and the answers not yet sent are lost with it. What the
    // commands set stays, as on a transmitter that kept running.
    void lineLost();
    // A line of the log stamped with the time, as the simulator's own lines are.
    void log(const QString& text);

    TxSimOptions& options() { return m_options; }
    // The zone state string of a scheme, 128 characters, "0" = off.
    QByteArray zoneState(int scheme) const { return m_zones[scheme]; }

signals:
    // Bytes for the console.
    void transmit(const QByteArray& bytes);
    // One log line (timestamp, tab, what happened).
    void logLine(const QString& line);

private:
    void handle(const QByteArray& command);
    void sendDueAnswers();
    void send(const QByteArray& reply);
    void dribbleByte();
    void sendGarbage();
    QByteArray status();
    QByteArray levels();

    TxSimOptions m_options;
    QByteArray m_line;
    QByteArray m_zones[10];
    int m_mode = 0; // 0 stereo, 1 mix, 2 left, 3 right
    int m_preEmphasis = 1;
    int m_volume = 80;
    double m_temperature = 28.0;
    double m_forward = 0.0; // W
    QElapsedTimer m_clock;
    qint64 m_lastUpdateMs = 0;
    struct PendingAnswer
    {
        QByteArray bytes;
        qint64 notBeforeMs;
    };
    QList<PendingAnswer> m_answers; // waiting for the line, oldest first
    QTimer m_lineTimer;
    qint64 m_lineFreeAtMs = 0; // when the previous answer (with its gap) is done, counted from its real send
    int m_errors = 0;
    QTimer m_garbage;
    QTimer m_dribble;
    QByteArray m_dribbled; // bytes still to be dribbled
    std::mt19937 m_random { 20240601 };
};
