#pragma once

#include <QString>

// The language of every text, the one the operator chose last: non-zero Chinese, 0 English (stored as
// [Device] Language). Set at start-up and by the language button; the texts read it, nothing else keeps it.
int languageFlag();
void setLanguageFlag(int flag);

// The text of the given id in the active language: [Chinese] when languageFlag() is non-zero,
// [English] when it is 0, each read anew from Setting.ini; the built-in Chinese text otherwise.
QString GetLangText(int id, const QString& builtIn);

// The language stored as [Device] Language; text that is not a whole number counts as 1 (Chinese).
int readLanguageFlag();
