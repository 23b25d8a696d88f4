/*
 * Checks PlanGrid, the widget that shows a PlanTable. It follows the table's changes, hides the
 * header row and every column except 1, 2 and 9, and emits deleteKeyPressed on the Delete key and
 * modifyRequested on a double click. The selected row stays put when a plan is modified.
 */
#include "Globals.h"
#include "LangText.h"
#include "PlanGrid.h"
#include "PlanTable.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestPlanGrid : public QObject
{
    Q_OBJECT

private slots:
    void showsTheTableAndFollowsIt()
    {
        QTemporaryDir dir;
        setExeDir(dir.path());
        setLanguageFlag(1);
        PlanTable table;
        PlanGrid grid;
        grid.setTable(&table);
        // An empty table still has its header row, and the selection starts on it.
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.selectedPlanRow(), 0);
        QVERIFY(table.addPlan({ "A", "08:00:00", "09:00:00", 0, 65, "20240101080000" }));
        QVERIFY(table.addPlan({ "B", "10:00:00", "11:00:00", 0, 1, "20240101080001" }));
        QCOMPARE(grid.rowCount(), 3);
        QVERIFY(grid.isRowHidden(0));
        for (int column = 0; column < PlanTable::ColumnCount; ++column)
            QCOMPARE(grid.isColumnHidden(column), !(column == 1 || column == 2 || column == 9));
        QCOMPARE(grid.columnWidth(1), 30);
        QCOMPARE(grid.columnWidth(2), 200);
        QCOMPARE(grid.item(1, 2)->text(), QString("A 08:00:00 - 09:00:00"));
        QCOMPARE(grid.item(1, 9)->text(), QString("一日"));
        QCOMPARE(grid.item(2, 1)->text(), QString("2"));

        grid.show();
        // Key and mouse events need a window that is shown and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy deletes(&grid, &PlanGrid::deleteKeyPressed);
        QSignalSpy modifies(&grid, &PlanGrid::modifyRequested);
        grid.setCurrentCell(2, 2);
        QCOMPARE(grid.selectedPlanRow(), 2);
        QTest::keyClick(&grid, Qt::Key_Delete);
        QCOMPARE(deletes.count(), 1);
        const QPoint cell = grid.visualRect(grid.model()->index(1, 2)).center();
        // The single click selects row 1; the double click that follows should emit one
        // modifyRequested.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(modifies.count(), 1);
        QCOMPARE(grid.selectedPlanRow(), 1);

        // The selection stays on its row when the table changes.
        QVERIFY(table.modifyPlan(1, { "A2", "08:00:00", "09:00:00", 0, 1, "20240101080000" }));
        QCOMPARE(grid.selectedPlanRow(), 1);
        QCOMPARE(grid.item(1, 2)->text(), QString("A2 08:00:00 - 09:00:00"));
    }
};

QTEST_MAIN(TestPlanGrid)
#include "test_plangrid.moc"
