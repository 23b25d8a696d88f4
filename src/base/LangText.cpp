#include "LangText.h"

#include "Globals.h"
#include "Settings.h"

QString GetLangText(int id, const QString& builtIn)
{
    const QString section = LanguageFlag != 0 ? QStringLiteral("Chinese") : QStringLiteral("English");
    return ReadSetting({}, section, QString::number(id), builtIn);
}

int readLanguageFlag()
{
    bool ok = false;
    const int flag = ReadSetting({}, "Device", "Language", "1").trimmed().toInt(&ok);
    return ok ? flag : 1;
}
