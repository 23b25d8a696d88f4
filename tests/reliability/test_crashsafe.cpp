#include "Globals.h"
#include "GridFile.h"
#include "PlanTable.h"
#include "Settings.h"
#include "StaleSaveFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// A writer killed at a random moment leaves the old or the new file, never half of one: the settings
// file, an album's song file and the schedule file, each saved through the program's own store by
// rfpa-crashsave, which alternates between two contents.
class TestCrashSafe : public QObject
{
    Q_OBJECT

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs a writer for count saves to its end.
    static bool runWriter(const QString& kind, const QString& folder, int count)
    {
        QProcess writer;
        writer.start(RFPA_BIN_DIR "/rfpa-crashsave", { kind, folder, QString::number(count) });
        return writer.waitForFinished(30000) && writer.exitStatus() == QProcess::NormalExit
            && writer.exitCode() == 0;
    }

    // The distinguishing value of the file as the program reads it back.
    static QString readBack(const QString& kind)
    {
        if (kind == "setting")
            return ReadSetting({}, "Partition", "FA3", "");
        if (kind == "playlist") {
            GridTable table;
            return GridFile::load(SystemInfomation.PlayListDir + "0000.lst", table) ? table.cell(3, 1) : QString();
        }
        PlanTable plans;
        plans.load();
        return plans.cell(PlanTable::ColName, 1);
    }

private slots:
    void survivesKilledWriters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("length");
        QTest::newRow("setting") << "setting" << "Setting.ini" << 4000;
        QTest::newRow("playlist") << "playlist" << "PlayList/0000.lst" << 200;
        QTest::newRow("schedule") << "schedule" << "PlayList/Scheduled_tasks.lst" << 200;
    }

    void survivesKilledWriters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(int, length);
        QTemporaryDir dir;
        setExeDir(dir.path());
        const QString path = dir.filePath(file);
        // Other settings must survive every interrupted save as well.
        WriteSetting({}, "Device", "COM", "3");

        // The two contents the writers alternate between, as a writer leaves them, and as read back.
        QVERIFY(runWriter(kind, dir.path(), 1));
        const QByteArray first = readAll(path);
        QCOMPARE(readBack(kind), QString(length, 'A'));
        QVERIFY(runWriter(kind, dir.path(), 2));
        const QByteArray second = readAll(path);
        QCOMPARE(readBack(kind), QString(length, 'B'));
        QVERIFY(first != second);
        const QByteArray settings = readAll(dir.filePath("Setting.ini"));

        // Each writer is killed a random moment after its first save, while it saves back to back, so
        // that the kills fall into saves however fast the machine saves.
        int saves = 0;
        int kills = 0;
        while (saves < 1000 || kills < 1000) {
            QProcess writer;
            writer.start(RFPA_BIN_DIR "/rfpa-crashsave", { kind, dir.path(), "1000000" });
            QVERIFY(writer.waitForStarted());
            QVERIFY(writer.waitForReadyRead(10000));
            QThread::usleep(QRandomGenerator::global()->bounded(10000));
            writer.kill();
            writer.waitForFinished();
            saves += writer.readAllStandardOutput().count('\n');
            ++kills;

            const QByteArray now = readAll(path);
            QVERIFY2(now == first || now == second,
                qPrintable(QString("after kill %1 the file has %2 bytes").arg(kills).arg(now.size())));
            if (kind == "setting")
                QCOMPARE(ReadSetting({}, "Device", "COM", ""), QString("3"));
            else
                QCOMPARE(readAll(dir.filePath("Setting.ini")), settings);
        }
        QVERIFY(!QFile::exists(dir.filePath("error.txt")));
        // A save cut short by SIGKILL may leave its temporary file beside the real one; it is never read,
        // and the next start removes it without touching the real file.
        const QFileInfo info(path);
        const QDir folder(info.path());
        const qsizetype leftovers = folder.entryList({ info.fileName() + ".*" }, QDir::Files).size();
        const QByteArray lastSaved = readAll(path);
        QVERIFY(removeStaleSaveFiles() >= leftovers);
        QVERIFY(folder.entryList({ info.fileName() + ".*" }, QDir::Files).isEmpty());
        QCOMPARE(readAll(path), lastSaved);
        qInfo("%s: %d saves finished, %d writers killed, %lld temporary files left and removed", qPrintable(kind),
            saves, kills, qint64(leftovers));
    }
};

QTEST_GUILESS_MAIN(TestCrashSafe)
#include "test_crashsafe.moc"
