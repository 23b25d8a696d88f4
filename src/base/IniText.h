#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The content of a Windows-style initialisation file, read and changed the way the Windows profile
// functions do: section and key names match case-insensitively, the first match wins, values are
// trimmed, and a change touches only the line it concerns. Bytes are GBK.
namespace initext {
// The value of the key, or nothing when the section or key is absent.
std::optional<QString> read(const QByteArray& content, const QString& section, const QString& key);
// The content with the key set to value: replaced in place, appended at the end of its section, or
// appended with a new section at the end of the file. New lines end in CR LF.
QByteArray write(const QByteArray& content, const QString& section, const QString& key, const QString& value);
} // namespace initext
