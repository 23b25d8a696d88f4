/*
 * Keeps the schedule as a GridTable with a header row, converts rows to and from Plan values, and
 * saves the whole grid after every edit. Each mutator changes m_grid first, then emits changed
 * (directly or through renumber) so that PlanGrid redraws, then saves. A failed save keeps the
 * edit in memory and only returns false. deletePlan asks the operator, removes the plan's
 * song-list file and then its row, and emits planDeleted before the removal and rowRemoved after
 * it.
 */
#include "PlanTable.h"

#include "Globals.h"
#include "GridFile.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "PlanListFile.h"
#include "Weekdays.h"

#include <QDir>
#include <QFile>

namespace {
// Widths stored with a fresh table. A width of 0 hides a column, so only the number, display and
// weekday-text columns show.
constexpr int kWidths[PlanTable::ColumnCount] = { 0, 30, 200, 0, 0, 0, 0, 0, 0, 100 };

int numberOr(const QString& text, int fallback)
{
    bool ok = false;
    // Surrounding blanks are allowed: " 3 " reads 3, while an empty or non-numeric cell gives the
    // fallback, which plan() sets to 0.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}
} // namespace

PlanTable::PlanTable(QObject* parent)
    : QObject(parent)
    , m_grid(ColumnCount, 1)
{
    for (int c = 0; c < ColumnCount; ++c)
        m_grid.setColumnWidth(c, kWidths[c]);
}

QString PlanTable::filePath()
{
    return SystemInfomation.PlayListDir + QStringLiteral("Scheduled_tasks.lst");
}

PlanTable::Plan PlanTable::plan(int row) const
{
    Plan p;
    p.name = cell(ColName, row);
    p.start = cell(ColStart, row);
    p.end = cell(ColEnd, row);
    p.order = numberOr(cell(ColOrder, row), 0);
    p.weekdays = numberOr(cell(ColWeekdays, row), 0);
    p.listName = cell(ColListName, row);
    return p;
}

QList<PlanTable::Plan> PlanTable::plans() const
{
    QList<Plan> all;
    for (int row = 1; row < rowCount(); ++row)
        all.append(plan(row));
    return all;
}

bool PlanTable::nameIsFree(const QString& name) const
{
    return rowOfName(name) < 0;
}

QString PlanTable::listNameOf(const QString& name) const
{
    const int row = rowOfName(name);
    return row < 0 ? QString() : cell(ColListName, row);
}

int PlanTable::rowOfName(const QString& name) const
{
    for (int row = 1; row < rowCount(); ++row) {
        if (cell(ColName, row) == name)
            return row;
    }
    return -1;
}

void PlanTable::load()
{
    // Creating the directory here means a first run finds no file, yet a later save can still
    // write one.
    QDir().mkpath(SystemInfomation.PlayListDir);
    const QString path = filePath();
    if (QFile::exists(path)) {
        GridTable loaded;
        if (GridFile::load(path, loaded)) {
            // Forces the ten columns that the Column enum indexes, whatever the loaded file holds.
            loaded.setColumnCount(ColumnCount);
            m_grid = std::move(loaded);
        }
    }
    // Runs even when the file is missing or unreadable, so changed is emitted on every load.
    renumber();
}

bool PlanTable::save(QString* error)
{
    QDir().mkpath(SystemInfomation.PlayListDir);
    return GridFile::save(filePath(), m_grid, error);
}

void PlanTable::renumber()
{
    for (int row = 1; row < rowCount(); ++row)
        m_grid.setCell(ColNumber, row, QString::number(row));
    emit changed();
}

void PlanTable::writeRow(int row, const Plan& plan)
{
    // For example, name "Morning", start "06:00:00" and end "07:00:00" give "Morning 06:00:00 -
    // 07:00:00".
    m_grid.setCell(ColDisplay, row, plan.name + u' ' + plan.start + QStringLiteral(" - ") + plan.end);
    m_grid.setCell(ColName, row, plan.name);
    m_grid.setCell(ColStart, row, plan.start);
    m_grid.setCell(ColEnd, row, plan.end);
    m_grid.setCell(ColOrder, row, QString::number(plan.order));
    m_grid.setCell(ColWeekdays, row, QString::number(plan.weekdays));
    m_grid.setCell(ColListName, row, plan.listName);
    m_grid.setCell(ColWeekdayText, row, Weekdays::text(plan.weekdays));
}

bool PlanTable::addPlan(const Plan& plan, QString* error)
{
    m_grid.appendRow();
    // The row is written before renumber, so the changed signal that renumber emits already shows
    // the new plan.
    writeRow(rowCount() - 1, plan);
    renumber();
    return save(error);
}

bool PlanTable::modifyPlan(int row, const Plan& plan, QString* error)
{
    // Out-of-range rows, including header row 0, change nothing, emit nothing and are not saved.
    if (!isPlanRow(row))
        return false;
    writeRow(row, plan);
    emit changed();
    return save(error);
}

QString PlanTable::deleteQuestion(DeleteCommand command, const QString& name)
{
    if (command == DeleteCommand::DeleteKey)
        return QStringLiteral("确认删除") + name + QStringLiteral("计划吗？");
    return GetLangText(10107, QStringLiteral("确认删除\"")) + name
        + GetLangText(10108, QStringLiteral("\"播放计划吗？"));
}

bool PlanTable::deletePlan(int row, DeleteCommand command, QString* error)
{
    if (!isPlanRow(row))
        return false;
    const QString name = cell(ColName, row);
    if (!AskConfirm(deleteQuestion(command, name)))
        return false;
    // The question ran the event loop: the table may have changed meanwhile.
    if (!isPlanRow(row) || cell(ColName, row) != name)
        return false;
    // An invalid list name logs code 1 and skips removing the file, but the row is still deleted.
    const QString listPath = PlanListFile::checkedPath(cell(ColListName, row), 1, QStringLiteral(" 删除播放计划"));
    if (!listPath.isEmpty() && QFile::exists(listPath))
        QFile::remove(listPath);
    // Emitted while the row still exists, before rowRemoved reports that the rows below have
    // shifted.
    emit planDeleted(name);
    m_grid.removeRow(row);
    emit rowRemoved(row);
    // A failed save still leaves the row removed in memory.
    const bool saved = save(error);
    // Only the Delete key renumbers. After a menu delete of plan 2, the rows still show 1 and 3
    // until the next renumber.
    if (command == DeleteCommand::DeleteKey)
        renumber();
    else
        emit changed();
    return saved;
}
