#include "TimeText.h"

QTime TimeText::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QTime withSeconds = QTime::fromString(trimmed, QStringLiteral("H:m:s"));
    return withSeconds.isValid() ? withSeconds : QTime::fromString(trimmed, QStringLiteral("H:m"));
}
