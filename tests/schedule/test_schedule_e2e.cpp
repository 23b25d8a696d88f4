// Plans end to end, in real time: the console runs offscreen against rfpa-txsim over a pseudo-terminal
// and writes its audio output to a WAV file. A plan starting sixteen seconds after launch must switch the
// transmitter on ten seconds before, play its tone for the plan's length, fade out, and switch the
// transmitter off twice after the ten-second countdown; the same run on a machine without sound (no sound
// server, no capture) must poll the transmitter and run the plan alike. Two plans five seconds apart must
// both be heard, the transmitter staying on between them; the second one's first file is missing, so its
// second plays. A plan whose second song is silent records dead air after the default fifteen seconds and,
// with skipping on, goes on to its third song. The transmitter's port vanishes for 12 s across a plan's
// switch-on and again across its switch-off: each is sent once the port is back, and nothing is recorded as
// sent while it was gone.
#include "../TxSimLine.h"
#include "../record/HistoryReader.h"
#include "AudioFixtures.h"
#include "Gbk.h"
#include "GridFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <memory>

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

// Stretches of sound: from a window above 2000 to the last window above 50 after it, as [first, last].
QList<std::pair<qsizetype, qsizetype>> soundStretches(const QList<double>& rms)
{
    QList<std::pair<qsizetype, qsizetype>> result;
    for (qsizetype i = 0; i < rms.size(); ++i) {
        if (rms[i] <= 2000)
            continue;
        qsizetype last = i;
        while (last + 1 < rms.size() && rms[last + 1] > 50)
            ++last;
        result.append({ i, last });
        i = last;
    }
    return result;
}

