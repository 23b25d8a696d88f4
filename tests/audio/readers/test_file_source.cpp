/*
 * Checks that a file-backed byte source answers every read exactly as an in-memory source holding
 * the same bytes does. The helper readFrom turns one read into the returned bytes, or "error" for
 * a negative count, and checks that nothing past the returned count was written. The first test
 * compares fixed edge-case reads and 2000 seeded random reads. The second test checks which paths
 * open may accept.
 */
#include "FileSource.h"
#include "MemorySource.h"
#include "ReaderFixtures.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace fixtures;

namespace {
QByteArray noise(int size)
{
    // The fixed seed makes the noise, and so any failing offset, the same on every run.
    QRandomGenerator random(42);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// What the source gives for one read, as bytes (empty for 0 bytes), or "error".
QByteArray readFrom(ByteSource& source, qint64 offset, qint64 len)
{
    // The buffer has at least one byte, so data() points at real memory even when len is 0. The
    // buffer is filled with 0xEE so that any byte the source wrote stands out.
    QByteArray buffer(qMax<qint64>(len, 1), '\xEE');
    const qint64 got = source.readAt(offset, buffer.data(), len);
    if (got < 0)
        return "error";
    // Nothing past what was read may be written.
    EXPECT_EQ(buffer.mid(got, len - got), QByteArray(len - got, '\xEE'));
    return buffer.left(got);
}
} // namespace

TEST(FileSource, ReadsLikeTheBytesInMemoryWhereverTheWindowStands)
{
    QTemporaryDir dir;
    const QByteArray bytes = noise(20000);
    const QString path = dir.filePath("data.bin");
    ASSERT_TRUE(writeFile(path, bytes));
    FileSource file;
    ASSERT_TRUE(file.open(path));
    EXPECT_EQ(file.size(), bytes.size());
    MemorySource memory(bytes);

    // Window edges, reads larger than the window, the end of the file, and past it.
    const std::pair<qint64, qint64> reads[] = { { 0, 10 }, { 4090, 10 }, { 4096, 4 }, { 100, 5000 }, { 19990, 20 },
        { 20000, 5 }, { 25000, 5 }, { 19000, 1000 }, { 15904, 4096 }, { 0, 0 }, { -1, 4 }, { 10, -1 } };
    // The cases {-1, 4} and {10, -1} only demand that both sources give the same answer for a
    // negative offset or length, whether that is bytes or "error".
    for (const auto& [offset, len] : reads)
        EXPECT_EQ(readFrom(file, offset, len), readFrom(memory, offset, len)) << offset << ' ' << len;
    QRandomGenerator random(7);
    for (int i = 0; i < 2000; ++i) {
        // Offsets reach 21000, so about one read in 21 starts past the 20000-byte end. Every tenth
        // read may be up to 9000 bytes long, and the others stay under 300.
        const qint64 offset = random.bounded(21000);
        const qint64 len = random.bounded(i % 10 == 0 ? 9000 : 300);
        // ASSERT stops at the first mismatch, so a broken source reports one failing offset and
        // length instead of up to 2000.
        ASSERT_EQ(readFrom(file, offset, len), readFrom(memory, offset, len)) << offset << ' ' << len;
    }
}

TEST(FileSource, OpensOnlyRegularFiles)
{
    QTemporaryDir dir;
    FileSource source;
    EXPECT_FALSE(source.open(dir.filePath("missing")));
    // A directory is refused, as is a path that does not exist.
    EXPECT_FALSE(source.open(dir.path()));
    EXPECT_FALSE(source.isOpen());
#ifdef Q_OS_UNIX
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(source.open(fifo));
    // On Unix a FIFO and a character device are both refused, though the device can be read.
    EXPECT_FALSE(source.open(QStringLiteral("/dev/zero")));
#endif
    ASSERT_TRUE(writeFile(dir.filePath("empty"), {}));
    ASSERT_TRUE(source.open(dir.filePath("empty")));
    char c;
    // An empty regular file opens, and a read at offset 0 returns 0 bytes rather than an error.
    EXPECT_EQ(source.readAt(0, &c, 1), 0);
}
