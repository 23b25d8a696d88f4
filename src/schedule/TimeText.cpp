#include "TimeText.h"

QTime TimeText::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QTime withSeconds = QTime::fromString(trimmed, QStringLiteral("H:m:s"));
    return withSeconds.isValid() ? withSeconds : QTime::fromString(trimmed, QStringLiteral("H:m"));
}

QString TimeText::duration(quint32 milliseconds)
{
    const quint32 seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2")
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
