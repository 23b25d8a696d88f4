#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <optional>

struct TTransmitterStatus;

// Times are milliseconds since the epoch (UTC), as QDateTime::toMSecsSinceEpoch gives them.

// One status reply of the transmitter, with the last known settings.
struct TelemetryRow
{
    qint64 time = 0;
    int temperature = 0; // °C
    double forward = 0; // W
    double reflected = 0; // W
    std::optional<double> swr; // none without forward power, or when nothing comes back of it
    int alarm = 0; // 0 normal, 1 over-temperature, 2 high SWR, 3 PLL unlocked
    int pll = 0;
    int tx = 0;
    int rds = 0;
    int levelLeft = 0; // percent
    int levelRight = 0;
    double frequency = 0; // MHz
    int volume = 0;
    int stereo = 0; // 0 STEREO, 1 MIX, 2 L+L, 3 R+R
    int preEmphasis = 0; // µs

    static TelemetryRow fromStatus(const TTransmitterStatus& status, qint64 time);
};

// Standing-wave ratio from forward and reflected power: (1 + Γ) / (1 − Γ) with Γ = √(Pr / Pf).
std::optional<double> standingWaveRatio(double forward, double reflected);

struct EventRow
{
    qint64 time = 0;
    QString kind; // a stable key (EventKind); the window shows it in the active language
    QString text; // what happened, in the language active at the time
};

// Kinds of events. The values are stored: add new ones, never change these.
namespace EventKind {
inline const QString Alarm = QStringLiteral("alarm");
inline const QString Link = QStringLiteral("link");
inline const QString Transmitter = QStringLiteral("transmitter");
inline const QString Settings = QStringLiteral("settings");
inline const QString Plan = QStringLiteral("plan");
inline const QString Song = QStringLiteral("song");
inline const QString Console = QStringLiteral("console");
inline const QString DeadAir = QStringLiteral("dead air");
inline const QString Output = QStringLiteral("output");
} // namespace EventKind

// How a song's time on air ended. The values are stored and written to the CSV files.
namespace AsRunEnd {
inline const QString Finished = QStringLiteral("finished");
inline const QString Skipped = QStringLiteral("skipped");
inline const QString Failed = QStringLiteral("failed");
inline const QString PlanEnd = QStringLiteral("plan end");
inline const QString Stopped = QStringLiteral("stopped");
} // namespace AsRunEnd

// One song heard on air or played by the operator. An empty plan is the operator's own playback.
struct AsRunRow
{
    qint64 start = 0;
    qint64 end = 0;
    QString plan;
    QString album; // the album on the music page, as shown there: a plan's is "*" + its name
    QString title;
    QString artist;
    QString file;
    double seconds = 0; // seconds played, pauses not counted
    QString ended; // AsRunEnd
};

Q_DECLARE_METATYPE(TelemetryRow)
Q_DECLARE_METATYPE(EventRow)
Q_DECLARE_METATYPE(AsRunRow)
