#pragma once

#include <QString>
#include <QtGlobal>

inline bool HasAllBits(quint32 value, quint32 mask)
{
    return (value & mask) == mask;
}

inline QString IfThenStr(bool condition, const QString& a, const QString& b)
{
    return condition ? a : b;
}

// Appends "date time<TAB>text<TAB>code" + CR LF to error.txt in the program's folder.
// Returns false when the file cannot be written.
bool WriteErrorLog(int code, const QString& text);
