#pragma once

#include <QString>

// One key of an initialisation file per call, no cache: a hand edit takes effect at the next read.
// An empty file name means Setting.ini in the program's folder.

// The stored text, or the default when the file, section or key is missing or unreadable.
// A key stored with an empty value reads as empty text.
QString ReadSetting(const QString& fileName, const QString& section, const QString& key, const QString& defaultValue);
QString ReadSetting(const QString& fileName, const QString& section, const QString& key, int defaultValue);

// Writes the value as text, replacing the file atomically. On failure the operator is told
// (ShowInfo), the file stays as it was and the result is false.
bool WriteSetting(const QString& fileName, const QString& section, const QString& key, const QString& value);
bool WriteSetting(const QString& fileName, const QString& section, const QString& key, int value);

QString settingsFilePath(const QString& fileName = {});
