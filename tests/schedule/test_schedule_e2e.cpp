// One plan end to end, in real time: the console runs offscreen against rfpa-txsim over a
// pseudo-terminal and writes its audio output to a WAV file. A plan starting sixteen seconds after
// launch must switch the transmitter on ten seconds before, play its tone for the plan's length,
// fade out, and switch the transmitter off twice after the ten-second countdown. The same run on a
// machine without sound (no sound server, no capture) must poll the transmitter and run the plan alike.
#include "AudioFixtures.h"
#include "Gbk.h"
#include "GridFile.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <optional>

namespace {
constexpr int kRate = 44100;
constexpr int kLeadSeconds = 16; // launch to plan start: the console connects within a few seconds
constexpr int kPlanSeconds = 4;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// RMS of the left channel in 50 ms windows of the captured 16-bit stereo output.
QList<double> levels(const QByteArray& wav)
{
    QList<double> result;
    const qsizetype frames = (wav.size() - 44) / 4;
    const int window = kRate / 20;
    for (qsizetype start = 0; start + window <= frames; start += window) {
        double sum = 0;
        for (int i = 0; i < window; ++i) {
            const double s = qFromLittleEndian<qint16>(wav.constData() + 44 + 4 * (start + i));
            sum += s * s;
        }
        result << std::sqrt(sum / window);
    }
    return result;
}

struct Received
{
    QDateTime at;
    QString command;
};
} // namespace

class TestScheduleEndToEnd : public QObject
{
    Q_OBJECT

    std::optional<QTemporaryDir> m_dir; // one per run
    QProcess m_sim;
    QProcess m_console;

    QList<Received> received(const QString& command) const
    {
        QFile log(m_dir->filePath("sim.log"));
        QList<Received> result;
        if (!log.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() == 3 && parts[1] == "recv" && parts[2] == command.toUtf8()) {
                result.append({ QDateTime::fromString(QString::fromUtf8(parts[0]), "yyyy-MM-dd hh:mm:ss.zzz"),
                    QString::fromUtf8(parts[2]) });
            }
        }
        return result;
    }

