/*
 * Reads and writes single keys of an initialisation file by loading its whole content and parsing
 * or editing it with initext. A write saves the result through QSaveFile, so a failed save leaves
 * the old file in place. Each call opens the file anew.
 */
#include "Settings.h"

#include "Globals.h"
#include "IniText.h"
#include "MessageBoxes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString settingsFilePath(const QString& fileName)
{
    return fileName.isEmpty() ? SystemInfomation.ExeDir + "Setting.ini" : fileName;
}

QString ReadSetting(const QString& fileName, const QString& section, const QString& key, const QString& defaultValue)
{
    // Empty names return the default at once, without opening the file.
    if (section.isEmpty() || key.isEmpty())
        return defaultValue;
    QFile file(settingsFilePath(fileName));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return defaultValue;
    return initext::read(file.readAll(), section, key).value_or(defaultValue);
}

QString ReadSetting(const QString& fileName, const QString& section, const QString& key, int defaultValue)
{
    return ReadSetting(fileName, section, key, QString::number(defaultValue));
}

bool WriteSetting(const QString& fileName, const QString& section, const QString& key, const QString& value)
{
    if (section.isEmpty() || key.isEmpty())
        return false;
    const QString path = settingsFilePath(fileName);
    QByteArray content;
    QFile existing(path);
    // A missing file starts from empty content, so initext::write creates both the section and the
    // key.
    if (existing.exists()) {
        // A rename would replace a read-only file behind the owner's back.
        if (!QFileInfo(path).isWritable() || !existing.open(QIODevice::ReadOnly)) {
            ShowInfo(QStringLiteral("无法写入设置文件 %1：%2").arg(path, existing.errorString()));
            return false;
        }
        content = existing.readAll();
        existing.close();
    }
    QSaveFile file(path);
    // A failed write or commit leaves the temporary file uncommitted, and the save file's
    // errorString goes to the operator.
    if (!file.open(QIODevice::WriteOnly) || file.write(initext::write(content, section, key, value)) < 0
        || !file.commit()) {
        ShowInfo(QStringLiteral("无法写入设置文件 %1：%2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool WriteSetting(const QString& fileName, const QString& section, const QString& key, int value)
{
    return WriteSetting(fileName, section, key, QString::number(value));
}
