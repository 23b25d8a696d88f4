// The link against rfpa-txsim through the faults a line to a transmitter shows: no answers for a while,
// garbage bursts larger than a chunk together with answers split in two, the console closing and
// reopening its port, and the pseudo-terminal vanishing and coming back. Through all of them the link
// keeps ticking, Setting.ini keeps its values, and polling resumes once the port is there again.
#include "Globals.h"
#include "LangText.h"
#include "LinkPort.h"
#include "Settings.h"
#include "StatusPoll.h"
#include "TransmitterLink.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// One simulator process on a pseudo-terminal reached through a fixed link path, so that a second one
// started later appears under the same name, as an adapter plugged in again would.
class Simulator
{
public:
    Simulator(const QString& folder, const QString& logName, const QStringList& settings)
        : m_log(folder + '/' + logName)
    {
        m_process.start(QStringLiteral(RFPA_BIN_DIR "/rfpa-txsim"),
            QStringList { "--quit-at-eof", "--link=" + folder + "/tty", "--log=" + m_log } + settings);
        m_started = m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000);
    }
    ~Simulator() { vanish(); }

    bool started() const { return m_started; }
    void tell(const QByteArray& line) { m_process.write(line + '\n'); }
    // Ends without a word, the way a pulled cable ends a line.
    void vanish()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    // How often a command arrived.
    int count(const QString& command) const
    {
        QFile log(m_log);
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return int(log.readAll().count(QByteArray("\trecv\t") + command.toUtf8() + '\n'));
    }

private:
    QString m_log;
    QProcess m_process;
    bool m_started = false;
};
} // namespace

class TestSerialFaults : public QObject
{
    Q_OBJECT

    QByteArray settingsFile() const
    {
        QFile file(m_dir.filePath("Setting.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;

private slots:
    void linkSurvivesLineFaults()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        setLanguageFlag(1);
        const QString tty = m_dir.filePath("tty");
        WriteSetting({}, "Device", "COM", tty);
        WriteSetting({}, "Partition", "CurrZone", "2");
        auto sim = std::make_unique<Simulator>(m_dir.path(), "sim1.log", QStringList { "model=TX-FIRST" });
        QVERIFY(sim->started());

        TransmitterLink link;
        // The system lists the device while it is there, as it lists a plugged-in adapter.
        link.search().setPortLister([tty] { return QFile::exists(tty) ? QStringList { tty } : QStringList(); });
        StatusPoll poll(link);
        int ticks = 0;
        QTimer timer; // the main timer: stopped while a tick runs, started again at its end
        timer.setInterval(30);
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            poll.step();
            timer.start();
        });
        link.search().startLink();
        QTRY_VERIFY_WITH_TIMEOUT(link.search().isConnected(), 5000);
        timer.start();
        QTRY_VERIFY_WITH_TIMEOUT(link.status().Frequency == 985000, 10000);
        const QByteArray settings = settingsFile();
        QCOMPARE(link.status().MachineName, QString("TX-FIRST"));

        // No answers: the poll goes on asking (nothing waits for a reply), the last values stay.
        sim->tell("silent=1");
        sim->tell("alarm=1");
        int polls = sim->count("$MESS=?");
        QTRY_VERIFY_WITH_TIMEOUT(sim->count("$MESS=?") >= polls + 3, 8000);
        QVERIFY(!link.commandBusy());
        QCOMPARE(link.status().AlarmCode, 0);
        QCOMPARE(link.status().MachineName, QString("TX-FIRST"));
        sim->tell("silent=0");
        QTRY_COMPARE_WITH_TIMEOUT(link.status().AlarmCode, 1, 5000);

        // Bursts of garbage twice the size of a chunk while every answer comes in two pieces; once the
        // line is clean again, a whole query cycle reads the transmitter as it is. (The bursts leave the
        // link time to handle their chunks: each chunk holds readData for 120 ms, and chunks arriving
        // faster than that nest readData ever deeper.)
        sim->tell("alarm=0");
        sim->tell("garbage-bytes=8192");
        sim->tell("garbage=400");
        sim->tell("split=1");
        polls = sim->count("$MESS=?");
        QTRY_VERIFY_WITH_TIMEOUT(sim->count("$MESS=?") >= polls + 3, 8000);
        sim->tell("garbage=0");
        sim->tell("split=0");
        link.dispatchChunk(nullptr, "$FREQ=000.000\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(link.status().Frequency == 985000 && link.status().AlarmCode == 0, 10000);
        QCOMPARE(link.status().MachineName, QString("TX-FIRST"));
        QCOMPARE(settingsFile(), settings);

        // The console closes its port and opens the stored one again, as a restart does.
        link.search().desyCOM();
        QVERIFY(link.search().ports().isEmpty());
        QTest::qWait(300);
        link.search().startLink();
        QTRY_VERIFY_WITH_TIMEOUT(link.search().isConnected(), 5000);
        polls = sim->count("$MESS=?");
        QTRY_VERIFY_WITH_TIMEOUT(sim->count("$MESS=?") >= polls + 2, 8000);

        // The pseudo-terminal vanishes: the port closes, the ticks go on, nothing is stored.
        sim->vanish();
        QTRY_VERIFY_WITH_TIMEOUT(!link.search().ports()[0]->isOpen(), 5000);
        const int ticksBefore = ticks;
        QTest::qWait(1500);
        QVERIFY(ticks > ticksBefore + 10);
        QCOMPARE(settingsFile(), settings);

        // It comes back under the same name with another transmitter behind it: the connection
        // button's search finds it, and the whole chain runs against the new one.
        sim = std::make_unique<Simulator>(m_dir.path(), "sim2.log", QStringList { "model=TX-AGAIN", "freq=99.1" });
        QVERIFY(sim->started());
        link.restartSearch();
        QTRY_VERIFY_WITH_TIMEOUT(link.search().isConnected(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(sim->count("$MESS=?") >= 2, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(link.status().MachineName, QString("TX-AGAIN"), 8000);
        QTRY_VERIFY_WITH_TIMEOUT(link.status().Frequency == 991000, 8000);
        QCOMPARE(settingsFile(), settings);
        timer.stop();
    }
};

QTEST_GUILESS_MAIN(TestSerialFaults)
#include "test_serial_faults.moc"
