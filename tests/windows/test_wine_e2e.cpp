// The Windows console end to end, in real time: rfpa-console.exe runs under Wine, offscreen, with its
// COM5 mapped to the pseudo-terminal of this machine's rfpa-txsim (answers with no gap), and writes its
// audio output to a WAV file. A plan of two songs must be switched on twice ten seconds before it, play
// both songs, fade, and be switched off twice after the countdown; every command byte-exact, the as-run
// file written. Run by scripts/windows/test.sh, which names the program in RFPA_WINE_CONSOLE.
#include "../TxSimLine.h"
#include "AudioFixtures.h"
#include "Gbk.h"
#include "GridFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {
constexpr int kRate = 44100;
constexpr int kLeadSeconds = 40; // Wine starts the console in several seconds, the first time in more
constexpr int kPlanSeconds = 6;
constexpr int kFirstSongSeconds = 2;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The dominant frequency of the left channel in each second of the captured 16-bit stereo output that
// holds sound, from zero crossings; silent seconds give 0.
QList<int> frequencyPerSecond(const QByteArray& wav)
{
    QList<int> result;
    const qsizetype frames = (wav.size() - 44) / 4;
    for (qsizetype first = 0; first + kRate <= frames; first += kRate) {
        int crossings = 0;
        double sum = 0;
        qint16 previous = 0;
        for (qsizetype i = first; i < first + kRate; ++i) {
            const qint16 sample = qFromLittleEndian<qint16>(wav.constData() + 44 + 4 * i);
            sum += double(sample) * sample;
            if (i > first && (previous < 0) != (sample < 0))
                ++crossings;
            previous = sample;
        }
        result << (std::sqrt(sum / kRate) > 500 ? crossings / 2 : 0);
    }
    return result;
}

QList<QDateTime> received(const QString& logPath, const QByteArray& command)
{
    QFile log(logPath);
    QList<QDateTime> result;
    if (!log.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 3 && parts[1] == "recv" && parts[2] == command)
            result << QDateTime::fromString(QString::fromUtf8(parts[0]), "yyyy-MM-dd hh:mm:ss.zzz");
    }
    return result;
}
} // namespace

class TestWineEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_sim;
    QProcess m_console;
    QString m_scripts = QStringLiteral(RFPA_SOURCE_DIR "/scripts/windows");