// The tone's frequency in the second that starts at a 50 ms window, from the left channel's zero crossings.
double frequencyAt(const QByteArray& wav, qsizetype window)
{
    const qsizetype first = window * (kRate / 20);
    int crossings = 0;
    qint16 previous = qFromLittleEndian<qint16>(wav.constData() + 44 + 4 * first);
    for (qsizetype i = first + 1; i < first + kRate && 44 + 4 * i < wav.size(); ++i) {
        const qint16 sample = qFromLittleEndian<qint16>(wav.constData() + 44 + 4 * i);
        if ((previous < 0) != (sample < 0))
            ++crossings;
        previous = sample;
    }
    return crossings / 2.0;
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

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_sim;
    QProcess m_console;

    // What the simulator logged of one kind ("recv", "vanished", "back"), with the given text when not empty.
    QList<Received> logged(const QByteArray& kind, const QString& text = {}) const
    {
        QFile log(m_dir->filePath("sim.log"));
        QList<Received> result;
        if (!log.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() == 3 && parts[1] == kind && (text.isEmpty() || parts[2] == text.toUtf8())) {
                result.append({ QDateTime::fromString(QString::fromUtf8(parts[0]), "yyyy-MM-dd hh:mm:ss.zzz"),
                    QString::fromUtf8(parts[2]) });
            }
        }
        return result;
    }
    QList<Received> received(const QString& command) const { return logged("recv", command); }

    // The simulated transmitter (reached through a link in the folder, which can vanish and come back),
    // Setting.ini with its device, and the folder for the song lists.
    void setUpInstallation(const QString& moreSettings = {})
    {
        QVERIFY(m_dir->isValid());
        m_sim.setProgram(QStringLiteral(RFPA_BIN_DIR "/rfpa-txsim"));
        m_sim.setArguments(QStringList { "--log=" + m_dir->filePath("sim.log"), "--link=" + m_dir->filePath("tty") }
            + txsimLineSettings());
        m_sim.start();
        QVERIFY2(m_sim.waitForStarted(5000), qPrintable(m_sim.errorString()));
        QTRY_VERIFY(m_sim.canReadLine());
        const QString device = QString::fromLocal8Bit(m_sim.readLine()).trimmed();
        writeFile(m_dir->filePath("Setting.ini"),
            gbk::encode("[Device]\r\nLanguage=1\r\nCOM=" + device + "\r\nBOUNDRATE=9600\r\n[SONG]\r\nStart=1\r\n"
                + moreSettings));
        QVERIFY(QDir(m_dir->path()).mkpath("PlayList"));
    }

    void writeSongList(const QString& listName, const QStringList& paths)
    {
        GridTable songs(6, int(paths.size()) + 1);
        for (int row = 1; row <= paths.size(); ++row) {
            songs.setCell(1, row, QString::number(row));
            songs.setCell(2, row, paths.at(row - 1));
            songs.setCell(3, row, QFileInfo(paths.at(row - 1)).baseName());
            songs.setCell(5, row, "00:24");
        }
        writeFile(m_dir->filePath("PlayList/" + listName + ".lst"), GridFile::serialize(songs));
    }

    // One schedule row per plan: name, start, end and the song-list base name.
    void writeSchedule(const QList<QStringList>& plans)
    {
        GridTable schedule(10, int(plans.size()) + 1);
        for (int row = 1; row <= plans.size(); ++row) {
            const QStringList& p = plans.at(row - 1);
            const QStringList cells { "", QString::number(row), p[0], p[0], p[1], p[2], "0", "127", p[3], "" };
            for (int c = 0; c < 10; ++c)
                schedule.setCell(c, row, cells[c]);
        }
        writeFile(m_dir->filePath("PlayList/Scheduled_tasks.lst"), GridFile::serialize(schedule));
    }

    void startConsole(bool captured = true)
    {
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
    }

    QByteArray stopConsoleAndReadOutput()
    {
        m_console.kill();
        m_console.waitForFinished();
        QFile out(m_dir->filePath("out.wav"));
        return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
    }

    static QString hhmmss(const QDateTime& at) { return at.toString("HH:mm:ss"); }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        for (QProcess* p : { &m_console, &m_sim }) {
            p->kill();
            p->waitForFinished();
        }
        // The console sent nothing that a transmitter would refuse.
        const QStringList malformed = txsimMalformed(m_dir->filePath("sim.log"));
        QVERIFY2(malformed.isEmpty(), qPrintable(malformed.join(" | ")));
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
        const QDateTime launch = QDateTime::currentDateTime();
        const QDateTime start = launch.addSecs(kLeadSeconds).addMSecs(-launch.time().msec());
        const QDateTime end = start.addSecs(kPlanSeconds);
        if (end.date() != launch.date())
            QSKIP("the plan would cross midnight");
        setUpInstallation();
        QVERIFY(fixtures::writeToneWav(m_dir->filePath("tone.wav"), 440, kPlanSeconds + 20, 0.5));
        writeSongList("20240101000000", { m_dir->filePath("tone.wav") });
        writeSchedule({ { "E2E", hhmmss(start), hhmmss(end), "20240101000000" } });
        startConsole(captured);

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

        const QList<double> rms = levels(stopConsoleAndReadOutput());
        QFile errors(m_dir->filePath("error.txt")); // a song that could not play would be written there
        QVERIFY(!errors.open(QIODevice::ReadOnly) || !errors.readAll().contains("tone"));
        if (!captured)
            return;
        const auto stretches = soundStretches(rms);
        QVERIFY2(!stretches.isEmpty(), "the tone never played");
        const auto [first, last] = stretches.first();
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

    // Two plans five seconds apart: the transmitter stays on from the first "$ON" to the second plan's
    // countdown. The second plan's first file is missing: it plays its second file, with no box to wait on,
    // and still ends with "$OFF" on time.
    void twoPlansFiveSecondsApartTheSecondMissingItsFirstFile()
    {
        const QDateTime launch = QDateTime::currentDateTime();
        const QDateTime firstStart = launch.addSecs(kLeadSeconds).addMSecs(-launch.time().msec());
        const QDateTime firstEnd = firstStart.addSecs(kPlanSeconds);
        const QDateTime secondStart = firstEnd.addSecs(5);
        const QDateTime secondEnd = secondStart.addSecs(kPlanSeconds);
        if (secondEnd.date() != launch.date())
            QSKIP("the plans would cross midnight");
        setUpInstallation();
        QVERIFY(fixtures::writeToneWav(m_dir->filePath("low.wav"), 440, kPlanSeconds + 20, 0.5));
        QVERIFY(fixtures::writeToneWav(m_dir->filePath("high.wav"), 880, kPlanSeconds + 20, 0.5));
        writeSongList("20240101000001", { m_dir->filePath("low.wav") });
        writeSongList("20240101000002", { m_dir->filePath("missing.wav"), m_dir->filePath("high.wav") });
        writeSchedule({ { "First", hhmmss(firstStart), hhmmss(firstEnd), "20240101000001" },
            { "Second", hhmmss(secondStart), hhmmss(secondEnd), "20240101000002" } });
        startConsole();

        QTRY_COMPARE_WITH_TIMEOUT(received("$OFF").size(), 2, (kLeadSeconds + 2 * kPlanSeconds + 5 + 20) * 1000);
        // "$ON" twice ten seconds before each start (the second plan's before the first one starts); "$OFF"
        // only after the second plan's countdown.
        const QList<Received> on = received("$ON");
        QCOMPARE(on.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const qint64 before = on[i].at.msecsTo(i < 2 ? firstStart : secondStart);
            QVERIFY2(before > 9'500 && before <= 11'500, qPrintable(QString::number(before)));
        }
        for (const Received& off : received("$OFF")) {
            const qint64 after = secondEnd.msecsTo(off.at);
            QVERIFY2(after > 10'000 && after < 14'000, qPrintable(QString::number(after)));
        }

        const QByteArray wav = stopConsoleAndReadOutput();
        const QList<double> rms = levels(wav);
        const auto stretches = soundStretches(rms);
        QCOMPARE(stretches.size(), 2);
        const double expectedHz[] = { 440, 880 };
        for (int i = 0; i < 2; ++i) {
            const auto [first, last] = stretches[i];
            const double seconds = (last - first + 1) / 20.0;
            const double hz = frequencyAt(wav, first + 2);
            qInfo() << "plan" << i + 1 << seconds << "s at" << hz << "Hz";
            QVERIFY2(
                seconds > kPlanSeconds - 0.5 && seconds < kPlanSeconds + 1.0, qPrintable(QString::number(seconds)));
            QVERIFY2(qAbs(hz - expectedHz[i]) < 10, qPrintable(QString::number(hz)));
        }
        const double apart = (stretches[1].first - stretches[0].first) / 20.0;
        QVERIFY2(apart > kPlanSeconds + 4.5 && apart < kPlanSeconds + 5.5, qPrintable(QString::number(apart)));

        QFile errors(m_dir->filePath("error.txt"));
        QVERIFY(errors.open(QIODevice::ReadOnly));
        QVERIFY(gbk::decode(errors.readAll()).contains(m_dir->filePath("missing.wav")));
    }

    // The song list: a 440 Hz tone of 2 s, 25 s of digital silence, an 880 Hz tone. The silence is cut
    // short once dead air is found; the plan ends while the third song plays.
    void deadAirSkipsToTheNextSong()
    {
        constexpr int kSkipAfter = 15; // the default [Audio] DeadAirSeconds
        const QDateTime launch = QDateTime::currentDateTime();
        const QDateTime start = launch.addSecs(kLeadSeconds).addMSecs(-launch.time().msec());
        const QDateTime end = start.addSecs(2 + kSkipAfter + 5);
        if (end.date() != launch.date())
            QSKIP("the plan would cross midnight");
        setUpInstallation("[Audio]\r\nDeadAirSkip=1\r\n");
        QVERIFY(fixtures::writeToneWav(m_dir->filePath("first.wav"), 440, 2, 0.5));
        QVERIFY(fixtures::writeToneWav(m_dir->filePath("silent.wav"), 440, 25, 0.0));
        QVERIFY(fixtures::writeToneWav(m_dir->filePath("third.wav"), 880, 20, 0.5));
        writeSongList("20240101000003",
            { m_dir->filePath("first.wav"), m_dir->filePath("silent.wav"), m_dir->filePath("third.wav") });
        writeSchedule({ { "Silent", hhmmss(start), hhmmss(end), "20240101000003" } });
        startConsole();

        const QString db = m_dir->filePath("History.db");
        auto deadAirEvents = [&db] {
            HistoryReader reader(db);
            return reader.rows("SELECT text FROM events WHERE kind = 'dead air' ORDER BY rowid").size();
        };
        // Begun, skipped, over: three events, well before the plan ends.
        QTRY_VERIFY_WITH_TIMEOUT(deadAirEvents() >= 3, (kLeadSeconds + 2 + kSkipAfter + 5) * 1000);
        QTRY_COMPARE_WITH_TIMEOUT(received("$OFF").size(), 2, 20 * 1000);
        {
            HistoryReader reader(db);
            const QStringList events = reader.events().filter("dead air");
            qInfo() << events;
            QCOMPARE(events.size(), 3);
        }

        const QByteArray wav = stopConsoleAndReadOutput();
        const auto stretches = soundStretches(levels(wav));
        QCOMPARE(stretches.size(), 2);
        QVERIFY2(qAbs(frequencyAt(wav, stretches[0].first + 2) - 440) < 10, "the first song");
        QVERIFY2(qAbs(frequencyAt(wav, stretches[1].first + 2) - 880) < 10, "the third song");
        // From the end of the first song to the start of the third: the dead-air limit and one tick or so.
        const double silent = (stretches[1].first - stretches[0].second - 1) / 20.0;
        qInfo() << "dead air found and skipped after" << silent << "s of silence";
        QVERIFY2(silent >= kSkipAfter && silent < kSkipAfter + 1.5, qPrintable(QString::number(silent)));
    }

    // The port vanishes for 12 s across the plan's switch-on, and for 12 s across its switch-off. The console
    // shows the link lost, opens the port again every 2 s, polls again within a few seconds of its return
    // and then sends what it missed, twice; the record claims no command while the port was gone.
    void thePortVanishesAcrossASwitchOnAndASwitchOff()
    {
        constexpr int kLead = 30;
        const QDateTime launch = QDateTime::currentDateTime();
        const QDateTime start = launch.addSecs(kLead).addMSecs(-launch.time().msec());
        const QDateTime end = start.addSecs(kPlanSeconds);
        if (end.addSecs(40).date() != launch.date())
            QSKIP("the plan would cross midnight");
        setUpInstallation();
        QVERIFY(fixtures::writeToneWav(m_dir->filePath("tone.wav"), 440, kPlanSeconds + 20, 0.5));
        writeSongList("20240101000004", { m_dir->filePath("tone.wav") });
        writeSchedule({ { "Lost", hhmmss(start), hhmmss(end), "20240101000004" } });
        startConsole();

        QTest::qWait(int(QDateTime::currentDateTime().msecsTo(start.addSecs(-15))));
        m_sim.write("vanish=12\n");
        QTRY_COMPARE_WITH_TIMEOUT(logged("back").size(), 1, 15'000);
        QTRY_COMPARE_WITH_TIMEOUT(received("$ON").size(), 2, 5'000);
        QTest::qWait(int(QDateTime::currentDateTime().msecsTo(end.addSecs(5))));
        m_sim.write("vanish=12\n");
        QTRY_COMPARE_WITH_TIMEOUT(logged("back").size(), 2, 15'000);
        QTRY_COMPARE_WITH_TIMEOUT(received("$OFF").size(), 2, 5'000);
        QTest::qWait(3'000); // the record's next commit
        m_console.kill();
        m_console.waitForFinished();

        const QList<Received> vanished = logged("vanished");
        const QList<Received> back = logged("back");
        QCOMPARE(vanished.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString command = i == 0 ? "$ON" : "$OFF";
            const QList<Received> sent = received(command);
            QCOMPARE(sent.size(), 2);
            for (const Received& r : sent) {
                const qint64 after = back[i].at.msecsTo(r.at);
                qInfo() << command << "reached the transmitter" << after << "ms after the port came back";
                QVERIFY2(after > 0 && after < 4'000, qPrintable(QString::number(after)));
            }
            // Polling again within a few seconds of the return.
            const QList<Received> polls = received("$MESS=?");
            const bool polled = std::any_of(polls.begin(), polls.end(),
                [&](const Received& poll) { return poll.at > back[i].at && back[i].at.msecsTo(poll.at) < 4'000; });
            QVERIFY(polled);
        }
        // Nothing reached the transmitter while it was gone, and the record claims nothing then either.
        for (const Received& r : logged("recv"))
            QVERIFY(!((r.at > vanished[0].at && r.at < back[0].at) || (r.at > vanished[1].at && r.at < back[1].at)));
        HistoryReader db(m_dir->filePath("History.db"));
        const QList<QVariantList> events = db.rows("SELECT kind, text, t FROM events ORDER BY t, rowid");
        int lost = 0;
        for (const QVariantList& e : events) {
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(e[2].toLongLong());
            if (e[0].toString() == "link" && e[1].toString().startsWith("串口断开"))
                ++lost;
            if (e[0].toString() != "transmitter" || !e[1].toString().startsWith("已发送"))
                continue;
            for (int i = 0; i < 2; ++i)
                QVERIFY2(!(at > vanished[i].at && at < back[i].at), qPrintable(e[1].toString()));
        }
        QCOMPARE(lost, 2);
        QStringList plan;
        for (const QVariantList& e : events) {
            if (e[0].toString() == "plan")
                plan << e[1].toString();
        }
        QCOMPARE(plan, QStringList({ "计划开机：Lost", "计划开始：Lost", "计划结束：Lost" }));
    }
};

QTEST_GUILESS_MAIN(TestScheduleEndToEnd)
#include "test_schedule_e2e.moc"
