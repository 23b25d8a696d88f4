/*
 * Converts between GridTable and the GBK grid text. parse decodes the bytes, splits them into
 * lines and reads the "C,R" header to size a fresh table. It then fills widths and cells from the
 * remaining lines. serialize writes the header, one width line per column and the non-empty cells,
 * then encodes the result. load and save wrap these around a file, and save writes through
 * QSaveFile, which commits only after the whole write.
 */
#include "GridFile.h"

#include "Gbk.h"

#include <QFile>
#include <QSaveFile>

namespace {
constexpr QChar kCr = u'\r';
constexpr QChar kLf = u'\n';
constexpr QChar kTab = u'\t';
constexpr QChar kBs = u'\b';
constexpr QChar kNul = QChar(0);
constexpr QChar kOne = QChar(1);

// A decimal number as the format writes it; anything else (empty, signs, spaces inside) is not one.
bool toNumber(QStringView text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

QString escaped(const QString& text)
{
    // A raw CR or LF would end the line and let the rest of the text pass for a line of its own,
    // so a text holding either is escaped (a lone LF too, not only a CR).
    if (!text.contains(kCr) && !text.contains(kLf))
        return text;
    QString out = text;
    for (QChar& c : out) {
        if (c == kCr)
            c = kTab;
        else if (c == kLf)
            c = kBs;
        else if (c == kNul)
            c = kOne;
    }
    return out;
}

QString unescaped(QStringView text)
{
    // A BS marks a text as escaped; without one the text is taken as read.
    if (!text.contains(kBs))
        return text.toString();
    QString out = text.toString();
    for (QChar& c : out) {
        if (c == kTab)
            c = kCr;
        else if (c == kBs)
            c = kLf;
        else if (c == kOne)
            c = kNul;
    }
    // After mapping back, everything from the first CR on is dropped: "one\t\btwo" becomes
    // "one\r\ntwo" and then "one".
    const qsizetype cr = out.indexOf(kCr);
    if (cr >= 0)
        out.truncate(cr);
    return out;
}

// Splits at CR LF, and also at a lone CR or LF, as hand-edited files may carry either.
QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != kCr && c != kLf)
            continue;
        // The text between breaks is one line, empty ones included, so "a\r\n\r\nb" gives "a", ""
        // and "b".
        lines.append(text.mid(start, i - start));
        // A CR directly followed by LF counts as a single break.
        if (c == kCr && i + 1 < n && text[i + 1] == kLf)
            ++i;
        start = i + 1;
    }
    // A last line without a break is kept, and a trailing break adds no empty line.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString corruptMessage(const QString& fileName)
{
    return QStringLiteral("File contains no data or corrupt file ") + fileName;
}
} // namespace

bool GridFile::parse(const QByteArray& bytes, GridTable& table, QString* error, const QString& fileName)
{
    const QString text = gbk::decode(bytes);
    const QList<QStringView> lines = splitLines(text);

    int columns = 0;
    int rows = 0;
    // A header that is not two numbers around a comma leaves both counts at 0, so the check below
    // rejects it. "5,3" gives 5 columns and 3 rows.
    if (!lines.isEmpty()) {
        const QStringView header = lines.first();
        const qsizetype comma = header.indexOf(u',');
        if (comma < 0 || !toNumber(header.left(comma), columns) || !toNumber(header.mid(comma + 1), rows))
            columns = rows = 0;
    }
    // The product is taken in 64 bits, so a huge header cannot overflow before the comparison;
    // 1000 columns × 1001 rows is rejected.
    if (columns <= 0 || rows <= 0 || columns > kMaxColumns || qint64(columns) * rows > kMaxCells) {
        if (error)
            *error = corruptMessage(fileName);
        return false;
    }

    // The table is built aside and moved into `table` only on success, so a rejected text leaves
    // the caller's table untouched.
    GridTable result(columns, rows);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringView line = lines.at(i);
        // Width line: "cw 2,80" gives column 2 a width of 80. The column number starts at index 3,
        // after "cw ", and setColumnWidth ignores columns outside the header's size.
        if (line.startsWith(u"cw")) {
            const qsizetype comma = line.indexOf(u',');
            int column = 0;
            int width = 0;
            if (comma >= 3 && toNumber(line.mid(3, comma - 3), column) && toNumber(line.mid(comma + 1), width))
                result.setColumnWidth(column, width);
            continue;
        }
        // A cell line needs two commas, and everything after the second is the text: "1,4,a,b"
        // puts "a,b" in column 1, row 4. Lines that fit neither form are skipped.
        const qsizetype first = line.indexOf(u',');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u',', first + 1);
        int column = 0;
        int row = 0;
        if (second < 0 || !toNumber(line.left(first), column)
            || !toNumber(line.mid(first + 1, second - first - 1), row))
            continue;
        // setCell drops positions outside the header's size.
        result.setCell(column, row, unescaped(line.mid(second + 1)));
    }
    table = std::move(result);
    return true;
}

QByteArray GridFile::serialize(const GridTable& table)
{
    const int columns = table.columnCount();
    const int rows = table.rowCount();
    const QLatin1StringView lineEnd("\r\n");
    QString out;
    out.reserve(64 + 16 * columns + 48 * qsizetype(rows) * columns);
    out.append(QString::number(columns)).append(u',').append(QString::number(rows)).append(lineEnd);
    for (int c = 0; c < columns; ++c) {
        const int width = table.columnWidth(c);
        out.append(QLatin1StringView("cw ")).append(QString::number(c)).append(u',');
        // A column without a width is written with the default, so every column gets a cw line.
        out.append(QString::number(width == GridTable::kNoWidth ? GridTable::kDefaultColumnWidth : width));
        out.append(lineEnd);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString cell = table.cell(c, r);
            // Empty cells get no line; parse leaves unlisted cells empty, so they read back the
            // same.
            if (cell.isEmpty())
                continue;
            out.append(QString::number(c)).append(u',').append(QString::number(r)).append(u',');
            out.append(escaped(cell)).append(lineEnd);
        }
    }
    return gbk::encode(out);
}

bool GridFile::load(const QString& path, GridTable& table, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A failed read is seen through error(), so it is checked after readAll.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Read error on \"%1\". %2").arg(path, file.errorString());
        return false;
    }
    return parse(bytes, table, error, path);
}

bool GridFile::save(const QString& path, const GridTable& table, QString* error)
{
    QSaveFile file(path);
    const QByteArray bytes = serialize(table);
    // The bytes go to a temporary file that replaces the path only at commit; a failed open, a
    // short write or a failed commit leaves the old file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