private slots:
    void cleanupTestCase()
    {
        m_console.kill();
        m_console.waitForFinished();
        m_sim.kill();
        m_sim.waitForFinished();
    }

    void planOfTwoSongsUnderWine()
    {
        const QString program = qEnvironmentVariable("RFPA_WINE_CONSOLE");
        if (program.isEmpty())
            QSKIP("RFPA_WINE_CONSOLE names no Windows console");
        QVERIFY(m_dir.isValid());
        const QDateTime launch = QDateTime::currentDateTime();
        const QDateTime start = launch.addSecs(kLeadSeconds).addMSecs(-launch.time().msec());
        const QDateTime end = start.addSecs(kPlanSeconds);
        if (end.addSecs(20).date() != launch.date())
            QSKIP("the plan would cross midnight");

        const QString simLog = m_dir.filePath("sim.log");
        m_sim.setProgram(QStringLiteral(RFPA_BIN_DIR "/rfpa-txsim"));
        m_sim.setArguments({ "--log=" + simLog, "reply-gap=0" });
        m_sim.start();
        QVERIFY2(m_sim.waitForStarted(5000), qPrintable(m_sim.errorString()));
        QTRY_VERIFY(m_sim.canReadLine());
        const QString device = QString::fromLocal8Bit(m_sim.readLine()).trimmed();
        QCOMPARE(QProcess::execute("bash", { m_scripts + "/map-port.sh", "COM5", device }), 0);

        writeFile(m_dir.filePath("Setting.ini"),
            gbk::encode("[Device]\r\nLanguage=1\r\nCOM=5\r\nBOUNDRATE=9600\r\n[SONG]\r\nStart=1\r\n"));
        QVERIFY(QDir(m_dir.path()).mkpath("PlayList"));
        QVERIFY(fixtures::writeToneWav(m_dir.filePath("first.wav"), 440, kFirstSongSeconds, 0.5));
        QVERIFY(fixtures::writeToneWav(m_dir.filePath("second.wav"), 880, kPlanSeconds + 20, 0.5));
        GridTable songs(6, 3);
        songs.setCell(1, 1, "1");
        songs.setCell(2, 1, m_dir.filePath("first.wav"));
        songs.setCell(3, 1, "first");
        songs.setCell(1, 2, "2");
        songs.setCell(2, 2, m_dir.filePath("second.wav"));
        songs.setCell(3, 2, "second");
        writeFile(m_dir.filePath("PlayList/20240101000000.lst"), GridFile::serialize(songs));
        GridTable schedule(10, 2);
        const QStringList cells { "", "1", "Wine", "Wine", start.toString("HH:mm:ss"), end.toString("HH:mm:ss"), "0",
            "127", "20240101000000", "" };
        for (int c = 0; c < 10; ++c)
            schedule.setCell(c, 1, cells[c]);
        writeFile(m_dir.filePath("PlayList/Scheduled_tasks.lst"), GridFile::serialize(schedule));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RFPA_HOME", m_dir.path());
        env.insert("RFPA_AUDIO_OUTPUT", "wav:" + m_dir.filePath("out.wav"));
        m_console.setProcessEnvironment(env);
        m_console.setProcessChannelMode(QProcess::ForwardedChannels);
        // Wine does not hand QT_* variables to Windows programs: the platform goes as Qt's argument.
        m_console.start("bash", { m_scripts + "/wine-run.sh", program, "-platform", "offscreen" });
        QVERIFY2(m_console.waitForStarted(5000), qPrintable(m_console.errorString()));

        QTRY_COMPARE_WITH_TIMEOUT(received(simLog, "$ON").size(), 2, (kLeadSeconds + 2) * 1000);
        QTRY_COMPARE_WITH_TIMEOUT(received(simLog, "$OFF").size(), 2, (kPlanSeconds + 30) * 1000);
        for (const QDateTime& on : received(simLog, "$ON")) {
            const qint64 before = on.msecsTo(start);
            QVERIFY2(before > 9'500 && before <= 11'500, qPrintable(QString::number(before)));
        }
        for (const QDateTime& off : received(simLog, "$OFF")) {
            const qint64 after = end.msecsTo(off);
            QVERIFY2(after > 10'000 && after < 14'000, qPrintable(QString::number(after)));
        }
        const int polls = int(received(simLog, "$MESS=?").size());
        qInfo() << "status polls:" << polls;
        QVERIFY(polls >= 10);

        // Every command byte-exact: the simulator counted no malformed one.
        m_sim.write("errors?\n");
        QTRY_VERIFY(m_sim.canReadLine());
        const QByteArray errors = m_sim.readLine().trimmed();
        QFile log(simLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        qInfo().noquote() << "commands seen by the simulator:\n" << log.readAll();
        QCOMPARE(errors, QByteArray("errors=0"));
        QVERIFY2(txsimMalformed(simLog).isEmpty(), qPrintable(txsimMalformed(simLog).join(" | ")));

        // Both songs heard, the first for its length, then the second until the fade.
        m_console.kill();
        m_console.waitForFinished();
        QProcess::execute("/usr/lib/wine/wineserver", { "-k" });
        QFile out(m_dir.filePath("out.wav"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QList<int> hz = frequencyPerSecond(out.readAll());
        qInfo() << "tone per second:" << hz;
        QVERIFY(hz.count(440) + hz.count(439) + hz.count(441) >= kFirstSongSeconds - 1);
        QVERIFY(hz.count(880) + hz.count(879) + hz.count(881) >= kPlanSeconds - kFirstSongSeconds - 1);
        QVERIFY(hz.indexOf(440) < hz.indexOf(880));

        QFile csv(m_dir.filePath("AsRun/" + start.toString("yyyy-MM-dd") + ".csv"));
        QVERIFY2(csv.open(QIODevice::ReadOnly), "no as-run file");
        const QString rows = QString::fromUtf8(csv.readAll());
        qInfo().noquote() << "as-run:\n" << rows;
        QVERIFY(rows.contains("first"));
        QVERIFY(rows.contains("second"));
    }
};

QTEST_GUILESS_MAIN(TestWineEndToEnd)
#include "test_wine_e2e.moc"
