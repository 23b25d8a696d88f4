#pragma once

#include <QString>

// The text of the given id in the active language: [Chinese] when LanguageFlag is non-zero,
// [English] when it is 0, each read anew from Setting.ini; the built-in Chinese text otherwise.
QString GetLangText(int id, const QString& builtIn);

// LanguageFlag from [Device] Language; text that is not a whole number counts as 1 (Chinese).
int readLanguageFlag();
