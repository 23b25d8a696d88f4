#include "TimeText.h"

#include <QHash>

QTime TimeText::parse(const QString& text)
{
    // The schedule reads every plan's times at each 30 ms tick, and Qt's format parser costs more than the
    // rest of the tick; a schedule has few distinct texts, so each is read once.
    thread_local QHash<QString, QTime> read;
    if (const auto known = read.constFind(text); known != read.cend())
        return *known;
    if (read.size() >= 1024)
        read.clear();
    const QString trimmed = text.trimmed();
    QTime time = QTime::fromString(trimmed, QStringLiteral("H:m:s"));
    if (!time.isValid())
        time = QTime::fromString(trimmed, QStringLiteral("H:m"));
    read.insert(text, time);
    return time;
}
