/*
 * Splits stored comma text in one forward scan. Leading blanks are skipped, then each item is read
 * either quoted or bare, and the blanks and one comma after it are used up before the next item
 * begins.
 */
#include "CommaText.h"

namespace {
bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}
} // namespace

QStringList splitCommaText(const QString& text)
{
    // A zero character ends the text, as it did for the stored value.
    const QString value = text.left(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
    const qsizetype end = value.size();
    QStringList items;
    qsizetype p = 0;
    while (p < end && isBlank(value[p]))
        ++p;
    while (p < end) {
        QString item;
        if (value[p] == u'"') {
            ++p;
            while (p < end) {
                if (value[p] == u'"') {
                    // Inside quotes a doubled quote adds one quote and the item goes on, so "a""b"
                    // gives a"b.
                    if (p + 1 < end && value[p + 1] == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += value[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < end && !isBlank(value[p]) && value[p] != u',')
                ++p;
            item = value.mid(start, p - start);
        }
        items += item;
        while (p < end && isBlank(value[p]))
            ++p;
        if (p < end && value[p] == u',') {
            // Only a comma that is the very last character adds the empty item; with blanks after
            // it, "A, " gives just A, because the blank skip reaches the end.
            if (p + 1 == end)
                items += QString();
            do
                ++p;
            while (p < end && isBlank(value[p]));
        }
    }
    return items;
}
