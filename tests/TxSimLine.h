#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// The end-to-end tests run twice against rfpa-txsim: with its default gap between answers, and with the
// gap that RFPA_TXSIM_REPLY_GAP names (0: answers run together, as from a prompt transmitter).
inline QStringList txsimLineSettings()
{
    const QString gap = qEnvironmentVariable("RFPA_TXSIM_REPLY_GAP");
    return gap.isEmpty() ? QStringList() : QStringList { QStringLiteral("reply-gap=") + gap };
}

// The commands the simulator logged as malformed, as "complaint: command".
inline QStringList txsimMalformed(const QString& logPath)
{
    QFile log(logPath);
    QStringList malformed;
    if (!log.open(QIODevice::ReadOnly))
        return malformed;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() >= 3 && parts[1] == "malformed")
            malformed += QString::fromUtf8(parts[2] + ": " + parts.value(3));
    }
    return malformed;
}
