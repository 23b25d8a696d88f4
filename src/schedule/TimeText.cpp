/*
 * Converts between schedule time strings and QTime: parse tries the form with seconds first, and
 * format builds zero-padded fields digit by digit.
 */
#include "TimeText.h"

QTime TimeText::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QTime withSeconds = QTime::fromString(trimmed, QStringLiteral("H:m:s"));
    return withSeconds.isValid() ? withSeconds : QTime::fromString(trimmed, QStringLiteral("H:m"));
}

QString TimeText::format(const QTime& time)
{
    if (!time.isValid())
        return {};
    QString text;
    text.reserve(8);
    // A valid QTime keeps each field within 0..59, so two digits always suffice: 9:05:07 gives
    // "09:05:07".
    for (const int field : { time.hour(), time.minute(), time.second() }) {
        if (!text.isEmpty())
            text += u':';
        text += QChar(u'0' + field / 10);
        text += QChar(u'0' + field % 10);
    }
    return text;
}
