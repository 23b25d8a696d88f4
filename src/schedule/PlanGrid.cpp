/*
 * Shows the PlanTable's grid as a read-only table with single-row selection, and redraws it in
 * full whenever the table or the broadcast calendar emits changed. refresh copies the grid through
 * GridTableView::fill; showSeasons then writes each plan's season into the extra column and its
 * tooltips, and the current row is restored by number. Double clicks and the Delete key become
 * signals for the page to act on.
 */
#include "PlanGrid.h"

#include "BroadcastCalendar.h"
#include "GridTableView.h"
#include "LangText.h"
#include "PlanTable.h"

#include <QHeaderView>
#include <QKeyEvent>

PlanGrid::PlanGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setObjectName(QStringLiteral("PlanGrid"));
    setAccessibleName(QStringLiteral("播放计划"));
    // One column beyond the table's ten holds the season text.
    setColumnCount(kSeasonColumn + 1);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setMinimumSectionSize(1); // the stored widths hold under every style
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setWordWrap(false);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // Row 0 is the hidden header row, so a double click there requests nothing.
        if (row >= 1)
            emit modifyRequested();
    });
}

void PlanGrid::setTable(const PlanTable* table)
{
    // Drops only this grid's connections to the old table, so calling setTable again does not
    // refresh twice per change.
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    if (m_table)
        connect(m_table, &PlanTable::changed, this, &PlanGrid::refresh);
    refresh();
}

void PlanGrid::setCalendar(const BroadcastCalendar* calendar)
{
    if (m_calendar)
        disconnect(m_calendar, nullptr, this, nullptr);
    m_calendar = calendar;
    if (m_calendar)
        connect(m_calendar, &BroadcastCalendar::changed, this, &PlanGrid::refresh);
    refresh();
}

int PlanGrid::selectedPlanRow() const
{
    const int row = currentRow();
    // A current row with no selected item, as left by setCurrentCell(-1, -1), counts as no plan.
    return row >= 1 && row < rowCount() && !selectedItems().isEmpty() ? row : 0;
}

void PlanGrid::keyPressEvent(QKeyEvent* event)
{
    // Delete is consumed here, so the base class never handles it.
    if (event->key() == Qt::Key_Delete) {
        emit deleteKeyPressed();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void PlanGrid::refresh()
{
    // With no table, an empty grid of the table's width holding only the header row is shown.
    static const GridTable noTable(PlanTable::ColumnCount, 1);
    // The current row is kept by number, not by plan: after a removal, the row below takes its
    // place. When that row no longer exists, the selection is cleared.
    const int keep = currentRow();
    GridTableView::fill(*this, m_table ? m_table->grid() : noTable);
    showSeasons();
    if (keep >= 1 && keep < rowCount())
        setCurrentCell(keep, 2);
    else
        setCurrentCell(-1, -1);
}

// The column shows only while a plan has a season, so that a schedule without one looks as it always did;
// the page is narrow, and a season's dates may need the grid's scroll bar.
void PlanGrid::showSeasons()
{
    bool anySeason = false;
    // Without both a calendar and a table the loop does not run, and the season column hides.
    for (int row = 1; m_calendar && m_table && row < rowCount(); ++row) {
        const DateSpan season = m_calendar->season(m_table->cell(PlanTable::ColListName, row));
        if (!season.isValid())
            continue;
        anySeason = true;
        const QString tip = season.isOneDay() ? GetLangText(11004, QStringLiteral("仅一天：")) + season.text()
                                              : GetLangText(11003, QStringLiteral("季节：")) + season.text()
                + (season.everyYear() ? GetLangText(10973, QStringLiteral("（每年）")) : QString());
        item(row, kSeasonColumn)->setText(season.text());
        for (const int column : { int(PlanTable::ColDisplay), int(PlanTable::ColWeekdayText), kSeasonColumn })
            item(row, column)->setToolTip(tip);
    }
    setColumnHidden(kSeasonColumn, !anySeason);
}