private slots:
    void cleanup()
    {
        for (QProcess* p : { &m_console, &m_sim }) {
            p->kill();
            p->waitForFinished();
        }
    }

    void onePlanEndToEnd_data()
    {
        QTest::addColumn<bool>("captured");
        QTest::newRow("output captured to a file") << true;
        QTest::newRow("no sound server") << false;
    }

    void onePlanEndToEnd()
    {
        QFETCH(bool, captured);
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        const QDateTime launch = QDateTime::currentDateTime();
        const QDateTime start = launch.addSecs(kLeadSeconds).addMSecs(-launch.time().msec());
        const QDateTime end = start.addSecs(kPlanSeconds);
        if (end.date() != launch.date())
            QSKIP("the plan would cross midnight");

        m_sim.setProgram(QStringLiteral(RFPA_BIN_DIR "/rfpa-txsim"));
        m_sim.setArguments({ "--log=" + m_dir->filePath("sim.log") });
        m_sim.start();
        QVERIFY2(m_sim.waitForStarted(5000), qPrintable(m_sim.errorString()));
        QTRY_VERIFY(m_sim.canReadLine());
        const QString device = QString::fromLocal8Bit(m_sim.readLine()).trimmed();

        writeFile(m_dir->filePath("Setting.ini"),
            gbk::encode("[Device]\r\nLanguage=1\r\nCOM=" + device + "\r\nBOUNDRATE=9600\r\n[SONG]\r\nStart=1\r\n"));
        QVERIFY(QDir(m_dir->path()).mkpath("PlayList"));
        QVERIFY(fixtures::writeToneWav(m_dir->filePath("tone.wav"), 440, kPlanSeconds + 20, 0.5));
        GridTable songs(6, 2);
        songs.setCell(1, 1, "1");
        songs.setCell(2, 1, m_dir->filePath("tone.wav"));
        songs.setCell(3, 1, "tone");
        songs.setCell(5, 1, "00:24");
        writeFile(m_dir->filePath("PlayList/20240101000000.lst"), GridFile::serialize(songs));
        GridTable schedule(10, 2);
        const QStringList row { "", "1", "E2E", "E2E", start.toString("HH:mm:ss"), end.toString("HH:mm:ss"), "0", "127",
            "20240101000000", "" };
        for (int c = 0; c < 10; ++c)
            schedule.setCell(c, 1, row[c]);
        writeFile(m_dir->filePath("PlayList/Scheduled_tasks.lst"), GridFile::serialize(schedule));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (captured) {
            env.insert("RFPA_AUDIO_OUTPUT", "wav:" + m_dir->filePath("out.wav"));
        } else {
            // A sound server that is not there: the real output finds no device.
            env.remove("RFPA_AUDIO_OUTPUT");
            env.insert("PULSE_SERVER", "unix:" + m_dir->filePath("no-sound-server"));
        }
        env.insert("RFPA_HOME", m_dir->path());
        env.insert("TMPDIR", m_dir->path()); // the single-instance lock of this run only
        m_console.setProcessEnvironment(env);
        m_console.setProgram(QStringLiteral(RFPA_BIN_DIR "/rfpa-console"));
        m_console.setProcessChannelMode(QProcess::ForwardedChannels);
        m_console.start();
        QVERIFY2(m_console.waitForStarted(5000), qPrintable(m_console.errorString()));

        // "$ON" twice in the second that is ten whole seconds before the start.
        QTRY_COMPARE_WITH_TIMEOUT(received("$ON").size(), 2, (kLeadSeconds + 2) * 1000);
        for (const Received& on : received("$ON")) {
            const qint64 before = on.at.msecsTo(start);
            QVERIFY2(before > 9'500 && before <= 11'500, qPrintable(QString::number(before)));
        }
        // After the plan's end, the fade and the countdown: "$OFF" twice, not before the countdown ran out.
        QTRY_COMPARE_WITH_TIMEOUT(received("$OFF").size(), 2, (10 + kPlanSeconds + 20) * 1000);
        for (const Received& off : received("$OFF")) {
            const qint64 after = end.msecsTo(off.at);
            QVERIFY2(after > 10'000 && after < 14'000, qPrintable(QString::number(after)));
        }
        QCOMPARE(received("$ON").size(), 2);
        // The status poll ran about once a second from switch-on to the plan's end.
        const QList<Received> polls = received("$MESS=?");
        const auto whilePlanOn = std::count_if(polls.begin(), polls.end(),
            [&](const Received& poll) { return poll.at >= start.addSecs(-10) && poll.at <= end; });
        qInfo() << "status polls:" << polls.size() << "in all," << whilePlanOn << "from switch-on to the end";
        QVERIFY2(whilePlanOn >= 10, qPrintable(QString::number(whilePlanOn)));
        m_console.kill();
        m_console.waitForFinished();
        QFile errors(m_dir->filePath("error.txt")); // a song that could not play would be written there
        QVERIFY(!errors.open(QIODevice::ReadOnly) || !errors.readAll().contains("tone"));
        if (!captured)
            return;

        QFile out(m_dir->filePath("out.wav"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QList<double> rms = levels(out.readAll());
        const qsizetype first = std::find_if(rms.begin(), rms.end(), [](double v) { return v > 2000; }) - rms.begin();
        QVERIFY2(first < rms.size(), "the tone never played");
        qsizetype last = first;
        while (last + 1 < rms.size() && rms[last + 1] > 50)
            ++last;
        const double seconds = (last - first + 1) / 20.0;
        qInfo() << "tone" << seconds << "s, fading from" << rms[last - 10] << "to" << rms[last - 1];
        QVERIFY2(seconds > kPlanSeconds - 0.5 && seconds < kPlanSeconds + 1.0, qPrintable(QString::number(seconds)));
        // The fade: the last half second steps down, and nothing plays after it.
        QVERIFY(last >= 12);
        QVERIFY2(
            rms[last - 1] < rms[last - 10] * 0.6, qPrintable(QString("%1 %2").arg(rms[last - 1]).arg(rms[last - 10])));
        for (qsizetype i = last + 1; i < rms.size(); ++i)
            QVERIFY(rms[i] < 50);
    }
};

QTEST_GUILESS_MAIN(TestScheduleEndToEnd)
#include "test_schedule_e2e.moc"
