/*
 * Exercises the music widgets against MusicFixture's library, a PlaybackControl and the fixture's
 * engine, using simulated clicks and keys and directly emitted signals. Message boxes land in
 * f.messages, so each refusal is checked by its text. A modal dialog blocks the test until it
 * closes, so onDialog queues the answer before the key or click that opens the dialog.
 */
#include "AlbumListWidget.h"
#include "MusicTestSupport.h"
#include "PlaybackControl.h"
#include "PlayerControls.h"
#include "PlayerDisplay.h"
#include "PositionSlider.h"
#include "SongGrid.h"
#include "SongListWidget.h"
#include "RenameAlbumDialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestMusicWidgets : public QObject
{
    Q_OBJECT

private:
    // Runs `act` on the next modal dialog once it is shown.
    template <typename Dialog> static void onDialog(std::function<void(Dialog*)> act)
    {
        // A zero-time single shot runs only when an event loop turns, here the dialog's own loop
        // started by the next call; a failing QVERIFY returns only from this lambda.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            act(dialog);
        });
    }

    // Finds an action by object name, so a missing name gives null.
    QAction* action(QMenu* menu, const char* name) { return menu->findChild<QAction*>(name); }

private slots:
    void renameDialogRefusesAnEmptyTitle()
    {
        // The fixture collects the message box text checked below.
        MusicFixture f;
        RenameAlbumDialog dialog("Old", "Singer");
        QCOMPARE(dialog.titleEdit()->text(), QString("Old"));
        dialog.titleEdit()->clear();
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("BtnSave"), Qt::LeftButton);
        QCOMPARE(f.messages, QStringList { "歌曲名不能为空!" });
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.accepted());

        // The typing lands in the cleared field, so the title is " New " with its spaces, and the
        // artist stays as passed in.
        QTest::keyClicks(dialog.titleEdit(), " New ");
        QTest::mouseClick(dialog.findChild<QPushButton*>("BtnSave"), Qt::LeftButton);
        QVERIFY(dialog.accepted());
        QCOMPARE(dialog.title(), QString(" New "));
        QCOMPARE(dialog.artist(), QString("Singer"));
    }

    void songRenameThroughTheGrid()
    {
        MusicFixture f;
        PlaybackControl player(f.library);
        SongListWidget widget(f.library, player);
        f.library.AddSongFile(f.song("a.mp3", "Song A", "Singer A"));
        onDialog<RenameAlbumDialog>([](RenameAlbumDialog* d) {
            d->titleEdit()->setText("Renamed");
            QTest::mouseClick(d->findChild<QPushButton*>("BtnSave"), Qt::LeftButton);
        });
        // F2 on the grid opens the rename dialog for the current song, and the queued answer saves
        // "Renamed".
        QTest::keyClick(widget.grid(), Qt::Key_F2);
        QCOMPARE(f.titles(), QStringList { "Renamed" });

        onDialog<RenameAlbumDialog>([](RenameAlbumDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
        QFile::remove(f.playList("0000.lst"));
        // Escape cancels the rename, yet the list is still stored and the deleted file comes back.
        QTest::keyClick(widget.grid(), Qt::Key_F2);
        QCOMPARE(f.titles(), QStringList { "Renamed" });
        QVERIFY(QFile::exists(f.playList("0000.lst")));
    }

    void gridFollowsTheCurrentRowAndDropsMoveRows()
    {
        MusicFixture f;
        PlaybackControl player(f.library);
        SongListWidget widget(f.library, player);
        widget.resize(500, 400);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        for (const QString& n : QStringList { "1", "2", "3" })
            f.library.AddSongFile(f.song(n + ".mp3", "Song " + n));
        SongGrid* grid = widget.grid();
        // Columns 0 and 2 are hidden, and column 3 takes the stored width of 200.
        QVERIFY(grid->isColumnHidden(0) && grid->isColumnHidden(2) && !grid->isColumnHidden(3));
        QCOMPARE(grid->columnWidth(3), 200);

        // Model row 0 is song row 1, since the grid leaves out table row 0.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 3)).center());
        QCOMPARE(f.library.songs().currentRow(), 1);

        // Only drags that start in this grid are taken; a drop on row 3 moves the current song there.
        QMimeData mime;
        mime.setData("application/x-rfpa-song-row", "1");
        const QPoint onRow3 = grid->visualRect(grid->model()->index(2, 3)).center();
        QDragEnterEvent enter(onRow3, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(grid->viewport(), &enter);
        // This drag did not start in the grid, so its enter is refused even with the song-row
        // type; the drop is then simulated by emitting songDropped.
        QVERIFY(!enter.isAccepted());
        // songRowAt turns model row 2 into song row 3, and moving song 1 there gives the order 2,
        // 3, 1.
        emit grid->songDropped(grid->songRowAt(onRow3));
        QCOMPARE(f.titles(), (QStringList { "Song 2", "Song 3", "Song 1" }));
        QCOMPARE(grid->currentIndex().row(), 2);
        // A point below the last row maps to 0, which is no song.
        QCOMPARE(grid->songRowAt(QPoint(5, grid->viewport()->height() - 2)), 0);
    }

    void findBarAndOrderMenu()
    {
        MusicFixture f;
        PlaybackControl player(f.library);
        player.setEngine(&f.engine);
        SongListWidget widget(f.library, player);
        widget.show();
        for (const QString& n : QStringList { "Alpha", "Beta", "Gamma" })
            f.library.AddSongFile(f.song(n + ".mp3", n + " song"));
        QVERIFY(!widget.findBar()->isVisible());
        QTest::mouseClick(widget.findChild<QPushButton*>("spSkinButton5"), Qt::LeftButton);
        QVERIFY(widget.findBar()->isVisible());
        // "GAMMA" finds "Gamma song" in row 3, so the search ignores case.
        QTest::keyClicks(widget.findChild<QLineEdit*>("FindText"), "GAMMA");
        QTest::mouseClick(widget.findChild<QPushButton*>("FindNext"), Qt::LeftButton);
        QCOMPARE(f.library.songs().currentRow(), 3);

        QMenu* menu = widget.orderMenu();
        // Mnu2 starts checked and Mnu4 is hidden; triggering Mnu3 selects random order and
        // unchecks Mnu2.
        QVERIFY(action(menu, "Mnu2")->isChecked());
        QVERIFY(!action(menu, "Mnu4")->isVisible());
        action(menu, "Mnu3")->trigger();
        QCOMPARE(player.PlayOrder(), int(PlaybackControl::poRandom));
        QVERIFY(action(menu, "Mnu3")->isChecked() && !action(menu, "Mnu2")->isChecked());

        // A plan's order takes over without touching the check marks.
        f.writeFile(f.playList("20240101080000.lst"), gbkCrlf("6,2\n2,1," + f.library.songs().path(1) + "\n"));
        f.library.store().setPlanSource([] { return QList<PlanAlbumRef> { { "P", "20240101080000" } }; });
        f.library.store().RefreshPlanAlbums();
        player.setPlanOrder(PlaybackControl::poSingleRepeat);
        // Playing plan album "*P" applies the plan's order, while the menu keeps the user's choice
        // checked.
        player.PlaySong(PlaybackControl::psAlbum, 0, "*P");
        QCOMPARE(player.PlayOrder(), int(PlaybackControl::poSingleRepeat));
        QVERIFY(action(menu, "Mnu3")->isChecked() && !action(menu, "Mnu1")->isChecked());
    }

    void addingSongsNeedsAReadyPlayer()
    {
        MusicFixture f;
        PlaybackControl player(f.library);
        player.setEngine(&f.engine);
        SongListWidget widget(f.library, player);
        f.engine.setPlayerReady(false);
        // With the engine not ready, the add action shows one box and returns before any file
        // dialog opens.
        action(widget.addMenu(), "NAddSong")->trigger();
        QCOMPARE(f.messages, QStringList { "Cannot open file (player is not ready)" });
        QVERIFY(!QApplication::activeModalWidget()); // no file dialog after the box
    }

    void albumListEditsInPlace()
    {
        MusicFixture f;
        AlbumListWidget widget(f.library);
        widget.resize(300, 300);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));

        // The list starts on the default album, so both F2 and Delete are refused.
        QTest::keyClick(widget.list(), Qt::Key_F2);
        QTest::keyClick(widget.list(), Qt::Key_Delete);
        QCOMPARE(f.messages, (QStringList { "不允许默认列表名称", "不能删除默认专辑！" }));
        QVERIFY(!widget.editor()->isVisible());

        // MenuItem4 adds an album and opens the editor on its name, limited to 28 characters like
        // the library's cut.
        action(widget.menu(), "MenuItem4")->trigger();
        QVERIFY(widget.editor()->isVisible());
        QCOMPARE(widget.editor()->text(), QString("新建列表1"));
        QCOMPARE(widget.editor()->maxLength(), 28);
        widget.editor()->setText("Rock");
        // Return commits the name and stores it in the names file.
        QTest::keyClick(widget.editor(), Qt::Key_Return);
        QVERIFY(!widget.editor()->isVisible());
        QCOMPARE(f.library.albums().names(), (QStringList { "默认列表", "Rock" }));
        QCOMPARE(f.fileBytes(PlaylistStore::albumNamesPath()), gbkCrlf("Rock\n"));

        // Clicking the default album loads it; a double-click on a user album opens its name.
        QTest::mouseClick(widget.list()->viewport(), Qt::LeftButton, {},
            widget.list()->visualRect(f.library.albums().index(0)).center());
        QCOMPARE(f.library.albums().selected(), 0);
        // The default album cannot be renamed, so its double-click opens no editor.
        emit widget.list()->doubleClicked(f.library.albums().index(0));
        QVERIFY(!widget.editor()->isVisible());
        f.library.selectAlbum(1);
        emit widget.list()->doubleClicked(f.library.albums().index(1));
        QVERIFY(widget.editor()->isVisible());
        widget.editor()->setText("   ");
        widget.list()->setFocus(); // focus leaves the editor
        QVERIFY(!widget.editor()->isVisible());
        // A blank name ended by focus loss is refused with the focus-loss wording and Rock stays,
        // making three boxes in all.
        QCOMPARE(f.messages.last(), QString("名称不能为空!"));
        QCOMPARE(f.library.albums().name(1), QString("Rock"));
        QCOMPARE(f.messages.size(), 3);
    }

    void rebuildingPlanAlbumsKeepsTheShownAlbum()
    {
        MusicFixture f;
        AlbumListWidget widget(f.library);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        f.writeFile(f.playList("0001.lst"), gbkCrlf("6,2\n3,1,User song\n"));
        f.writeFile(f.playList("20240101080000.lst"), gbkCrlf("6,2\n3,1,Plan song\n"));
        QList<PlanAlbumRef> plans { { "Morning", "20240101080000" } };
        f.library.store().setPlanSource([&plans] { return plans; });
        f.library.albums().append("User");
        f.library.store().RefreshPlanAlbums();
        QTest::mouseClick(widget.list()->viewport(), Qt::LeftButton, {},
            widget.list()->visualRect(f.library.albums().index(2)).center());
        QCOMPARE(f.titles(), QStringList { "Plan song" });

        // Prepending a plan shifts *Morning down one; the selection and the list's current index
        // follow it, and the shown songs stay the plan's.
        plans.prepend({ "Dawn", "20240101060000" });
        f.library.store().RefreshPlanAlbums();
        QCOMPARE(f.library.albums().name(f.library.albums().selected()), QString("*Morning"));
        QCOMPARE(widget.list()->currentIndex().row(), f.library.albums().selected());
        QCOMPARE(f.titles(), QStringList { "Plan song" });

        // Keys move through the list as clicks do.
        QTest::keyClick(widget.list(), Qt::Key_Home);
        // Home goes to the default album and Down to album 1, whose 0001.lst song then shows.
        QTest::keyClick(widget.list(), Qt::Key_Down);
        QCOMPARE(f.library.albums().selected(), 1);
        QCOMPARE(f.titles(), QStringList { "User song" });
    }

    void playerControlsFollowThePlayer()
    {
        MusicFixture f;
        PlaybackControl player(f.library);
        player.setEngine(&f.engine);
        PlayerControls controls(player);
        PlayerDisplay display(player);
        controls.show();
        f.library.AddSongFile(f.song("a.mp3", "Song A"));
        // initVolumeSlider reads the engine's volume, so the volume is set first.
        f.engine.SetVolume(200);
        controls.initVolumeSlider();
        QCOMPARE(controls.Pvolume->value(), 200);
        QVERIFY(controls.PlayButton->isVisible() && !controls.PauseButton->isVisible());

        QTest::mouseClick(controls.PlayButton, Qt::LeftButton);
        QCOMPARE(display.Label_Title->text(), QString("Song A"));
        QVERIFY(!controls.PlayButton->isVisible() && controls.PauseButton->isVisible());
        // Play and Pause swap in the same place, with only one visible at a time.
        QCOMPARE(controls.PlayButton->geometry(), controls.PauseButton->geometry());

        f.engine.setPlayedMs(61'000);
        // playbackStep copies the engine's played time into the clock label and the position
        // slider.
        player.playbackStep();
        QCOMPARE(display.Label_State->text(), QString("01:01"));
        QCOMPARE(controls.PosSlider->value(), 59); // 61 s of 205 s

        QTest::mouseClick(controls.PauseButton, Qt::LeftButton);
        QCOMPARE(f.engine.Mode(), pmPaused);
        QVERIFY(controls.PlayButton->isVisible());

        // Moving the volume slider sets the engine volume directly.
        controls.Pvolume->setValue(0);
        QCOMPARE(f.engine.Volume(), 0u);

        // A click on the track moves the thumb there and seeks on release.
        f.engine.clearCalls();
        const QRect r = controls.PosSlider->rect();
        QTest::mouseClick(controls.PosSlider, Qt::LeftButton, {}, QPoint(r.width() * 3 / 4, r.height() / 2));
        // A click at three quarters of the width lands near three quarters of the scale, and the
        // release makes exactly one engine call, a SetPosition.
        QVERIFY(controls.PosSlider->value() > 120 && controls.PosSlider->value() < 180);
        QCOMPARE(f.engine.calls().size(), 1);
        QVERIFY(f.engine.calls().first().startsWith("SetPosition("));
    }
};

QTEST_MAIN(TestMusicWidgets)
#include "test_musicwidgets.moc"
