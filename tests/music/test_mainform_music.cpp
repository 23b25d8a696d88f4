// The music page inside the main window, over the real engine with the null output: stored albums as an
// existing installation has them (GBK, CR LF), play by double-click, the advance of the main tick.
// With RFPA_SCREENSHOT=<file.png> it also saves a picture of the window with the album playing.
#include "AlbumListWidget.h"
#include "AudioEngine.h"
#include "AudioFixtures.h"
#include "Gbk.h"
#include "Globals.h"
#include "ConsoleComposition.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "MusicLibrary.h"
#include "MusicPage.h"
#include "PlaybackControl.h"
#include "PlayerControls.h"
#include "PlayerDisplay.h"
#include "SongGrid.h"
#include "SongListWidget.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestMainFormMusic : public QObject
{
    Q_OBJECT

private:
    // Writes a file the way an existing installation stores it: LF turned into CR LF, then GBK
    // bytes.
    static void writeGbk(const QString& path, const QString& text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QString crlf = text;
        crlf.replace("\n", "\r\n");
        file.write(gbk::encode(crlf));
    }

private slots:
    void playsAStoredAlbumAndAdvances()
    {
        const QString screenshot = qEnvironmentVariable("RFPA_SCREENSHOT");
        // A one-second tone lets the first song end well inside the 5 s wait below, and with a
        // screenshot the 30 s tone is still playing when the clock reaches 00:02.
        const double seconds = screenshot.isEmpty() ? 1.0 : 30.0;
        qputenv("RFPA_AUDIO_OUTPUT", "null");
        QTemporaryDir dir;
        setExeDir(dir.path());
        QStringList boxes;
        // Every message box is recorded instead of shown and answered true; the play check below
        // expects none.
        setMessageBoxHandler([&boxes](MessageKind, const QString& text) {
            boxes << text;
            return true;
        });

        // PlayListDir is joined directly with file names below, so it ends in a separator.
        QDir().mkpath(SystemInfomation.PlayListDir);
        const struct
        {
            const char* file;
            const char* title;
            const char* artist;
            double frequency;
        } songs[] = { { "晨曲.wav", "晨曲", "广播乐团", 440 }, { "校园之声.wav", "校园之声", "合唱团", 660 },
            { "午间新闻片头.wav", "午间新闻片头", "", 880 } };
        // Header 6,4: row 0 stays empty and rows 1 to 3 hold the three songs, after the same
        // column widths a stored list uses.
        QString list = "6,4\ncw 0,0\ncw 1,40\ncw 2,0\ncw 3,200\ncw 4,120\ncw 5,50\n";
        int row = 1;
        for (const auto& s : songs) {
            const QString path = QDir::toNativeSeparators(dir.filePath(QString::fromUtf8(s.file)));
            QVERIFY(fixtures::writeToneWav(path, s.frequency, seconds, 0.25));
            // arg(row) fills every %1 with the row, then arg(path, title) fills %2 and %3, so row
            // 1 gives "1,1,1", "2,1,<path>" and "3,1,<title>".
            list += QString("1,%1,%1\n2,%1,%2\n3,%1,%3\n").arg(row).arg(path, QString::fromUtf8(s.title));
            // The third song has no artist, so its column-4 line is left out.
            if (*s.artist)
                list += QString("4,%1,%2\n").arg(row).arg(QString::fromUtf8(s.artist));
            list += QString("5,%1,%2\n").arg(row).arg(MusicLibrary::minutesSeconds(quint32(seconds * 1000)));
            ++row;
        }
        writeGbk(SystemInfomation.PlayListDir + "0001.lst", list);
        // This names file lists the user albums one per line; they follow the fixed default entry,
        // as the check below shows.
        writeGbk(SystemInfomation.PlayListDir + "Defalue.lst", "早间节目\n午间音乐\n");

        ConsoleComposition console;

        MainForm& form = console.window();
        form.resize(1200, 760);
        form.show();
        QTRY_VERIFY(console.Timer_Stat->isActive());
        QCOMPARE(form.m_musicLibrary->albums().names(), (QStringList { "默认列表", "早间节目", "午间音乐" }));
        QCOMPARE(form.m_musicLibrary->albums().selected(), 0);

        // Clicking album 1 loads 0001.lst. The grid leaves out table row 0, so model row r is
        // table row r + 1, giving 3 rows.
        QListView* albums = form.m_musicPage->m_albumList->list();
        QTest::mouseClick(albums->viewport(), Qt::LeftButton, {},
            albums->visualRect(form.m_musicLibrary->albums().index(1)).center());
        SongGrid* grid = form.m_musicPage->m_songList->grid();
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->index(1, 3).data().toString(), QString("校园之声"));

        // Double-clicking model row 0 plays table row 1, the first tone, and the title label shows
        // its file name.
        emit grid->doubleClicked(grid->model()->index(0, 3));
        QTRY_COMPARE(console.engine()->Mode(), pmPlaying);
        QVERIFY(!form.m_musicPage->m_playerControls->PlayButton->isVisible());
        QCOMPARE(form.m_musicPage->m_playerDisplay->Label_Title->text(), QString("晨曲.wav"));
        QVERIFY(boxes.isEmpty());

        if (!screenshot.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(form.m_musicPage->m_playerDisplay->Label_State->text(), QString("00:02"), 5000);
            QVERIFY(form.grab().save(screenshot));
        } else {
            // The end of the song: the tick's advance plays the next row.
            QTRY_COMPARE_WITH_TIMEOUT(form.m_musicLibrary->songs().currentRow(), 2, 5000);
            QTRY_COMPARE(form.m_musicPage->m_playerDisplay->Label_Title->text(), QString("校园之声.wav"));
        }
        QVERIFY(form.close());
        setMessageBoxHandler({});
    }
};

QTEST_MAIN(TestMainFormMusic)
#include "test_mainform_music.moc"
