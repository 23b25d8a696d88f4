#include "Gbk.h"
#include "IniText.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A name or value that the program itself would write: one line, no blanks at its ends, and the same
// text after a trip through GBK.
bool writable(const QString& text)
{
    return text == text.trimmed() && !text.contains(u'\r') && !text.contains(u'\n')
        && gbk::decode(gbk::encode(text)) == text;
}

bool quoted(const QString& value)
{
    return value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
}
} // namespace

// Input: section, key, value, another section and another key, then the file's content, the first five
// separated by byte 1. Any content must read and write without harm. When the names and the value are
// ones the program writes, the value reads back, and a key elsewhere reads as it did before.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QByteArray> fields;
    qsizetype start = 0;
    while (fields.size() < 5) {
        const qsizetype end = input.indexOf('\1', start);
        if (end < 0)
            return 0;
        fields.append(input.mid(start, end - start));
        start = end + 1;
    }
    const QByteArray content = input.mid(start);
    const QString section = gbk::decode(fields[0]);
    const QString key = gbk::decode(fields[1]);
    const QString value = gbk::decode(fields[2]);
    const QString otherSection = gbk::decode(fields[3]);
    const QString otherKey = gbk::decode(fields[4]);

    const auto otherBefore = initext::read(content, otherSection, otherKey);
    const QByteArray written = initext::write(content, section, key, value);
    const auto readBack = initext::read(written, section, key);

    const bool sane = !section.isEmpty() && !key.isEmpty() && writable(section) && writable(key)
        && writable(value) && !section.contains(u']') && !key.contains(u'=') && !key.startsWith(u'[')
        && !key.startsWith(u';') && !quoted(value);
    if (!sane)
        return 0;
    if (readBack != value)
        fail("a written value does not read back");
    const bool sameKey = otherSection.compare(section, Qt::CaseInsensitive) == 0
        && otherKey.compare(key, Qt::CaseInsensitive) == 0;
    if (!sameKey && initext::read(written, otherSection, otherKey) != otherBefore)
        fail("writing one key changed another");
    return 0;
}
