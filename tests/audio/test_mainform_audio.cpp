// The main window's side of the engine: created at first show, the library box, the status of the output
// device and its moves in the record, dead air found in what the output sends, freed at close.
#include "../record/HistoryReader.h"
#include "AudioEngine.h"
#include "AudioFixtures.h"
#include "Clock.h"
#include "Delay.h"
#include "Globals.h"
#include "HistoryStore.h"
#include "ConsoleComposition.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "MusicLibrary.h"
#include "OutputDeviceBox.h"
#include "PlaybackControl.h"
#include "Settings.h"
#include "SongList.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The time of day stands still; the tick moves on only by one millisecond at each read (so that a Delay
// ends) and by what the test adds.
class SteppedClock : public Clock
{
public:
    SteppedClock() { Clock::setInstance(this); }
    ~SteppedClock() override { Clock::setInstance(nullptr); }
    QDateTime now() const override { return QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addMSecs(m_tick); }
    quint32 tickCount() const override { return ++m_tick; }
    void advance(quint32 ms) { m_tick += ms; }

private:
    mutable quint32 m_tick = 0;
};

class TestMainFormAudio : public QObject
{
    Q_OBJECT

    QStringList events(MainForm& form, const QString& kind)
    {
        form.m_history->flush();
        HistoryReader db(m_dir.filePath("History.db"));
        return db.events().filter(QRegularExpression("^" + kind + ": "));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        clearShutdownRequest();
        m_boxes.clear();
        setMessageBoxHandler([this](MessageKind kind, const QString& text) {
            // The engine's plain boxes; not the exit question.
            if (kind == MessageKind::SystemError || kind == MessageKind::SystemConfirm)
                m_boxes << text;
            return true; // OK to the exit question
        });
    }

    void cleanup()
    {
        setMessageBoxHandler(nullptr);
        qputenv("RFPA_AUDIO_OUTPUT", "null");
        clearShutdownRequest();
    }

    void firstShowCreatesTheEngineAndStartsTheTimer()
    {
        qputenv("RFPA_AUDIO_OUTPUT", "null");
        ConsoleComposition console;
        MainForm& form = console.window();
        QVERIFY(!console.engine());
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        QVERIFY(console.engine());
        QCOMPARE(console.engine()->parent(), &console);
        QVERIFY(console.engine()->PlayerReady());
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(!form.OutputState->isVisibleTo(&form));

        QPointer<AudioEngine> engine = console.engine();
        console.engine()->SetVolume(200);
        QVERIFY(form.close());
        QVERIFY(!console.engine());
        QVERIFY(engine.isNull());
    }

