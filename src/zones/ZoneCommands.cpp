/*
 * Formats each command text from plain numbers and strings, without the closing carriage return.
 * Only idNameFromEntry and setPower can refuse, and they return nullopt when they do. padIdName
 * counts GBK bytes, so a Chinese character uses two of the eight.
 */
#include "ZoneCommands.h"

#include "CommaText.h"
#include "Gbk.h"
#include "RoundHalfEven.h"
#include "SchemeStore.h"

namespace {
constexpr int kIdNameBytes = 8;
}

QString ZoneCommands::selectScheme(int entry)
{
    if (entry == SchemeStore::RdsOffEntry)
        return QStringLiteral("$ZONE=A");
    // No range check here: entries 0..9 give one digit, and 10 is caught above.
    return QStringLiteral("$ZONE=") + QString::number(entry);
}

QString ZoneCommands::uploadZoneStates(int scheme, const QString& states)
{
    return QStringLiteral("$PAR") + QString::number(scheme) + u'=' + states;
}

QString ZoneCommands::setIdName(int scheme, const QString& name)
{
    return QStringLiteral("$PS") + QString::number(scheme) + u'=' + name;
}

std::optional<QString> ZoneCommands::idNameFromEntry(const QString& entryText)
{
    QString text = entryText;
    // "3-AB-C" becomes "3,AB,C", which splits into "3", "AB" and "C", giving "$PS3=AB".
    const QStringList items = splitCommaText(text.replace(u'-', u','));
    if (items.size() < 2)
        return std::nullopt;
    bool ok = false;
    const int scheme = items[0].toInt(&ok);
    if (!ok || scheme < 0)
        return std::nullopt;
    // The transmitter keeps an ID of 8 bytes; an empty one is never sent.
    return setIdName(scheme, items[1].isEmpty() ? QStringLiteral("NoneName") : items[1]);
}

QString ZoneCommands::setFrequency(double mhz)
{
    // QString::number never uses the system's decimal separator.
    return QStringLiteral("$FREQ=") + QString::number(mhz, 'f', 3).rightJustified(7, u'0');
}

std::optional<QString> ZoneCommands::setPower(double watts)
{
    // 99.96 W gives 999.6 tenths, which rounds to 1000 and is refused below.
    const int tenths = roundHalfEven(watts * 10.0);
    // Negative powers are refused as well.
    if (tenths < 0 || tenths > 999)
        return std::nullopt;
    return QStringLiteral("$POWER=") + QString::number(tenths).rightJustified(3, u'0');
}

QString ZoneCommands::setStereoMode(int index)
{
    return QStringLiteral("$MODE=") + QString::number(index);
}

QString ZoneCommands::setPreEmphasis(int index)
{
    return QStringLiteral("$PR=") + QString::number(index);
}

QString ZoneCommands::padIdName(const QString& entered)
{
    // The field is 8 bytes: a Chinese character takes two of them.
    QString name;
    for (const QChar c : entered) {
        // Stops at the first character that would overflow: "ABCDEFG" followed by a two-byte
        // character would need 9 bytes, so only "ABCDEFG" is kept.
        if (gbk::byteLength(name + c) > kIdNameBytes)
            break;
        name += c;
    }
    // The remaining bytes are filled with "-", so "ABCDEFG" becomes "ABCDEFG-" and an empty entry
    // becomes eight dashes.
    return name + QString(kIdNameBytes - gbk::byteLength(name), u'-');
}
