// The Windows console end to end, in real time: rfpa-console.exe runs under Wine, offscreen, with its
// COM5 mapped to the pseudo-terminal of this machine's rfpa-txsim (answers with no gap). A plan of two
// songs must be switched on twice ten seconds before it, play both songs, fade, and be switched off twice
// after the countdown; every command byte-exact, the as-run file and History.db written. Twice: once
// writing the output to a WAV file, once playing on the system's default device through Qt Multimedia's
// Windows backend, which Wine hands to a PulseAudio server of the test's own whose null sink is recorded.
// Run by scripts/windows/test.sh, which names the program in RFPA_WINE_CONSOLE.
#include "../TxSimLine.h"
#include "../record/HistoryReader.h"
#include "AudioFixtures.h"
#include "PrivatePulseServer.h"
#include "Gbk.h"
#include "GridFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr int kRate = 44100;
constexpr int kLeadSeconds = 50; // Wine starts the console in several seconds, the first time in more
constexpr int kPlanSeconds = 6;
constexpr int kFirstSongSeconds = 2;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The dominant frequency of the left channel in each tenth of a second of the captured 16-bit stereo
// output, from zero crossings (to 10 Hz); quiet tenths give 0. Tenths, so that the songs' edges, which
// fall anywhere in a second, cost little of what is counted.
constexpr int kWindowsPerSecond = 10;
QList<int> frequencyPerWindow(const QByteArray& wav)
{
    constexpr qsizetype kFrames = kRate / kWindowsPerSecond;
    QList<int> result;
    const qsizetype frames = (wav.size() - 44) / 4;
    for (qsizetype first = 0; first + kFrames <= frames; first += kFrames) {
        int crossings = 0;
        double sum = 0;
        qint16 previous = 0;
        for (qsizetype i = first; i < first + kFrames; ++i) {
            const qint16 sample = qFromLittleEndian<qint16>(wav.constData() + 44 + 4 * i);
            sum += double(sample) * sample;
            if (i > first && (previous < 0) != (sample < 0))
                ++crossings;
            previous = sample;
        }
        result << (std::sqrt(sum / kFrames) > 500 ? crossings / 2 * kWindowsPerSecond : 0);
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

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_sim;
    QProcess m_console;
    QProcess m_recorder;
    QString m_scripts = QStringLiteral(RFPA_SOURCE_DIR "/scripts/windows");
    QDateTime m_start;
    QDateTime m_end;

    QString simLog() const { return m_dir->filePath("sim.log"); }

    // The simulator on COM5, Setting.ini, and a plan of two songs (440 Hz, then 880 Hz) that starts
    // kLeadSeconds from now.
    void setUpInstallation()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        const QDateTime launch = QDateTime::currentDateTime();
        m_start = launch.addSecs(kLeadSeconds).addMSecs(-launch.time().msec());
        m_end = m_start.addSecs(kPlanSeconds);
        if (m_end.addSecs(20).date() != launch.date())
            QSKIP("the plan would cross midnight");

        m_sim.setProgram(QStringLiteral(RFPA_BIN_DIR "/rfpa-txsim"));
        m_sim.setArguments({ "--log=" + simLog(), "reply-gap=0" });
        m_sim.start();
        QVERIFY2(m_sim.waitForStarted(5000), qPrintable(m_sim.errorString()));
        QTRY_VERIFY(m_sim.canReadLine());
        const QString device = QString::fromLocal8Bit(m_sim.readLine()).trimmed();
        QCOMPARE(QProcess::execute("bash", { m_scripts + "/map-port.sh", "COM5", device }), 0);

        writeFile(m_dir->filePath("Setting.ini"),
            gbk::encode("[Device]\r\nLanguage=1\r\nCOM=5\r\nBOUNDRATE=9600\r\n[SONG]\r\nStart=1\r\n"));
        QVERIFY(QDir(m_dir->path()).mkpath("PlayList"));
        QVERIFY(fixtures::writeToneWav(m_dir->filePath("first.wav"), 440, kFirstSongSeconds, 0.5));
        QVERIFY(fixtures::writeToneWav(m_dir->filePath("second.wav"), 880, kPlanSeconds + 20, 0.5));
        GridTable songs(6, 3);
        songs.setCell(1, 1, "1");
        songs.setCell(2, 1, m_dir->filePath("first.wav"));
        songs.setCell(3, 1, "first");
        songs.setCell(1, 2, "2");
        songs.setCell(2, 2, m_dir->filePath("second.wav"));
        songs.setCell(3, 2, "second");
        writeFile(m_dir->filePath("PlayList/20240101000000.lst"), GridFile::serialize(songs));
        GridTable schedule(10, 2);
        const QStringList cells { "", "1", "Wine", "Wine", m_start.toString("HH:mm:ss"), m_end.toString("HH:mm:ss"),
            "0", "127", "20240101000000", "" };
        for (int c = 0; c < 10; ++c)
            schedule.setCell(c, 1, cells[c]);
        writeFile(m_dir->filePath("PlayList/Scheduled_tasks.lst"), GridFile::serialize(schedule));
    }

    void startConsole(const QProcessEnvironment& env)
    {
        m_console.setProcessEnvironment(env);
        m_console.setProcessChannelMode(QProcess::ForwardedChannels);
        // Wine does not hand QT_* variables to Windows programs: the platform goes as Qt's argument.
        m_console.start("bash",
            { m_scripts + "/wine-run.sh", qEnvironmentVariable("RFPA_WINE_CONSOLE"), "-platform", "offscreen" });
        QVERIFY2(m_console.waitForStarted(5000), qPrintable(m_console.errorString()));
    }

    // "$ON" twice ten seconds before the start, "$OFF" twice after the countdown, the poll running, every
    // command byte-exact.
    void checkCommands()
    {
        QTRY_COMPARE_WITH_TIMEOUT(received(simLog(), "$ON").size(), 2, (kLeadSeconds + 2) * 1000);
        QTRY_COMPARE_WITH_TIMEOUT(received(simLog(), "$OFF").size(), 2, (kPlanSeconds + 30) * 1000);
        for (const QDateTime& on : received(simLog(), "$ON")) {
            const qint64 before = on.msecsTo(m_start);
            QVERIFY2(before > 9'500 && before <= 11'500, qPrintable(QString::number(before)));
        }
        for (const QDateTime& off : received(simLog(), "$OFF")) {
            const qint64 after = m_end.msecsTo(off);
            QVERIFY2(after > 10'000 && after < 14'000, qPrintable(QString::number(after)));
        }
        const int polls = int(received(simLog(), "$MESS=?").size());
        qInfo() << "status polls:" << polls;
        QVERIFY(polls >= 10);
        m_sim.write("errors?\n");
        QTRY_VERIFY(m_sim.canReadLine());
        const QByteArray errors = m_sim.readLine().trimmed();
        QFile log(simLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QByteArrayList commands;
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (line.contains("\trecv\t") && !line.contains("=?"))
                commands << line;
        }
        qInfo().noquote() << "commands other than questions, as the simulator saw them:\n" << commands.join('\n');
        QCOMPARE(errors, QByteArray("errors=0"));
        QVERIFY2(txsimMalformed(simLog()).isEmpty(), qPrintable(txsimMalformed(simLog()).join(" | ")));
    }

    // Both songs heard in the captured sound, the first for its length, then the second until the fade.
    static void checkSongsHeard(const QByteArray& wav)
    {
        const QList<int> hz = frequencyPerWindow(wav);
        const auto firstSound = std::find_if(hz.begin(), hz.end(), [](int f) { return f > 0; });
        qInfo() << "tone per tenth of a second, from the first sound:" << QList<int>(firstSound, hz.end());
        const auto near = [](int target) { return [target](int f) { return qAbs(f - target) <= 20; }; };
        const auto count = [&](int target) { return std::count_if(hz.begin(), hz.end(), near(target)); };
        QVERIFY(count(440) >= (kFirstSongSeconds - 1) * kWindowsPerSecond);
        QVERIFY(count(880) >= (kPlanSeconds - kFirstSongSeconds - 1) * kWindowsPerSecond);
        QVERIFY(std::find_if(hz.begin(), hz.end(), near(440)) < std::find_if(hz.begin(), hz.end(), near(880)));
    }

    // The day's as-run file names both songs; History.db has the plan's events.
    void checkRecord()
    {
        QFile csv(m_dir->filePath("AsRun/" + m_start.toString("yyyy-MM-dd") + ".csv"));
        QVERIFY2(csv.open(QIODevice::ReadOnly), "no as-run file");
        const QString rows = QString::fromUtf8(csv.readAll());
        qInfo().noquote() << "as-run:\n" << rows.trimmed();
        QVERIFY(rows.contains("first.wav"));
        QVERIFY(rows.contains("second.wav"));
        HistoryReader reader(m_dir->filePath("History.db"));
        const QStringList events = reader.events();
        qInfo() << "events:" << events;
        QVERIFY(!events.filter("Wine").isEmpty());
    }

    void stopConsole()
    {
        m_console.kill();
        m_console.waitForFinished();
        // What cmd started under Wine goes with the server.
        QProcess::execute("/usr/lib/wine/wineserver", { "-k" });
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("RFPA_WINE_CONSOLE"))
            QSKIP("RFPA_WINE_CONSOLE names no Windows console");
    }

    void cleanup()
    {
        stopConsole();
        for (QProcess* p : { &m_recorder, &m_sim }) {
            p->kill();
            p->waitForFinished();
        }
    }

    void planOfTwoSongsIntoAFile()
    {
        setUpInstallation();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RFPA_HOME", m_dir->path());
        env.insert("RFPA_AUDIO_OUTPUT", "wav:" + m_dir->filePath("out.wav"));
        startConsole(env);
        checkCommands();
        stopConsole();
        QFile out(m_dir->filePath("out.wav"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        checkSongsHeard(out.readAll());
        checkRecord();
    }

    void planOfTwoSongsOnTheDefaultDevice()
    {
        if (!pulse::installed())
            QSKIP("pulseaudio is not installed");
        setUpInstallation();
        QVERIFY(pulse::startServer(*m_dir, { "module-null-sink sink_name=rfpa_wine" }));
        QVERIFY(pulse::run("pactl", { "set-default-sink", "rfpa_wine" }));
        m_recorder.start("parecord", { "--device=rfpa_wine.monitor", "--rate=44100", "--channels=2",
                                         "--format=s16le", "--file-format=wav", m_dir->filePath("heard.wav") });
        QVERIFY(m_recorder.waitForStarted(5000));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RFPA_HOME", m_dir->path());
        env.remove("RFPA_AUDIO_OUTPUT");
        // Media Foundation on: the Windows audio backend of Qt Multimedia lives on it.
        env.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
        startConsole(env);
        checkCommands();
        stopConsole();
        m_recorder.terminate();
        m_recorder.waitForFinished();
        pulse::stopServer();
        QFile heard(m_dir->filePath("heard.wav"));
        QVERIFY(heard.open(QIODevice::ReadOnly));
        checkSongsHeard(heard.readAll());
        checkRecord();
        // The console played on the device, never into its silent stand-in.
        HistoryReader reader(m_dir->filePath("History.db"));
        QVERIFY(reader.events().filter(QStringLiteral("没有音频输出设备")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWineEndToEnd)
#include "test_wine_e2e.moc"
