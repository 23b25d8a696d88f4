#pragma once

#include <QString>
#include <QStringList>

// Splits text the way the scheme names have always been stored: an item ends at a comma or at a blank
// (character codes 1..32); an item that begins with a double quote runs to its closing quote, a doubled
// quote inside standing for one; blanks around items are skipped; a comma at the very end adds one
// empty item. So "A,B," gives A, B and an empty item, and "AB CD," gives AB, CD and an empty item.
QStringList splitCommaText(const QString& text);
