#include "Globals.h"
#include "Settings.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// A writer killed at a random moment leaves the old or the new file, never half of one.
class TestCrashSafe : public QObject
{
    Q_OBJECT
private slots:
    void settingSurvivesKilledWriters()
    {
        QTemporaryDir dir;
        setExeDir(dir.path());
        // Other sections must survive every interrupted save as well.
        WriteSetting({}, "Device", "COM", "3");
        WriteSetting({}, "Partition", "FA3", QString(4000, 'A'));

        int saves = 0;
        int kills = 0;
        while (saves < 1000) {
            QProcess writer;
            writer.start(RFPA_BIN_DIR "/rfpa-crashsave", {"setting", dir.path(), "1000000"});
            QVERIFY(writer.waitForStarted());
            QTest::qWait(int(QRandomGenerator::global()->bounded(5, 40)));
            writer.kill();
            writer.waitForFinished();
            saves += writer.readAllStandardOutput().count('\n') + 1;
            ++kills;

            const QString value = ReadSetting({}, "Partition", "FA3", "");
            QVERIFY2(value == QString(4000, 'A') || value == QString(4000, 'B'),
                qPrintable(QString("after kill %1 the value has %2 characters").arg(kills).arg(value.size())));
            QCOMPARE(ReadSetting({}, "Device", "COM", ""), QString("3"));
        }
        qInfo("%d saves, %d writers killed", saves, kills);
    }
};

QTEST_GUILESS_MAIN(TestCrashSafe)
#include "test_crashsafe.moc"
