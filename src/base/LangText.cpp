/*
 * Holds the active language as an in-memory flag and reads each text anew from the matching
 * section of Setting.ini, keyed by its number.
 */
#include "LangText.h"

#include "Settings.h"

namespace {
int language = 0;
} // namespace

int languageFlag()
{
    return language;
}

void setLanguageFlag(int flag)
{
    language = flag;
}

QString GetLangText(int id, const QString& builtIn)
{
    const QString section = languageFlag() != 0 ? QStringLiteral("Chinese") : QStringLiteral("English");
    return ReadSetting({}, section, QString::number(id), builtIn);
}

int readLanguageFlag()
{
    bool ok = false;
    const int flag = ReadSetting({}, "Device", "Language", "1").trimmed().toInt(&ok);
    return ok ? flag : 1;
}