    void withoutAnOutputDeviceTheConsoleRunsAndSaysSo()
    {
        qunsetenv("RFPA_AUDIO_OUTPUT"); // the system's default device, of a sound server that is not there
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(m_dir.filePath("no-sound-server")));
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        QVERIFY(console.engine()->PlayerReady());
        QVERIFY(!console.engine()->OutputPresent());
        QVERIFY(form.OutputState->isVisibleTo(&form));
        QVERIFY(!form.OutputState->text().isEmpty());
        QCOMPARE(events(form, "output"), QStringList { "output: " + form.OutputState->text() });
        QTest::qWait(100);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('|')));
        QVERIFY(form.close());
    }

    // No output device while the operator's playback runs: dead air after DeadAirSeconds, however loud
    // the song is in the silent stand-in, said as such; the skip is not applied (the next song would not
    // be heard either). The sound server is still missing from the test before.
    void noOutputDeviceWhileSoundIsExpectedIsDeadAir()
    {
        qunsetenv("RFPA_AUDIO_OUTPUT");
        QFile ini(m_dir.filePath("Setting.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Audio]\r\nDeadAirSeconds=5\r\nDeadAirSkip=1\r\n");
        ini.close();
        for (const char* end : { "", "-wal", "-shm" })
            QFile::remove(m_dir.filePath("History.db") + end);
        for (const char* name : { "loud1.wav", "loud2.wav" })
            QVERIFY(fixtures::writeToneWav(m_dir.filePath(name), 440, 60, 0.5));
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        QVERIFY(!console.engine()->OutputPresent());
        SongList& songs = console.musicLibrary().songs();
        songs.clear();
        songs.appendSong(m_dir.filePath("loud1.wav"), "loud1", {}, "01:00");
        songs.appendSong(m_dir.filePath("loud2.wav"), "loud2", {}, "01:00");
        songs.setCurrentRow(1);
        SteppedClock clock;
        console.player().PlaySong(PlaybackControl::psCurrent);
        QCOMPARE(console.engine()->Mode(), pmPlaying);
        QTest::qWait(100); // the stand-in takes some of it
        console.Timer_StatTimer(); // the silence on air begins
        clock.advance(4'000);
        console.Timer_StatTimer();
        QVERIFY(!form.DeadAirState->isVisibleTo(&form));
        clock.advance(2'000);
        console.Timer_StatTimer();
        QVERIFY(form.DeadAirState->isVisibleTo(&form));
        QCOMPARE(
            events(form, "dead air"), QStringList { QStringLiteral("dead air: 静音：自08:00:00起没有音频输出设备") });
        clock.advance(6'000);
        console.Timer_StatTimer();
        QCOMPARE(songs.currentRow(), 1);
        QCOMPARE(events(form, "dead air").size(), 1);
        QVERIFY(form.close());
        QVERIFY(ini.remove());
    }

    void theChosenOutputDeviceIsShownAndStored()
    {
        qputenv("RFPA_AUDIO_OUTPUT", "null");
        QFile ini(m_dir.filePath("Setting.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Audio]\r\nDevice=USB Audio\r\n");
        ini.close();
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        QCOMPARE(form.OutputDevice->currentText(), QStringLiteral("USB Audio"));
        QVERIFY(!form.OutputDevice->accessibleName().isEmpty());
        QVERIFY(!form.OutputState->isVisibleTo(&form)); // the null output stands for any device

        emit form.OutputDevice->activated(0); // the default
        QCOMPARE(ReadSetting({}, "Audio", "Device", "unset"), QString());
        QVERIFY(form.close());
        QVERIFY(ini.remove());
    }

    void anOutputThatCannotStartIsALibraryNotLoaded()
    {
        qputenv("RFPA_AUDIO_OUTPUT", "wav:" + m_dir.filePath("no-such-folder/out.wav").toUtf8());
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_COMPARE(m_boxes.size(), 2);
        QCOMPARE(m_boxes,
            (QStringList { QStringLiteral("Can't initialize device\r\n(error code: 23)"),
                QStringLiteral("Audio library is not loaded.") }));
        QTest::qWait(50);
        QVERIFY(!console.Timer_Stat->isActive());
        QVERIFY(console.engine() && !console.engine()->PlayerReady());
        QVERIFY(form.close());
        QVERIFY(!console.engine());
    }

    // A silent file played by the operator: dead air once the silence is longer than 15 s, shown in red
    // with the time it began, in a window started in either language and after a change of language,
    // and recorded; stopping ends it. With RFPA_SCREENSHOT=<file.png> it saves a picture of the Chinese
    // window as the file and of the English one as <file>-english.png.
    void silencePlayedIsDeadAir_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("otherNote");
        QTest::addColumn<QString>("pictureEnd");
        QTest::newRow("Chinese") << 1 << QStringLiteral("静音！始于08:00:00") << "Dead air since 08:00:00" << ".png";
        QTest::newRow("English") << 0 << "Dead air since 08:00:00" << QStringLiteral("静音！始于08:00:00")
                                 << "-english.png";
    }

    void silencePlayedIsDeadAir()
    {
        QFETCH(int, language);
        QFETCH(QString, note);
        QFETCH(QString, otherNote);
        QFETCH(QString, pictureEnd);
        qputenv("RFPA_AUDIO_OUTPUT", "null");
        const QString ini = m_dir.filePath("Setting.ini");
        QFile::remove(ini); // what the earlier windows stored
        for (const char* end : { "", "-wal", "-shm" }) // the record of the earlier windows
            QFile::remove(m_dir.filePath("History.db") + end);
        QVERIFY(QFile::copy(RFPA_SOURCE_DIR "/share/Setting.ini", ini));
        QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner));
        setLanguageFlag(language);
        QVERIFY(fixtures::writeToneWav(m_dir.filePath("silent.wav"), 440, 60, 0.0));
        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        SteppedClock clock;
        QVERIFY(console.engine()->Open(m_dir.filePath("silent.wav")));
        console.engine()->Play();
        QTest::qWait(100); // the output sends some of it
        console.Timer_StatTimer(); // the silence begins
        clock.advance(14'000);
        console.Timer_StatTimer();
        QVERIFY(!form.DeadAirState->isVisibleTo(&form));
        clock.advance(2'000);
        console.Timer_StatTimer();
        QVERIFY(form.DeadAirState->isVisibleTo(&form));
        QVERIFY2(form.DeadAirState->text().startsWith(note), qPrintable(form.DeadAirState->text()));
        QVERIFY(form.DeadAirState->styleSheet().contains("#d00000"));
        QCOMPARE(events(form, "dead air").size(), 1);
        const QString screenshot = qEnvironmentVariable("RFPA_SCREENSHOT");
        if (!screenshot.isEmpty())
            QVERIFY(form.grab().save(QString(screenshot).replace(QRegularExpression("\\.png$"), pictureEnd)));
        setLanguageFlag(1 - language);
        form.ApplyLanguage();
        QVERIFY2(form.DeadAirState->text().startsWith(otherNote), qPrintable(form.DeadAirState->text()));
        setLanguageFlag(1);

        console.engine()->Stop();
        console.Timer_StatTimer();
        QVERIFY(!form.DeadAirState->isVisibleTo(&form));
        QCOMPARE(events(form, "dead air").size(), 2);
        QVERIFY(form.close());
        QVERIFY(QFile::remove(ini));
    }

private:
    QTemporaryDir m_dir;
    QStringList m_boxes;
};

QTEST_MAIN(TestMainFormAudio)
#include "test_mainform_audio.moc"
