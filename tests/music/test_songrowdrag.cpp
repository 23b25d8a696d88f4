// Moving song rows by drag and drop, on a plain table as either song grid sets it up: with song 1 in
// view row 0 (the music page) or in row 1 under a hidden header row (the plan editor).
#include "SongRowDrag.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <memory>

// Registering the enum lets QTest columns and QFETCH carry SongRowDrag::Accept.
Q_DECLARE_METATYPE(SongRowDrag::Accept)

class TestSongRowDrag : public QObject
{
    Q_OBJECT

private:
    // Three songs after `firstSongRow` header rows, which are hidden.
    static std::unique_ptr<QTableWidget> grid(int firstSongRow)
    {
        // The table has two columns, and each row's index is written into column 1.
        auto table = std::make_unique<QTableWidget>(firstSongRow + 3, 2);
        for (int row = 0; row < table->rowCount(); ++row)
            table->setItem(row, 1, new QTableWidgetItem(QString::number(row)));
        for (int row = 0; row < firstSongRow; ++row)
            table->setRowHidden(row, true);
        // A press selects a whole single row, so currentRow shows which song a press picked.
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->resize(300, 300);
        // The table is shown so that visualRect and the mouse and drag events have real geometry
        // to work with.
        table->show();
        return table;
    }
    static QPoint centreOf(QTableWidget& table, int viewRow)
    {
        // Column 1 is used because it is the one with items.
        return table.visualRect(table.model()->index(viewRow, 1)).center();
    }

private slots:
    void aDragStartsPastTheThresholdFromASongRow_data()
    {
        QTest::addColumn<int>("firstSongRow");
        QTest::addColumn<SongRowDrag::Accept>("accept");
        // The music page has no header and takes only its own rows; the plan editor has one hidden
        // header row and takes any drag.
        QTest::newRow("music page") << 0 << SongRowDrag::Accept::OwnRows;
        QTest::newRow("plan editor") << 1 << SongRowDrag::Accept::AnyDrag;
    }
    void aDragStartsPastTheThresholdFromASongRow()
    {
        QFETCH(int, firstSongRow);
        QFETCH(SongRowDrag::Accept, accept);
        auto table = grid(firstSongRow);
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        SongRowDrag drag(table.get(), firstSongRow, accept);
        QWidget* viewport = table->viewport();
        const QPoint song1 = centreOf(*table, firstSongRow);
        const QPoint song3 = centreOf(*table, firstSongRow + 2);
        // songRowAt returns the 1-based song number: view row firstSongRow + 2 is song 3, and a
        // point below the last row gives 0.
        QCOMPARE(drag.songRowAt(song3), 3);
        QCOMPARE(drag.songRowAt(QPoint(5, viewport->height() - 2)), 0);

        // Pressed at the foot of song 1, and moved into song 2 short of the drag threshold: the press
        // stays a click on song 1.
        const QPoint foot(song1.x(), table->visualRect(table->model()->index(firstSongRow, 1)).bottom() - 1);
        QTest::mousePress(viewport, Qt::LeftButton, {}, foot);
        QCOMPARE(table->currentRow(), firstSongRow);
        QTest::mouseMove(viewport, foot + QPoint(0, QApplication::startDragDistance() - 1));
        // The point short of the threshold already lies in song 2, yet the current row stays on
        // song 1.
        QCOMPARE(drag.songRowAt(foot + QPoint(0, QApplication::startDragDistance() - 1)), 2);
        QCOMPARE(table->currentRow(), firstSongRow);
        QVERIFY(!table->findChild<QDrag*>());
        // Past it a drag of song 1 starts (the offscreen platform ends it at once, dropping nothing).
        QTest::mouseMove(viewport, foot + QPoint(0, QApplication::startDragDistance() + 1));
        const auto* started = table->findChild<QDrag*>();
        QVERIFY(started);
        // The drag's payload is the dragged song number as text.
        QCOMPARE(started->mimeData()->data("application/x-rfpa-song-row"), QByteArray("1"));
        // The release closes the press, so no button is left held.
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, song1);
    }

    void aPressOffTheSongsStartsNoDrag()
    {
        auto table = grid(1);
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        SongRowDrag drag(table.get(), 1, SongRowDrag::Accept::AnyDrag);
        const QPoint below(5, table->viewport()->height() - 2);
        // The press lands below the last song, so moving up by three thresholds still starts no
        // drag.
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, below);
        QTest::mouseMove(table->viewport(), below - QPoint(0, 3 * QApplication::startDragDistance()));
        QVERIFY(!table->findChild<QDrag*>());
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, below);
    }

    void onlyThePlanEditorTakesOtherDrags_data()
    {
        QTest::addColumn<int>("firstSongRow");
        QTest::addColumn<SongRowDrag::Accept>("accept");
        QTest::addColumn<bool>("taken");
        QTest::newRow("music page") << 0 << SongRowDrag::Accept::OwnRows << false;
        QTest::newRow("plan editor") << 1 << SongRowDrag::Accept::AnyDrag << true;
    }
    void onlyThePlanEditorTakesOtherDrags()
    {
        QFETCH(int, firstSongRow);
        QFETCH(SongRowDrag::Accept, accept);
        QFETCH(bool, taken);
        auto table = grid(firstSongRow);
        SongRowDrag drag(table.get(), firstSongRow, accept);
        QSignalSpy dropped(&drag, &SongRowDrag::dropped);
        QMimeData files;
        // A file URL stands in for a drag from outside, not one of the grid's own rows.
        files.setUrls({ QUrl::fromLocalFile(QStringLiteral("/music/a.mp3")) });
        const QPoint song2 = centreOf(*table, firstSongRow + 1);

        QDragEnterEvent enter(song2, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(table->viewport(), &enter);
        // The enter is accepted only by the AnyDrag grid.
        QCOMPARE(enter.isAccepted(), taken);
        QDropEvent drop(song2, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(table->viewport(), &drop);
        QCOMPARE(drop.isAccepted(), taken);
        QCOMPARE(dropped.count(), taken ? 1 : 0);
        if (taken)
            QCOMPARE(dropped.at(0).at(0).toInt(), 2);

        // A drop below the last song is taken but moves nothing.
        QDropEvent below(QPoint(5, table->viewport()->height() - 2), Qt::MoveAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(table->viewport(), &below);
        // The count stays the same, so the drop below the last song emits nothing.
        QCOMPARE(dropped.count(), taken ? 1 : 0);
    }
};

QTEST_MAIN(TestSongRowDrag)
#include "test_songrowdrag.moc"
