#pragma once

#include <QByteArray>
#include <QString>

// Files and the transmitter speak 8-bit GBK; everything inside the program is QString.
// Convert only at those edges.
namespace gbk {
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);
// Length in bytes of the text once encoded; the transmitter's fields are limited in bytes, not characters.
int byteLength(const QString& text);
} // namespace gbk
